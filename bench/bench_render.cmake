# bench_render: the renderer's CPU work per frame for a large layout (1,600 track meshes plus 60
# rolling-stock units): culling and sorting alone, and the whole submission to an offscreen GL context.
if(TARGET rc_render_gl)
  find_package(SDL2 REQUIRED CONFIG)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  rc_bench(bench_render SOURCES "${CMAKE_CURRENT_LIST_DIR}/bench_render.cpp"
           LIBS rc_render_gl rc_render rc_core rc_input SDL2::SDL2 PkgConfig::EPOXY)
endif()
