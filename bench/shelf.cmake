# The bookshelf of 200 photo books, and of 200 EPUBs of photos: the window's first paint and
# every cover, cold and warm. The EPUBs are made by the tests' EPUB fixture generator (libzip).
tovaleen_benchmark(bench_shelf ${CMAKE_CURRENT_SOURCE_DIR}/ShelfBench.cpp)
target_link_libraries(bench_shelf PRIVATE app)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(bench_shelf PRIVATE PkgConfig::BENCH_LIBZIP)
target_include_directories(bench_shelf PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(bench_shelf PRIVATE TOVALEEN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
