// The single-instance claim and the second copy's side: the payload it sends, and its patient
// search for a window that a starting resident copy has not created yet.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "../framework/ImportSlot.h"
#include "app/HandOff.h"
#include "framework/OwnedHandle.h"

DECLARE_IMPORT_SLOT(sleepSlot, Sleep, 4);

namespace {

constexpr wchar_t kClass[] = L"Lexidart hand-off test";

struct Received {
  int count = 0;
  std::string bytes;  // all cbData of them
};
Received received;

LRESULT CALLBACK Receiver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    ++received.count;
    received.bytes.assign(static_cast<const char*>(record->lpData), record->cbData);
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
  const std::wstring withNul = tail + L'\0';
  EXPECT_EQ(received.bytes, std::string(reinterpret_cast<const char*>(withNul.data()), 2 * withNul.size()));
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

// The window appears while the copy waits after its first look, as a starting resident copy's
// would: the copy looks again and finds it, long before its patience ends.
HWND lateWindow = nullptr;
int waits = 0;
decltype(&Sleep) realSleep = nullptr;
VOID WINAPI WaitAndCreate(DWORD milliseconds) {
  if (++waits == 1) lateWindow = CreateReceiver().release();
  realSleep(milliseconds);
}

TEST(ClaimInstance, WaitsForAWindowThatAppearsLater) {
  RegisterReceiverClass();
  KernelHandle holder = HoldMutex();
  lateWindow = nullptr;
  waits = 0;
  realSleep = sleepSlot;
  PatchImport(sleepSlot, &WaitAndCreate);
  const InstanceClaim claim = ClaimInstance(kMutex, kClass, 120000, 1);
  PatchImport(sleepSlot, realSleep);
  const OwnedWindow created(lateWindow);
  EXPECT_FALSE(claim.resident);
  ASSERT_NE(created.get(), nullptr);
  EXPECT_EQ(claim.window, created.get());
  EXPECT_EQ(waits, 1);
}

}  // namespace
