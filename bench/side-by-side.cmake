# Two whole processes timed in turns, for the scripts that compare ours with a floor.
add_executable(bench_side_by_side ${CMAKE_CURRENT_SOURCE_DIR}/SideBySide.cpp)
target_compile_options(bench_side_by_side PRIVATE ${TOVALEEN_WARNINGS})
