tovaleen_benchmark(bench_hostile ${CMAKE_CURRENT_SOURCE_DIR}/HostileBench.cpp)
target_compile_definitions(bench_hostile PRIVATE TOVALEEN_TOOL="$<TARGET_FILE:tovaleen-tool>")
add_dependencies(bench_hostile tovaleen-tool)
