tovaleen_benchmark(bench_tool ${CMAKE_CURRENT_SOURCE_DIR}/ToolBench.cpp)
target_compile_definitions(bench_tool PRIVATE
  TOVALEEN_TOOL="$<TARGET_FILE:tovaleen-tool>"
  TOVALEEN_BENCH_IMAGEKIT="$<TARGET_FILE:bench_imagekit>")
add_dependencies(bench_tool tovaleen-tool bench_imagekit)
