# Whole start-ups as processes, each ending at its first paint: the reader's own entry, and a
# bare Qt window as the floor.
add_executable(startup_probe_bare ${CMAKE_CURRENT_SOURCE_DIR}/StartupProbeBare.cpp)
target_compile_options(startup_probe_bare PRIVATE ${TOVALEEN_WARNINGS})
target_link_libraries(startup_probe_bare PRIVATE Qt6::Widgets)
add_executable(startup_probe_reader ${CMAKE_CURRENT_SOURCE_DIR}/StartupProbeReader.cpp)
target_compile_options(startup_probe_reader PRIVATE ${TOVALEEN_WARNINGS})
target_link_libraries(startup_probe_reader PRIVATE app)

tovaleen_benchmark(bench_startup ${CMAKE_CURRENT_SOURCE_DIR}/StartupBench.cpp)
target_link_libraries(bench_startup PRIVATE app)
add_dependencies(bench_startup startup_probe_bare startup_probe_reader)
target_compile_definitions(bench_startup PRIVATE
  TOVALEEN_PROBE_BARE="$<TARGET_FILE:startup_probe_bare>"
  TOVALEEN_PROBE_READER="$<TARGET_FILE:startup_probe_reader>")

# The reader started with the bookshelf open, to the paint that shows its last cover.
add_executable(startup_probe_shelf ${CMAKE_CURRENT_SOURCE_DIR}/StartupProbeShelf.cpp)
target_compile_options(startup_probe_shelf PRIVATE ${TOVALEEN_WARNINGS})
target_link_libraries(startup_probe_shelf PRIVATE app)
