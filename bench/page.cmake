tovaleen_benchmark(bench_page_draw ${CMAKE_CURRENT_SOURCE_DIR}/PageDrawBench.cpp)
target_link_libraries(bench_page_draw PRIVATE view page platform)
