tovaleen_fuzzer(recording ${CMAKE_CURRENT_SOURCE_DIR}/FuzzRecording.cpp listen_core)
