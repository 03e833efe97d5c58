if(TARGET rc_content_route AND TARGET rc_scenario)
  rc_bench(bench_route SOURCES "${CMAKE_CURRENT_LIST_DIR}/bench_route.cpp"
           LIBS rc_content rc_content_route rc_scenario rc_builder rc_game rc_train rc_core)
endif()
