tovaleen_fuzzer(epub ${CMAKE_CURRENT_SOURCE_DIR}/FuzzEpub.cpp epub_core imagekit platform)
