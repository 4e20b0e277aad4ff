tovaleen_benchmark(bench_startup ${CMAKE_CURRENT_SOURCE_DIR}/StartupBench.cpp)
target_link_libraries(bench_startup PRIVATE app)
