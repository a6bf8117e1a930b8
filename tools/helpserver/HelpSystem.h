// The help-system interface as the stand-in help server implements it: the class id that the
// Visual Studio help services register and IVsHelpSystem, whose first method, KeywordSearch, is
// the only one Lexidart calls. The later slots exist so that the vtable has a believable shape;
// the stand-in answers E_NOTIMPL for all of them. Lexidart declares its own copy of the interface
// on purpose, so that a mismatch between the two shows up as a failing lookup in the tests.
#pragma once

#include <objbase.h>
#include <windows.h>

// {854D7AC5-BC3D-11D0-B421-00A0C90F9DC4}
inline constexpr CLSID CLSID_HelpServices = {
    0x854D7AC5, 0xBC3D, 0x11D0, {0xB4, 0x21, 0x00, 0xA0, 0xC9, 0x0F, 0x9D, 0xC4}};

// {854D7AC0-BC3D-11D0-B421-00A0C90F9DC4}
inline constexpr IID IID_IVsHelpSystem = {
    0x854D7AC0, 0xBC3D, 0x11D0, {0xB4, 0x21, 0x00, 0xA0, 0xC9, 0x0F, 0x9D, 0xC4}};

inline constexpr wchar_t CLSID_HelpServicesText[] = L"{854D7AC5-BC3D-11D0-B421-00A0C90F9DC4}";

struct IVsHelpSystem : public IUnknown {
  // keyword: NUL-terminated UTF-16 text, not a BSTR.
  virtual HRESULT STDMETHODCALLTYPE KeywordSearch(LPCOLESTR keyword, DWORD flags, DWORD reserved) = 0;
  virtual HRESULT STDMETHODCALLTYPE ALinkSearch(LPCOLESTR alink, DWORD flags, DWORD reserved) = 0;
  virtual HRESULT STDMETHODCALLTYPE KeywordSearchDlg(LPCOLESTR keyword, DWORD flags, DWORD reserved) = 0;
  virtual HRESULT STDMETHODCALLTYPE FullTextSearchDlg(LPCOLESTR query, DWORD flags, DWORD reserved) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentURL(BSTR* url) = 0;
  virtual HRESULT STDMETHODCALLTYPE DisplayTopicFromURL(LPCOLESTR url, DWORD command) = 0;
  virtual HRESULT STDMETHODCALLTYPE DisplayTopicFromIdentifier(LPCOLESTR file, DWORD id, DWORD command) = 0;
  virtual HRESULT STDMETHODCALLTYPE ActivateHelpSystem(DWORD flags) = 0;
};
