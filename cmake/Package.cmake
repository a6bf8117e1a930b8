# The release zip (`cmake --build --preset win32 --target package`): the stripped Lexidart.exe and
# a read-me for its user, named after the project's version, which the version resource carries
# too, and the machine: Lexidart-<version>-win32.zip for the product.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(LEXIDART_PACKAGE_MACHINE win32)
else()
  set(LEXIDART_PACKAGE_MACHINE win64)
endif()
# Windows line ends, for the editor that a user opens it with.
configure_file(${PROJECT_SOURCE_DIR}/res/ReadMe.txt.in ${CMAKE_BINARY_DIR}/ReadMe.txt @ONLY NEWLINE_STYLE CRLF)
install(TARGETS Lexidart RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/ReadMe.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(LEXIDART_PACKAGE_NAME Lexidart-${PROJECT_VERSION}-${LEXIDART_PACKAGE_MACHINE})
set(CPACK_PACKAGE_FILE_NAME ${LEXIDART_PACKAGE_NAME})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
