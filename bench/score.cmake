# The espeak-ng table of misread pages, written out for bench/score.sh.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(BENCH_ESPEAK REQUIRED IMPORTED_TARGET espeak-ng)
add_executable(bench_miscue_pages ${CMAKE_CURRENT_SOURCE_DIR}/MiscuePages.cpp)
target_compile_options(bench_miscue_pages PRIVATE ${TOVALEEN_WARNINGS})
target_include_directories(bench_miscue_pages PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_miscue_pages PRIVATE PkgConfig::BENCH_SNDFILE PkgConfig::BENCH_ESPEAK)
