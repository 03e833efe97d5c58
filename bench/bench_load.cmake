if(TARGET rc_level)
  rc_bench(bench_load SOURCES "${CMAKE_CURRENT_LIST_DIR}/bench_load.cpp"
           LIBS rc_level rc_game rc_content_scenery rc_editor rc_track rc_storage rc_physics rc_core)
endif()
