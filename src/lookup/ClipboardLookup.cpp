/*
 * Copies the clipboard's Unicode text into a SharedText and passes it to the keyword lookup. Two
 * scope guards keep the clipboard open and its block locked only inside ReadClipboardText. The
 * lock is declared after the clipboard, so it is destroyed first: the block is unlocked before the
 * clipboard closes, on return or when SetText raises.
 */
#include "lookup/ClipboardLookup.h"

#include <climits>
#include <cwchar>

#include "lookup/KeywordLookup.h"

namespace {

class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) noexcept : opened(OpenClipboard(owner) != FALSE) {}
  ~OpenClipboardScope() {
    if (opened) CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;

  bool Opened() const noexcept { return opened; }

 private:
  bool opened;
};

class GlobalLockScope {
 public:
  explicit GlobalLockScope(HGLOBAL memory) noexcept : memory(memory), data(GlobalLock(memory)) {}
  ~GlobalLockScope() {
    // Unlocks only a block that was locked, so a failed GlobalLock leaves the lock count alone.
    if (data != nullptr) GlobalUnlock(memory);
  }
  GlobalLockScope(const GlobalLockScope&) = delete;
  GlobalLockScope& operator=(const GlobalLockScope&) = delete;

  void* Data() const noexcept { return data; }

 private:
  HGLOBAL memory;
  void* data;
};

}  // namespace

bool ReadClipboardText(HWND owner, SharedText& text) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return false;
  OpenClipboardScope clipboard(owner);
  if (!clipboard.Opened()) return false;
  HANDLE memory = GetClipboardData(CF_UNICODETEXT);
  if (memory == nullptr) return false;
  GlobalLockScope lock(memory);
  const auto* chars = static_cast<const wchar_t*>(lock.Data());
  if (chars == nullptr) return false;
  // Another program wrote the block; its NUL is not to be trusted.
  const size_t length = wcsnlen(chars, GlobalSize(memory) / sizeof(wchar_t));
  // SetText takes an int count, so a longer text raises E_OUTOFMEMORY rather than being truncated.
  if (length > INT_MAX) RaiseHResult(E_OUTOFMEMORY);
  text.SetText(chars, static_cast<int>(length));
  return true;
}

void LookUpClipboard(HWND owner) {
  SharedText text;
  if (ReadClipboardText(owner, text)) LookUpKeyword(owner, text.Chars());
}
