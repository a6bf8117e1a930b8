// The stand-in help server: an in-process COM server that registers under the class id of the
// Visual Studio help services and answers IVsHelpSystem::KeywordSearch, so that Lexidart can be
// tested and shown on machines without Visual Studio. It never presents help; it records each
// lookup (KeywordLog.h) and, for demos, shows it (LookupPopup.h).
//
// Behaviour is chosen per call by environment variables of the calling process:
//   LEXIDART_HELP_LOG         file to append one line per KeywordSearch call to; a line that
//                             cannot be written ends the calling process with exit code 108, so
//                             that no lookup goes unrecorded in silence
//   LEXIDART_HELP_FAIL        HRESULT (hex, 0x optional) that KeywordSearch returns; with a
//                             failure code the error information is set first
//   LEXIDART_HELP_FAIL_TEXT   description of that error information
//   LEXIDART_HELP_NULL_QUERY  1: QueryInterface for IVsHelpSystem answers S_OK and a null pointer
//   LEXIDART_HELP_SHOW        1: show each keyword in a small topmost window
//   LEXIDART_HELP_TIMES       N: the two failure switches above apply to the first N calls of
//                             the process only (each switch counts its own calls), so that a
//                             resident caller can be seen to recover; unset: to every call
//   LEXIDART_HELP_MODE_FILE   file whose first word, read at every call, sets how the help
//                             system behaves from then on, so that a test can change it while
//                             the caller runs: "present" (or no file), "absent" (creation fails
//                             as for an unregistered class), "failing" (KeywordSearch fails with
//                             a description), "slow" (it answers after SLOW_ANSWER_MS),
//                             "pumping" (it dispatches every queued message first, as COM does
//                             for a caller waiting on an out-of-process server)
#include "HelpSystem.h"
#include "KeywordLog.h"
#include "LookupPopup.h"
#include "framework/OwnedHandle.h"

#include <oleauto.h>
#include <olectl.h>

#include <atomic>
#include <cstring>
#include <cwchar>
#include <new>
#include <optional>
#include <string>

namespace {

HINSTANCE moduleInstance = nullptr;
// Live objects plus LockServer locks: DllCanUnloadNow answers S_OK only at zero.
std::atomic<long> moduleUsers{0};

constexpr wchar_t kErrorSource[] = L"Lexidart.HelpStandIn";
// Below 256, so that Wine's 8-bit exit status keeps it.
constexpr UINT kLogWriteFailedExitCode = 108;

std::optional<std::wstring> Environment(const wchar_t* name) {
  std::wstring value(64, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::wstring();
    }
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);
  }
}

bool SwitchOn(const wchar_t* name) {
  const auto value = Environment(name);
  return value && *value == L"1";
}

// Whether a failure switch still applies to this call, its `calls` counted per process.
bool FailureDue(std::atomic<unsigned long>& calls) {
  const auto times = Environment(L"LEXIDART_HELP_TIMES");
  const unsigned long call = ++calls;
  return !times || call <= std::wcstoul(times->c_str(), nullptr, 10);
}

enum class Mode { Present, Absent, Failing, Slow, Pumping };
constexpr DWORD SLOW_ANSWER_MS = 20;

Mode CurrentMode() {
  const auto path = Environment(L"LEXIDART_HELP_MODE_FILE");
  if (!path) return Mode::Present;
  const FileHandle file(CreateFileW(path->c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
  char word[16] = {};
  DWORD got = 0;
  if (!file || !ReadFile(file.get(), word, sizeof word - 1, &got, nullptr)) return Mode::Present;
  const std::string mode(word, strcspn(word, " \r\n"));
  if (mode == "absent") return Mode::Absent;
  if (mode == "failing") return Mode::Failing;
  if (mode == "slow") return Mode::Slow;
  if (mode == "pumping") return Mode::Pumping;
  return Mode::Present;
}

void DispatchQueuedMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::atomic<unsigned long> nullQueryCalls{0};
std::atomic<unsigned long> failedSearchCalls{0};

// Accepts "0x80004005", "80004005" and the like; anything else is a request to fail all the
// same, so it becomes E_FAIL rather than a silent success.
HRESULT ParseHResult(const std::wstring& text) {
  const wchar_t* digits = text.c_str();
  if (digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X')) digits += 2;
  wchar_t* end = nullptr;
  const unsigned long value = std::wcstoul(digits, &end, 16);
  if (end == digits || *end != L'\0' || value > 0xFFFFFFFFul) return E_FAIL;
  return static_cast<HRESULT>(static_cast<unsigned long>(value));
}

void SetDescribedError(const std::wstring& description) {
  ComPtr<ICreateErrorInfo> create;
  if (FAILED(CreateErrorInfo(create.put()))) return;
  create->SetGUID(IID_IVsHelpSystem);
  create->SetSource(const_cast<LPOLESTR>(kErrorSource));
  create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
  ComPtr<IErrorInfo> info;
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, info.put_void()))) SetErrorInfo(0, info.get());
}

