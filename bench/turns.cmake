# Page turns timed in the real reader under Xvfb: bench/page-turns.sh drives it.
if(X11_FOUND AND X11_XTest_FOUND)
  add_executable(turn-timer ${CMAKE_CURRENT_SOURCE_DIR}/TurnTimer.cpp)
  target_compile_options(turn-timer PRIVATE ${TOVALEEN_WARNINGS})
  target_link_libraries(turn-timer PRIVATE X11::X11 X11::Xtst)
endif()
