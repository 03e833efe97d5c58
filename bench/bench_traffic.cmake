if(TARGET rc_content_traffic)
  rc_bench(bench_traffic SOURCES "${CMAKE_CURRENT_LIST_DIR}/bench_traffic.cpp" LIBS rc_content_traffic rc_traffic rc_track rc_core)
  target_compile_definitions(bench_traffic PRIVATE RC_TRAFFIC_ASSETS="${RC_SOURCE_DIR}/assets")
endif()
