// Points one of the test program's import slots at a stand-in. The framework is linked into the
// program, so its calls of a system function go through the same slot: a test can count them or
// make them fail.
#pragma once

#include <windows.h>

// Declares `variable` as the slot of system function `name`, by the symbol the import libraries
// give it (i686 decorates stdcall names with the argument bytes; the C run time's are cdecl).
// Outside any unnamed namespace: there it would be a variable of its own.
#if defined(__i386__)
#define DECLARE_IMPORT_SLOT(variable, name, argumentBytes) \
  extern decltype(&name) variable asm("__imp__" #name "@" #argumentBytes)
#define DECLARE_CRT_IMPORT_SLOT(variable, name) extern decltype(&name) variable asm("__imp__" #name)
#else
#define DECLARE_IMPORT_SLOT(variable, name, argumentBytes) extern decltype(&name) variable asm("__imp_" #name)
#define DECLARE_CRT_IMPORT_SLOT(variable, name) extern decltype(&name) variable asm("__imp_" #name)
#endif

template <typename Function>
void PatchImport(Function& slot, Function value) {
  DWORD protection = 0;
  VirtualProtect(&slot, sizeof slot, PAGE_READWRITE, &protection);
  slot = value;
  VirtualProtect(&slot, sizeof slot, protection, &protection);
}
