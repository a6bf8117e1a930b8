// Numbers of the program's tray resources and of the tray menu's commands, shared by the resource
// script and the code that loads them. Macros, not constants, because the resource compiler
// reads this file too. The About box keeps its own numbers beside its code (about/AboutDialog.h).
#pragma once

// The icon, the tray menu, the tray icon's id and the main window's resource number.
#define IDR_TRAY 128

#define ID_TRAY_EXIT 1001
#define ID_TRAY_ABOUT 1002
#define ID_TRAY_SEARCH 1003
