tovaleen_benchmark(bench_read_aloud ${CMAKE_CURRENT_SOURCE_DIR}/ReadAloudBench.cpp)
target_link_libraries(bench_read_aloud PRIVATE app)
target_compile_definitions(bench_read_aloud PRIVATE
  TOVALEEN_SAMPLE_BOOK="${PROJECT_SOURCE_DIR}/books/sample/sample.ubk")
tovaleen_benchmark(bench_read_along ${CMAKE_CURRENT_SOURCE_DIR}/ReadAlongBench.cpp)
target_link_libraries(bench_read_along PRIVATE app)
target_compile_definitions(bench_read_along PRIVATE
  TOVALEEN_SAMPLE_BOOK="${PROJECT_SOURCE_DIR}/books/sample/sample.ubk")
