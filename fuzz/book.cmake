tovaleen_fuzzer(book ${CMAKE_CURRENT_SOURCE_DIR}/FuzzBook.cpp book platform)
