// The life of the resident copy: registers the thread's message pump, creates the hidden main
// window (tray icon and hot key come with it), looks up the command line's name, and pumps
// messages until the user exits. The main window object outlives its window, so the tray icon
// leaves the notification area only after the pump has ended.
#pragma once

// Returns the quit code (0 after "E&xit"), or 0 when the main window cannot be created. The show
// flag is not used: the window is never shown.
int RunApplication(const wchar_t* commandTail, int showFlag) noexcept;
