# Converting an SVG through the SVG drawer: what each picture costs, and when a slow one ends.
tovaleen_benchmark(bench_svg ${CMAKE_CURRENT_SOURCE_DIR}/SvgBench.cpp)
target_link_libraries(bench_svg PRIVATE imagekit platform)
