// The help system's COM identity as Lexidart uses it: the class that the Visual Studio help
// services (vshelp.dll) register, and IVsHelpSystem. Only the interface's first method,
// KeywordSearch, is ever called, so only that slot is declared; the object's later slots are
// never reached through this declaration.
#pragma once

#include <objbase.h>
#include <windows.h>

// {854D7AC5-BC3D-11D0-B421-00A0C90F9DC4}
inline constexpr CLSID CLSID_HELP_SERVICES = {
    0x854D7AC5, 0xBC3D, 0x11D0, {0xB4, 0x21, 0x00, 0xA0, 0xC9, 0x0F, 0x9D, 0xC4}};

// {854D7AC0-BC3D-11D0-B421-00A0C90F9DC4}
inline constexpr IID IID_HELP_SYSTEM = {
    0x854D7AC0, 0xBC3D, 0x11D0, {0xB4, 0x21, 0x00, 0xA0, 0xC9, 0x0F, 0x9D, 0xC4}};

struct IVsHelpSystem : public IUnknown {
  // keyword: a NUL-terminated UTF-16 text, not a BSTR; flags and reserved are always 0 here.
  virtual HRESULT STDMETHODCALLTYPE KeywordSearch(LPCOLESTR keyword, DWORD flags, DWORD reserved) = 0;
};