std::wstring DefaultFailureText(HRESULT hr) {
  wchar_t text[64];
  std::swprintf(text, ARRAYSIZE(text), L"KeywordSearch failed with 0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

class HelpSystem final : public IVsHelpSystem, public ISupportErrorInfo {
 public:
  HelpSystem() { ++moduleUsers; }
  ~HelpSystem() { --moduleUsers; }
  HelpSystem(const HelpSystem&) = delete;
  HelpSystem& operator=(const HelpSystem&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown) {
      *object = static_cast<IVsHelpSystem*>(this);
    } else if (iid == IID_IVsHelpSystem) {
      if (SwitchOn(L"LEXIDART_HELP_NULL_QUERY") && FailureDue(nullQueryCalls))
        return S_OK;  // deliberately broken: success without a pointer
      *object = static_cast<IVsHelpSystem*>(this);
    } else if (iid == IID_ISupportErrorInfo) {
      *object = static_cast<ISupportErrorInfo*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE KeywordSearch(LPCOLESTR keyword, DWORD flags, DWORD reserved) override {
    // No C++ exception may reach the caller through the vtable.
    try {
      return Search(keyword, flags, reserved);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
  HRESULT STDMETHODCALLTYPE ALinkSearch(LPCOLESTR, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE KeywordSearchDlg(LPCOLESTR, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE FullTextSearchDlg(LPCOLESTR, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCurrentURL(BSTR* url) override {
    if (url) *url = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DisplayTopicFromURL(LPCOLESTR, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DisplayTopicFromIdentifier(LPCOLESTR, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ActivateHelpSystem(DWORD) override { return E_NOTIMPL; }

  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == IID_IVsHelpSystem ? S_OK : S_FALSE;
  }

 private:
  HRESULT Search(LPCOLESTR keyword, DWORD flags, DWORD reserved) {
    HRESULT hr = S_OK;
    std::wstring description;
    const Mode mode = CurrentMode();
    if (mode == Mode::Slow) Sleep(SLOW_ANSWER_MS);
    if (mode == Mode::Pumping) DispatchQueuedMessages();
    if (!keyword) {
      hr = E_POINTER;
      description = L"KeywordSearch was given no keyword";
    } else if (mode == Mode::Failing) {
      hr = E_FAIL;
      description = L"The stand-in is failing on purpose";
    } else if (const auto fail = Environment(L"LEXIDART_HELP_FAIL"); fail && FailureDue(failedSearchCalls)) {
      hr = ParseHResult(*fail);
      if (const auto text = Environment(L"LEXIDART_HELP_FAIL_TEXT"))
        description = *text;
      else
        description = DefaultFailureText(hr);
    }
    // A caller that asks for the error information after a failure must get this call's,
    // never one left on the thread by an earlier call.
    if (FAILED(hr))
      SetDescribedError(description);
    else
      SetErrorInfo(0, nullptr);

    if (const auto path = Environment(L"LEXIDART_HELP_LOG")) {
      LogEntry entry{};
      GetSystemTime(&entry.time);
      entry.processId = GetCurrentProcessId();
      entry.flags = flags;
      entry.reserved = reserved;
      entry.result = hr;
      entry.keyword = keyword;
      if (!AppendLogLine(path->c_str(), FormatLogLine(entry)))
        TerminateProcess(GetCurrentProcess(), kLogWriteFailedExitCode);
    }
    if (keyword && SwitchOn(L"LEXIDART_HELP_SHOW"))
      ShowLookupPopup(L"Help lookup: " + EscapeKeyword(keyword));
    return hr;
  }

  std::atomic<ULONG> references{1};
};

class ClassFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is a static object: its lifetime is the module's, tracked by LockServer.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (CurrentMode() == Mode::Absent) return REGDB_E_CLASSNOTREG;
    HelpSystem* help = new (std::nothrow) HelpSystem;
    if (!help) return E_OUTOFMEMORY;
    const HRESULT hr = help->QueryInterface(iid, object);
    help->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      ++moduleUsers;
    else
      --moduleUsers;
    return S_OK;
  }
};

ClassFactory factory;

std::wstring ClassKeyPath() { return std::wstring(L"Software\\Classes\\CLSID\\") + CLSID_HelpServicesText; }

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(moduleInstance, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

LSTATUS SetString(HKEY key, const wchar_t* name, const std::wstring& value) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

HRESULT Register() {
  const std::wstring path = ModulePath();
  if (path.empty()) return HRESULT_FROM_WIN32(GetLastError());
  // HKLM, not HKCU: Wine's COM does not look up classes under the current user. A 32-bit
  // process lands in the 32-bit registry view by itself, which is where 32-bit callers look.
  HKEY raw = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, ClassKeyPath().c_str(), 0, nullptr, 0, KEY_WRITE,
                                   nullptr, &raw, nullptr);
  const RegistryKey classKey(raw);
  if (status == ERROR_SUCCESS) status = SetString(classKey.get(), nullptr, L"Lexidart help stand-in");
  raw = nullptr;
  if (status == ERROR_SUCCESS)
    status =
        RegCreateKeyExW(classKey.get(), L"InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr);
  const RegistryKey serverKey(raw);
  if (status == ERROR_SUCCESS) status = SetString(serverKey.get(), nullptr, path);
  if (status == ERROR_SUCCESS) status = SetString(serverKey.get(), L"ThreadingModel", L"Apartment");
  return status == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT Unregister() {
  const LSTATUS status = RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClassKeyPath().c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void* reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    moduleInstance = instance;
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH && !reserved) {
    UnregisterLookupPopupClass(instance);
  }
  return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_HelpServices) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(iid, object);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return moduleUsers == 0 ? S_OK : S_FALSE; }

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() { return Register(); }

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() { return Unregister(); }
