# Hearing live, in audio time: how much of the reading past a word's end the listener needs
# before it reports the word.
add_executable(bench_listen_decision ${CMAKE_CURRENT_SOURCE_DIR}/ListenDecisionBench.cpp)
target_compile_options(bench_listen_decision PRIVATE ${TOVALEEN_WARNINGS})
target_link_libraries(bench_listen_decision PRIVATE listen_core)
