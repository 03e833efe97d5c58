rc_bench(bench_core SOURCES "${CMAKE_CURRENT_LIST_DIR}/bench_core.cpp" LIBS rc_core)
