// Watches the calling thread for message boxes while a test runs code that may show one: each
// box is recorded (text, caption, owner) and closed, so that a modal box never stalls a test and
// a box that should not appear is seen.
//
// One closing thread serves the whole test program. Under qemu a 32-bit Wine process now and
// then crashes when two of its threads start at the same moment (GoogleTest starts one of its
// own on the first SCOPED_TRACE) or when the process's exit cuts a thread short; so the thread
// starts while the program loads, before any other, and is ended and joined before exit.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/OwnedHandle.h"

struct ShownBox {
  std::wstring text;
  std::wstring caption;
  HWND owner;
};

class MessageBoxCloser {
 public:
  static MessageBoxCloser& Instance() {
    static MessageBoxCloser closer;
    return closer;
  }
  ~MessageBoxCloser() {
    ending = true;
    thread.join();
  }
  MessageBoxCloser(const MessageBoxCloser&) = delete;
  MessageBoxCloser& operator=(const MessageBoxCloser&) = delete;

  void Begin(DWORD watched) {
    std::lock_guard<std::mutex> guard(lock);
    watchedThread = watched;
    closed.clear();
    boxes.clear();
  }
  std::vector<ShownBox> End() {
    std::lock_guard<std::mutex> guard(lock);
    watchedThread = 0;
    return std::move(boxes);
  }

 private:
  MessageBoxCloser() {
    KernelHandle running(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    thread = std::thread([this, &running] {
      SetEvent(running.get());
      Run();
    });
    WaitForSingleObject(running.get(), INFINITE);
  }

  // The lock is held while texts are read from a box; the watched thread is then inside the
  // box's modal loop, never waiting for the lock, so it can answer.
  void Run() {
    while (!ending) {
      Sleep(10);
      std::lock_guard<std::mutex> guard(lock);
      if (watchedThread != 0) {
        EnumThreadWindows(watchedThread, &MessageBoxCloser::Visit, reinterpret_cast<LPARAM>(this));
      }
    }
  }

  // Texts are read only once the box is visible, after its dialog initialisation has set them.
  static BOOL CALLBACK Visit(HWND window, LPARAM self) {
    auto& closer = *reinterpret_cast<MessageBoxCloser*>(self);
    wchar_t name[16] = {};
    GetClassNameW(window, name, ARRAYSIZE(name));
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(window) || !closer.closed.insert(window).second) {
      return TRUE;
    }
    wchar_t text[2048] = {};
    wchar_t caption[256] = {};
    GetDlgItemTextW(window, 0xFFFF, text, ARRAYSIZE(text));
    GetWindowTextW(window, caption, ARRAYSIZE(caption));
    closer.boxes.push_back({text, caption, GetWindow(window, GW_OWNER)});
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    return TRUE;
  }

  std::mutex lock;
  DWORD watchedThread = 0;
  std::set<HWND> closed;
  std::vector<ShownBox> boxes;
  std::atomic<bool> ending{false};
  std::thread thread;
};

inline MessageBoxCloser& startedAtLoad = MessageBoxCloser::Instance();

class MessageBoxWatcher {
 public:
  MessageBoxWatcher() { MessageBoxCloser::Instance().Begin(GetCurrentThreadId()); }
  ~MessageBoxWatcher() { Stop(); }
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  // Ends the watch; the boxes seen, in order.
  const std::vector<ShownBox>& Stop() {
    if (watching) boxes = MessageBoxCloser::Instance().End();
    watching = false;
    return boxes;
  }

 private:
  bool watching = true;
  std::vector<ShownBox> boxes;
};
