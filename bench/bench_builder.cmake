rc_bench(bench_builder SOURCES "${CMAKE_CURRENT_LIST_DIR}/bench_builder.cpp" LIBS rc_yard rc_rollingstock rc_builder rc_train rc_physics)
