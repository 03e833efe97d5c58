# bench_fx: the per-frame cost of the rolling stock's sounds, lights, smoke and animators.
if(TARGET rc_rollingstock AND TARGET rc_yard)
  rc_bench(bench_fx SOURCES "${CMAKE_CURRENT_LIST_DIR}/bench_fx.cpp" LIBS rc_yard rc_rollingstock rc_builder rc_train rc_physics)
endif()
