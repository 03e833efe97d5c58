if(TARGET rc_level)
  rc_bench(bench_editor SOURCES "${CMAKE_CURRENT_LIST_DIR}/bench_editor.cpp"
           LIBS rc_level rc_game rc_content_junctions rc_content_track rc_track rc_editor rc_physics rc_core)
endif()
