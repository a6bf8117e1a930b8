// Lexidart.exe: a Unicode GUI program whose runtime start-up supplies the command-line tail
// (program name and the blanks after it removed) and the show flag.
#include <windows.h>

#include "app/StartUp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandTail, int showFlag) {
  return StartLexidart(instance, commandTail, showFlag);
}
