// Lexidart.exe: a Unicode GUI program whose runtime start-up supplies the command-line tail
// (program name and the blanks after it removed) and the show flag.
#include <windows.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "app/StartUp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandTail, int showFlag) {
  return StartLexidart(instance, commandTail, showFlag);
}

// libstdc++'s own version of this default terminate handler demangles the type name for its
// message; the demangler and the printf engine it uses are a quarter of the program, for a line
// on a standard error that a GUI program does not have. Defined here, it is linked instead of the
// library's (the tests keep the library's). It ends the process the same way, with abort().
namespace __gnu_cxx {
void __verbose_terminate_handler() {
  if (const std::type_info* type = abi::__cxa_current_exception_type()) {
    std::fputs("terminate called after throwing an instance of '", stderr);
    std::fputs(type->name(), stderr);
    std::fputs("'\n", stderr);
  } else {
    std::fputs("terminate called without an active exception\n", stderr);
  }
  std::abort();
}
}  // namespace __gnu_cxx
