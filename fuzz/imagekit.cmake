foreach(reader bmp gif jpeg png)
  string(SUBSTRING ${reader} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${reader} 1 -1 rest)
  tovaleen_fuzzer(${reader} ${CMAKE_CURRENT_SOURCE_DIR}/Fuzz${first}${rest}.cpp imagekit)
endforeach()
# The fuzzer steers by the coverage of the readers, so the kit itself is instrumented.
target_compile_options(imagekit PRIVATE -fsanitize=fuzzer-no-link)
