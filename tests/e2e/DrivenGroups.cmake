# One CTest entry per group of a script that drives the real Lexidart.exe through harness.sh
# (e2e.sh, tests/reliability/reliability.sh), with the arguments the harness reads. The groups
# share the session's desktop, clipboard, hot key and notification area, hence RUN_SERIAL. The
# stand-in help server is registered for this tree's machine type only ("-" for the other).
function(lexidart_add_driven_groups)
  cmake_parse_arguments(arg "" "PREFIX;SCRIPT;TIMEOUT;LABEL" "GROUPS;ENVIRONMENT" ${ARGN})
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(help_dirs $<TARGET_FILE_DIR:lexidart_helpserver> -)
  else()
    set(help_dirs - $<TARGET_FILE_DIR:lexidart_helpserver>)
  endif()
  foreach(group IN LISTS arg_GROUPS)
    add_test(NAME ${arg_PREFIX}.${group}
             COMMAND ${arg_SCRIPT} ${LEXIDART_WINE_SESSION} $<TARGET_FILE:Lexidart> $<TARGET_FILE:lexidart_e2e>
                     ${help_dirs} ${group})
    set_tests_properties(${arg_PREFIX}.${group} PROPERTIES FIXTURES_REQUIRED "wine;helpserver" RUN_SERIAL TRUE
                                                           TIMEOUT ${arg_TIMEOUT} ENVIRONMENT "${arg_ENVIRONMENT}"
                                                           LABELS "${CMAKE_SYSTEM_PROCESSOR};${arg_LABEL}")
  endforeach()
endfunction()
