if(TARGET rc_content_character)
  rc_bench(bench_character SOURCES "${CMAKE_CURRENT_LIST_DIR}/bench_character.cpp"
           LIBS rc_content_character rc_character rc_camera rc_train rc_physics rc_ui rc_core)
endif()
