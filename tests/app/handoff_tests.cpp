// The single-instance claim and the second copy's side: the payload it sends, and its patient
// search for a window that a starting resident copy has not created yet.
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

constexpr wchar_t kMutex[] = L"Lexidart hand-off test mutex";

// The claim's branches: the first copy becomes resident and keeps the mutex until the claim
// goes; a name that cannot be a mutex leaves a copy resident without one; a copy that finds the
// mutex held and no window gives up with none.
TEST(ClaimInstance, Branches) {
  {
    InstanceClaim claim = ClaimInstance(kMutex, kClass, 0, 1);
    EXPECT_TRUE(claim.resident);
    ASSERT_TRUE(claim.mutex);
    SetLastError(ERROR_SUCCESS);
    KernelHandle other(CreateMutexW(nullptr, FALSE, kMutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    const InstanceClaim second = ClaimInstance(kMutex, kClass, 0, 1);
    EXPECT_FALSE(second.resident);
    EXPECT_EQ(second.window, nullptr);
  }
  {
    SetLastError(ERROR_SUCCESS);
    KernelHandle fresh(CreateMutexW(nullptr, FALSE, kMutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "the claim's mutex outlived it";
  }
  KernelHandle event(CreateEventW(nullptr, FALSE, FALSE, kMutex));
  ASSERT_TRUE(event);
  const InstanceClaim claim = ClaimInstance(kMutex, kClass, 0, 1);
  EXPECT_TRUE(claim.resident);
  EXPECT_FALSE(claim.mutex);
}

// The mutex held by another copy, as a resident copy holds it.
KernelHandle HoldMutex() { return KernelHandle(CreateMutexW(nullptr, FALSE, kMutex)); }

// Creates the window on a thread of its own after a delay, as a starting resident copy would.
// The upper bound is far below the patience and far above any load: only a copy that waited
// out its patience instead of looking breaks it.
TEST(ClaimInstance, WaitsForAWindowThatAppearsLater) {
  RegisterReceiverClass();
  KernelHandle holder = HoldMutex();
  HWND created = nullptr;
  KernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::thread resident([&] {
    Sleep(400);
    // Destroyed by the thread that made it, once the search is over.
    OwnedWindow window = CreateReceiver();
    created = window.get();
    WaitForSingleObject(done.get(), INFINITE);
  });
  const ULONGLONG start = GetTickCount64();
  const InstanceClaim claim = ClaimInstance(kMutex, kClass, 120000, 20);
  const ULONGLONG elapsed = GetTickCount64() - start;
  SetEvent(done.get());
  resident.join();
  EXPECT_FALSE(claim.resident);
  EXPECT_NE(claim.window, nullptr);
  EXPECT_EQ(claim.window, created);
  EXPECT_GE(elapsed, 350u);
  EXPECT_LT(elapsed, 60000u);
}

}  // namespace
