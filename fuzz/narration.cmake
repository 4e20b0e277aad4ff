tovaleen_fuzzer(times ${CMAKE_CURRENT_SOURCE_DIR}/FuzzTimes.cpp narration_core)
