// The second copy's side: the payload it sends, and its patient search for a window that a
// starting resident copy has not created yet.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "app/HandOff.h"
#include "framework/OwnedHandle.h"

namespace {

constexpr wchar_t kClass[] = L"Lexidart hand-off test";

struct Received {
  int count = 0;
  WPARAM sender = 1;
  ULONG_PTR dwData = 1;
  DWORD cbData = 0;
  std::wstring units;  // all cbData / 2 units, the NUL included
};
Received received;

LRESULT CALLBACK Receiver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    ++received.count;
    received.sender = wParam;
    received.dwData = record->dwData;
    received.cbData = record->cbData;
    received.units.assign(static_cast<const wchar_t*>(record->lpData), record->cbData / 2);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterReceiverClass() {
  static const ATOM atom = [] {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = Receiver;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClass;
    return RegisterClassW(&windowClass);
  }();
  ASSERT_NE(atom, 0);
}

OwnedWindow CreateReceiver() {
  return OwnedWindow(CreateWindowExW(0, kClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr));
}

struct SendCase {
  const char* name;
  const wchar_t* tail;
};

class SendHandOffTest : public testing::TestWithParam<SendCase> {};

// The tail travels exactly as received, with its NUL, in cbData = 2 * (length + 1).
TEST_P(SendHandOffTest, SendsTheTailWithItsNul) {
  RegisterReceiverClass();
  OwnedWindow window = CreateReceiver();
  ASSERT_TRUE(window);
  received = Received();
  const std::wstring tail = GetParam().tail;

  EXPECT_TRUE(SendHandOff(window.get(), tail.c_str()));
  EXPECT_EQ(received.count, 1);
  EXPECT_EQ(received.sender, 0u);
  EXPECT_EQ(received.dwData, 0u);
  EXPECT_EQ(received.cbData, 2 * (tail.size() + 1));
  EXPECT_EQ(received.units, tail + L'\0');
}

INSTANTIATE_TEST_SUITE_P(Tails, SendHandOffTest,
                         testing::Values(SendCase{"Empty", L""}, SendCase{"Name", L"MessageBox"},
                                         SendCase{"QuotedName", L"\"MessageBox\""},
                                         SendCase{"TrailingBlanks", L"Message Box  "},
                                         SendCase{"NonAscii", L"\x4E2D\x6587 \xD83D\xDE00"}),
                         [](const testing::TestParamInfo<SendCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(SendHandOff, NoWindowSendsNothing) { EXPECT_FALSE(SendHandOff(nullptr, L"MessageBox")); }

// Creates the window on a thread of its own after a delay, as a resident copy would.
TEST(FindResidentWindow, WaitsForAWindowThatAppearsLater) {
  RegisterReceiverClass();
  HWND created = nullptr;
  KernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::thread resident([&] {
    Sleep(400);
    // Destroyed by the thread that made it, once the search is over.
    OwnedWindow window = CreateReceiver();
    created = window.get();
    WaitForSingleObject(done.get(), 10000);
  });
  const ULONGLONG start = GetTickCount64();
  const HWND found = FindResidentWindow(kClass, 5000, 20);
  const ULONGLONG elapsed = GetTickCount64() - start;
  SetEvent(done.get());
  resident.join();
  EXPECT_NE(found, nullptr);
  EXPECT_EQ(found, created);
  EXPECT_GE(elapsed, 350u);
  EXPECT_LT(elapsed, 4000u);
}

TEST(FindResidentWindow, GivesUpAfterItsPatience) {
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(FindResidentWindow(L"Lexidart hand-off test: no such class", 600, 20), nullptr);
  const ULONGLONG elapsed = GetTickCount64() - start;
  EXPECT_GE(elapsed, 600u);
  EXPECT_LT(elapsed, 3000u);
}

TEST(FindResidentWindow, FindsAStandingWindowAtOnce) {
  RegisterReceiverClass();
  OwnedWindow window = CreateReceiver();
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(FindResidentWindow(kClass, 5000, 20), window.get());
  EXPECT_LT(GetTickCount64() - start, 1000u);
}

}  // namespace
