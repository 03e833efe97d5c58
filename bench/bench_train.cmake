rc_bench(bench_train SOURCES "${CMAKE_CURRENT_LIST_DIR}/bench_train.cpp" LIBS rc_yard rc_rollingstock rc_builder rc_train rc_physics)
