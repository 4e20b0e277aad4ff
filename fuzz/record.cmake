tovaleen_fuzzer(record ${CMAKE_CURRENT_SOURCE_DIR}/FuzzRecord.cpp reading_core)
