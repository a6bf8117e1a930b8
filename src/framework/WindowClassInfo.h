// One static record per window class: the class attributes, an optional existing class to
// superclass, the cursor, and the resource number of the class icons. Registration fills the
// atom once; classes live until the process ends, and every class is private to the program.
#pragma once

#include <windows.h>

struct WindowClassInfo {
  WNDCLASSEXW wc;  // lpfnWndProc is always WindowBase::FirstWindowMessage
  LPCWSTR superclassName;
  WNDPROC superclassProcedure;
  LPCWSTR cursorId;
  BOOL systemCursor;
  ATOM atom;
  WCHAR autoName[5 + 2 * sizeof(void*)];  // "Wnd:" + the record's address in hex + NUL
  UINT frameResourceId;                   // class icons (32 and 16 pixels); 0 = none
};

// Registers the class once, or takes an existing class of the same name; 0 on failure (also
// when the class to superclass does not exist). When the record superclasses another class,
// superProc receives that class's procedure, except when the superclass was not found.
ATOM RegisterWindowClass(WindowClassInfo& info, WNDPROC* superProc);
