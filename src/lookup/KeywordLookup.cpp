/*
 * Creates the help services object, runs it and asks it for IVsHelpSystem, then searches for the
 * keyword. A failure in setup only shows a box. A failed search raises with whatever error
 * information the object declares it sets.
 */
#include "lookup/KeywordLookup.h"

#include <ole2.h>

#include "framework/OwnedHandle.h"
#include "lookup/HelpSystem.h"
#include "lookup/RaiseComError.h"

static_assert(CLSCTX_ALL == 0x17, "in-process server and handler, local and remote server");

void LookUpKeyword(HWND owner, const wchar_t* keyword) {
  ComPtr<IVsHelpSystem> help;
  HRESULT hr;
  {
    // Scoped so that this IUnknown reference is released before the search; help holds its own
    // reference from QueryInterface.
    ComPtr<IUnknown> object;
    hr = CoCreateInstance(CLSID_HELP_SERVICES, nullptr, CLSCTX_ALL, __uuidof(IUnknown), object.put_void());
    if (SUCCEEDED(hr)) {
      hr = OleRun(object.get());
      if (SUCCEEDED(hr)) hr = object->QueryInterface(IID_HELP_SYSTEM, help.put_void());
    }
  }
  if (FAILED(hr)) {
    MessageBoxW(owner, L"Cannot register vshelp.dll", L"", MB_OK);
  } else {
    if (!help) RaiseComError(E_POINTER, {});
    const HRESULT searched = help->KeywordSearch(keyword, 0, 0);
    if (FAILED(searched)) RaiseFailedCall(searched, help.get(), IID_HELP_SYSTEM);
  }
  SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}
