if(TARGET rc_content_track)
  rc_bench(bench_track SOURCES "${CMAKE_CURRENT_LIST_DIR}/bench_track.cpp" LIBS rc_content_track rc_track rc_editor rc_camera rc_physics)
endif()
