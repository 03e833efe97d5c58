if(TARGET rc_content_passengers AND TARGET rc_yard)
  rc_bench(bench_passengers SOURCES "${CMAKE_CURRENT_LIST_DIR}/bench_passengers.cpp"
           LIBS rc_content_passengers rc_passengers rc_builder rc_rollingstock rc_yard rc_train rc_game rc_physics rc_render rc_core)
endif()
