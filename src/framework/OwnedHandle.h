// Move-only owners for handles and COM pointers. One template, one close policy per kind of
// handle; copies are impossible, so every handle has exactly one owner. Closing keeps the
// thread's last error, because callers often read it right after an owner goes out of scope.
#pragma once

#include <unknwn.h>
#include <windows.h>

#include <utility>

template <typename Traits>
class OwnedHandle {
 public:
  using Handle = typename Traits::Handle;

  OwnedHandle() = default;
  explicit OwnedHandle(Handle handle) : value(handle) {}
  ~OwnedHandle() { reset(); }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  OwnedHandle(OwnedHandle&& other) noexcept : value(other.release()) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  Handle get() const { return value; }
  explicit operator bool() const { return value != Traits::Invalid(); }

  // Closes the handle held (if any) and takes `handle`. Taking the handle already held closes
  // nothing: a loader may hand the same handle out again, and closing it would leave the owner
  // holding a dead one.
  void reset(Handle handle = Traits::Invalid()) {
    if (handle == value) return;
    Handle old = std::exchange(value, handle);
    if (old == Traits::Invalid()) return;
    const DWORD lastError = GetLastError();
    Traits::Close(old);
    SetLastError(lastError);
  }

  Handle release() { return std::exchange(value, Traits::Invalid()); }

 private:
  Handle value = Traits::Invalid();
};

template <typename H, auto CloseFunction>
struct NullIsInvalid {
  using Handle = H;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { CloseFunction(handle); }
};

struct FileHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { CloseHandle(handle); }
};

using KernelHandle = OwnedHandle<NullIsInvalid<HANDLE, CloseHandle>>;
using FileHandle = OwnedHandle<FileHandleTraits>;
using RegistryKey = OwnedHandle<NullIsInvalid<HKEY, RegCloseKey>>;
using MenuHandle = OwnedHandle<NullIsInvalid<HMENU, DestroyMenu>>;
using IconHandle = OwnedHandle<NullIsInvalid<HICON, DestroyIcon>>;
using FontHandle = OwnedHandle<NullIsInvalid<HFONT, DeleteObject>>;
using OwnedWindow = OwnedHandle<NullIsInvalid<HWND, DestroyWindow>>;
using ModuleHandle = OwnedHandle<NullIsInvalid<HMODULE, FreeLibrary>>;
using HeapHandle = OwnedHandle<NullIsInvalid<HANDLE, HeapDestroy>>;
using HookHandle = OwnedHandle<NullIsInvalid<HHOOK, UnhookWindowsHookEx>>;
using MappedView = OwnedHandle<NullIsInvalid<void*, UnmapViewOfFile>>;
// A moveable block; released once SetClipboardData has taken it over.
using GlobalMemory = OwnedHandle<NullIsInvalid<HGLOBAL, GlobalFree>>;

// A DC obtained with GetDC must be released with the window it came from.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : owner(window), dc(GetDC(window)) {}
  ~WindowDc() {
    if (dc == nullptr) return;
    const DWORD lastError = GetLastError();
    ReleaseDC(owner, dc);
    SetLastError(lastError);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC get() const { return dc; }

 private:
  HWND owner;
  HDC dc;
};

// A COM interface pointer: released once, never AddRef'd behind the owner's back.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      pointer = std::exchange(other.pointer, nullptr);
    }
    return *this;
  }

  Interface* get() const { return pointer; }
  Interface* operator->() const { return pointer; }
  explicit operator bool() const { return pointer != nullptr; }

  // For out-parameters of creation and query calls; releases what was held first.
  Interface** put() {
    reset();
    return &pointer;
  }
  void** put_void() { return reinterpret_cast<void**>(put()); }

  void reset() {
    if (pointer == nullptr) return;
    const DWORD lastError = GetLastError();
    std::exchange(pointer, nullptr)->Release();
    SetLastError(lastError);
  }

 private:
  Interface* pointer = nullptr;
};
