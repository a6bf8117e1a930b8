# Test programs run under Wine: CTest prepends tools/wine-test/run and the session directory to
# every test command, and a fixture starts one Wine session (prefix, Xvfb, wineserver) before
# the first test and stops it after the last.
set(LEXIDART_WINE_SESSION ${CMAKE_BINARY_DIR}/wine-session)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine-test/run ${LEXIDART_WINE_SESSION})

add_test(NAME wine.session.start COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-test/session start ${LEXIDART_WINE_SESSION})
add_test(NAME wine.session.stop COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-test/session stop ${LEXIDART_WINE_SESSION})
set_tests_properties(wine.session.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 900)
set_tests_properties(wine.session.stop PROPERTIES FIXTURES_CLEANUP wine)

# lexidart_add_test(NAME name SOURCES ... [LIBS ...] [LABELS ...] [PARALLEL | RUN_SERIAL] [TIMEOUT s])
# builds a GoogleTest program and registers it. Test programs share one Wine desktop, whose
# focus, capture, clipboard and hot keys they would fight over, so each holds the desktop while
# it runs; only a PARALLEL program, which opens no window, runs beside another. RUN_SERIAL runs
# alone altogether.
function(lexidart_add_test)
  cmake_parse_arguments(T "RUN_SERIAL;PARALLEL" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED wine LABELS "${CMAKE_SYSTEM_PROCESSOR};${T_LABELS}"
                                            TIMEOUT ${T_TIMEOUT})
  if(T_RUN_SERIAL)
    set_tests_properties(${T_NAME} PROPERTIES RUN_SERIAL TRUE)
  elseif(NOT T_PARALLEL)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK desktop)
  endif()
endfunction()
