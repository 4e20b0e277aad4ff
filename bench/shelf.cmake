# The bookshelf of 200 photo books: the window's first paint and every cover, cold and warm.
tovaleen_benchmark(bench_shelf ${CMAKE_CURRENT_SOURCE_DIR}/ShelfBench.cpp)
target_link_libraries(bench_shelf PRIVATE app)
