// A small topmost window that shows each lookup of the stand-in help server ("Help lookup:
// <keyword>"), so that a person watching a demo sees the keyword arrive. The window lives on a
// thread of the DLL, so the caller never waits for it; a later lookup replaces the text of the
// window that is open, and the window stays until it is closed or clicked.
#pragma once

#include <windows.h>

#include <string>

// helpclient finds the window by this class to check what a person would see.
inline constexpr wchar_t kLookupPopupClass[] = L"LexidartHelpLookupPopup";

// Shows text in the lookup window, starting its thread when none runs. Returns false when the
// thread could not be started.
bool ShowLookupPopup(const std::wstring& text);

// For DLL_PROCESS_DETACH on FreeLibrary: a class left registered would point at unmapped code
// once the DLL is loaded again elsewhere.
void UnregisterLookupPopupClass(HINSTANCE module);
