tovaleen_fuzzer(overlay ${CMAKE_CURRENT_SOURCE_DIR}/FuzzOverlay.cpp epub_core imagekit platform)
