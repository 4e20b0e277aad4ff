tovaleen_fuzzer(book ${CMAKE_CURRENT_SOURCE_DIR}/FuzzBook.cpp book platform)
tovaleen_fuzzer(page ${CMAKE_CURRENT_SOURCE_DIR}/FuzzPage.cpp view book page imagekit platform)
