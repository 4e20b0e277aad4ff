tovaleen_benchmark(bench_tool ${CMAKE_CURRENT_SOURCE_DIR}/ToolBench.cpp)
add_executable(bench_tool_floor ${CMAKE_CURRENT_SOURCE_DIR}/ToolFloor.cpp)
target_link_libraries(bench_tool_floor PRIVATE Qt6::Widgets)
add_executable(bench_tool_floor_core ${CMAKE_CURRENT_SOURCE_DIR}/ToolFloorCore.cpp)
target_link_libraries(bench_tool_floor_core PRIVATE Qt6::Core)
target_compile_definitions(bench_tool PRIVATE
  TOVALEEN_TOOL="$<TARGET_FILE:tovaleen-tool>"
  TOVALEEN_TOOL_FLOOR="$<TARGET_FILE:bench_tool_floor>"
  TOVALEEN_TOOL_FLOOR_CORE="$<TARGET_FILE:bench_tool_floor_core>"
  TOVALEEN_BENCH_IMAGEKIT="$<TARGET_FILE:bench_imagekit>")
add_dependencies(bench_tool tovaleen-tool bench_tool_floor bench_tool_floor_core bench_imagekit)
