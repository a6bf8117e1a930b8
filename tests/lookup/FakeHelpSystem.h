// A help system of the test's own, registered for the help services' class id in this thread's
// apartment only (CoRegisterClassObject), so that each test decides how creation, running, the
// interface query and the search behave, and can see what the lookup passed and left unreleased.
#pragma once

#include <objbase.h>
#include <oleauto.h>
#include <oleidl.h>
#include <windows.h>

#include <string>

#include "framework/OwnedHandle.h"
#include "lookup/HelpSystem.h"

struct FakeBehaviour {
  HRESULT create = S_OK;  // a failure is returned by the class factory
  HRESULT run = S_OK;     // IRunnableObject::Run, which OleRun calls
  HRESULT query = S_OK;   // a failure is the answer to the query for IVsHelpSystem
  bool nullHelp = false;  // the query answers S_OK with a null pointer
  HRESULT search = S_OK;
  // The answer of InterfaceSupportsErrorInfo(IID_HELP_SYSTEM); E_NOINTERFACE: no ISupportErrorInfo.
  HRESULT supportsErrorInfo = S_OK;
  const wchar_t* description = nullptr;  // error information a failed search leaves on the thread
  // Runs inside the search, before it answers, as a help system's own message loop would.
  void (*duringSearch)(void* context, LPCOLESTR keyword) = nullptr;
  void* duringSearchContext = nullptr;
};

struct FakeRecord {
  int searches = 0;
  std::wstring keyword;
  DWORD flags = 0xFFFFFFFF;
  DWORD reserved = 0xFFFFFFFF;
  long references = 0;  // outstanding over all objects made
};

class FakeHelpObject final : public IVsHelpSystem, public ISupportErrorInfo, public IRunnableObject {
 public:
  FakeHelpObject(const FakeBehaviour& behaviour, FakeRecord& record) : behaviour(behaviour), record(record) {
    ++record.references;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (iid == IID_IUnknown) {
      *object = static_cast<IVsHelpSystem*>(this);
    } else if (iid == IID_HELP_SYSTEM) {
      if (FAILED(behaviour.query)) return behaviour.query;
      if (behaviour.nullHelp) return S_OK;
      *object = static_cast<IVsHelpSystem*>(this);
    } else if (iid == IID_ISupportErrorInfo && behaviour.supportsErrorInfo != E_NOINTERFACE) {
      *object = static_cast<ISupportErrorInfo*>(this);
    } else if (iid == IID_IRunnableObject) {
      *object = static_cast<IRunnableObject*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    ++record.references;
    return ++count;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    --record.references;
    const ULONG left = --count;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE KeywordSearch(LPCOLESTR keyword, DWORD flags, DWORD reserved) override {
    ++record.searches;
    if (behaviour.duringSearch) behaviour.duringSearch(behaviour.duringSearchContext, keyword);
    record.keyword = keyword;
    record.flags = flags;
    record.reserved = reserved;
    SetErrorInfo(0, nullptr);
    if (FAILED(behaviour.search) && behaviour.description != nullptr) {
      ComPtr<ICreateErrorInfo> create;
      ComPtr<IErrorInfo> info;
      CreateErrorInfo(create.put());
      create->SetDescription(const_cast<LPOLESTR>(behaviour.description));
      create->QueryInterface(IID_IErrorInfo, info.put_void());
      SetErrorInfo(0, info.get());
    }
    return behaviour.search;
  }

  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == IID_HELP_SYSTEM ? behaviour.supportsErrorInfo : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE GetRunningClass(CLSID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Run(IBindCtx*) override { return behaviour.run; }
  BOOL STDMETHODCALLTYPE IsRunning() override { return SUCCEEDED(behaviour.run); }
  HRESULT STDMETHODCALLTYPE LockRunning(BOOL, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetContainedObject(BOOL) override { return S_OK; }

 private:
  const FakeBehaviour& behaviour;
  FakeRecord& record;
  ULONG count = 1;
};

class FakeHelpSystem final : public IClassFactory {
 public:
  explicit FakeHelpSystem(const FakeBehaviour& initial = {}) : behaviour(initial) {
    CoRegisterClassObject(CLSID_HELP_SERVICES, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  }
  ~FakeHelpSystem() { CoRevokeClassObject(cookie); }
  FakeHelpSystem(const FakeHelpSystem&) = delete;
  FakeHelpSystem& operator=(const FakeHelpSystem&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    *object = iid == IID_IUnknown || iid == IID_IClassFactory ? this : nullptr;
    return *object != nullptr ? S_OK : E_NOINTERFACE;
  }
  // Lives on the test's stack; COM's references do not decide its lifetime.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID iid, void** object) override {
    *object = nullptr;
    if (FAILED(behaviour.create)) return behaviour.create;
    auto* help = new FakeHelpObject(behaviour, record);
    const HRESULT hr = help->QueryInterface(iid, object);
    help->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

  FakeBehaviour behaviour;
  FakeRecord record;

 private:
  DWORD cookie = 0;
};
