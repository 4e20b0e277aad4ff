# Shared build settings for every target of the project.

set(TOVALEEN_WARNINGS -Wall -Wextra)
# CI builds with warnings as errors, so that none slips in unseen.
option(TOVALEEN_WERROR "Treat compiler warnings as errors" OFF)
if(TOVALEEN_WERROR)
  list(APPEND TOVALEEN_WARNINGS -Werror)
endif()

# The public picture suites (PngSuite, bmpsuite, ...) that the corpus tests and fuzz seeds read
# live outside the repository; without them those tests skip, saying so.
if(DEFINED ENV{TOVALEEN_CORPORA})
  set(corpora_default $ENV{TOVALEEN_CORPORA})
else()
  set(corpora_default ${PROJECT_SOURCE_DIR}/../shared/corpora)
endif()
set(TOVALEEN_CORPORA ${corpora_default} CACHE PATH "Folder of the public picture test suites")

# The fuzz targets steer by coverage, so every library they link is instrumented.
if(TOVALEEN_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(TOVALEEN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# tovaleen_core_library(NAME FILES STEM... DEPS ...): the part of a layer that needs no window
# system, as the static library NAME_core of the named .cpp files of its folder. The commands
# of tovaleen-tool that draw nothing link only core libraries, so that their process never
# loads Qt's GUI libraries; a core file that reached for them would fail that link.
function(tovaleen_core_library name)
  cmake_parse_arguments(ARG "" "" "FILES;DEPS" ${ARGN})
  set(sources)
  foreach(stem ${ARG_FILES})
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${stem}.cpp)
  endforeach()
  add_library(${name}_core STATIC ${sources})
  target_include_directories(${name}_core PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name}_core PRIVATE ${TOVALEEN_WARNINGS})
  target_link_libraries(${name}_core PUBLIC ${ARG_DEPS})
  # A core file may hold a dialog or a drawing it never makes (the modal seam records a dialog's
  # template id, a page lets go of what its drawing kept). The sanitizer's check of their
  # dynamic type would need their type information, which lives with the windowed part.
  if(TOVALEEN_SANITIZE)
    target_compile_options(${name}_core PRIVATE -fno-sanitize=vptr)
  endif()
endfunction()

# tovaleen_library(NAME DEPS ...): one layer as a static library whose sources are every .cpp
# of its folder; when the layer has a core library (above), the rest of them, built on it.
function(tovaleen_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(TARGET ${name}_core)
    get_target_property(core_sources ${name}_core SOURCES)
    list(REMOVE_ITEM sources ${core_sources})
    list(APPEND ARG_DEPS ${name}_core)
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TOVALEEN_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tovaleen_test(NAME SOURCES ... DEPS ...): a GoogleTest program registered with CTest.
function(tovaleen_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TOVALEEN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TOVALEEN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TOVALEEN_CORPORA_DIR="${TOVALEEN_CORPORA}"
    TOVALEEN_TOOL="$<TARGET_FILE:tovaleen-tool>"
    TOVALEEN_SVG_DRAWER="$<TARGET_FILE:tovaleen-draw-svg>")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# The helpers of tovaleen-tool (the executable of the commands that draw, the picture module)
# are installed in TOVALEEN_HELPER_DIR and found relative to tovaleen-tool's own executable;
# in the build tree they lie the same way from tovaleen-tool (in tools/).
include(GNUInstallDirs)
set(TOVALEEN_HELPER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/tovaleen)
file(RELATIVE_PATH TOVALEEN_HELPER_FROM_TOOL /${CMAKE_INSTALL_BINDIR} /${TOVALEEN_HELPER_DIR})
set(TOVALEEN_HELPER_BUILD_DIR ${PROJECT_BINARY_DIR}/tools/${TOVALEEN_HELPER_FROM_TOOL})

# tovaleen_later_library(TARGET DEFINE LIBRARY_FILE): TARGET opens the shared library
# LIBRARY_FILE at its first use (platform/LaterLibrary.h) instead of linking it, so that a
# program starts without it; DEFINE names its soname for TARGET's sources.
function(tovaleen_later_library target define file)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${file} OUTPUT_VARIABLE dynamic
                  RESULT_VARIABLE failed)
  string(REGEX MATCH "SONAME +([^ \n]+)" soname "${dynamic}")
  if(failed OR NOT soname)
    message(FATAL_ERROR "no soname in ${file}")
  endif()
  target_compile_definitions(${target} PRIVATE ${define}="${CMAKE_MATCH_1}")
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()

# tovaleen_later_imported(TARGET DEFINE IMPORTED): as tovaleen_later_library, for the library of
# the imported target IMPORTED (a pkg-config module found elsewhere), its headers included.
function(tovaleen_later_imported target define imported)
  get_target_property(includes ${imported} INTERFACE_INCLUDE_DIRECTORIES)
  get_target_property(library ${imported} INTERFACE_LINK_LIBRARIES)
  if(includes)
    target_include_directories(${target} SYSTEM PRIVATE ${includes})
  endif()
  tovaleen_later_library(${target} ${define} "${library}")
endfunction()
