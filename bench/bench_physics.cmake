if(TARGET rc_physics)
  rc_bench(bench_physics SOURCES "${CMAKE_CURRENT_LIST_DIR}/bench_physics.cpp" LIBS rc_physics)
  target_include_directories(bench_physics PRIVATE "${RC_SOURCE_DIR}/tests")
endif()
