rc_bench(bench_save SOURCES "${CMAKE_CURRENT_LIST_DIR}/bench_save.cpp" LIBS rc_storage)
target_include_directories(bench_save PRIVATE "${RC_SOURCE_DIR}/tests")
