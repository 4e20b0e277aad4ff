tovaleen_benchmark(bench_imagekit ${CMAKE_CURRENT_SOURCE_DIR}/ImageKitBench.cpp)
target_link_libraries(bench_imagekit PRIVATE imagekit page platform)
