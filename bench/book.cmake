tovaleen_benchmark(bench_book_load ${CMAKE_CURRENT_SOURCE_DIR}/BookLoadBench.cpp)
target_link_libraries(bench_book_load PRIVATE book platform)
