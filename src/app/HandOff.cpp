#include "app/HandOff.h"

#include <utility>

#include "text/SharedText.h"

InstanceClaim ClaimInstance(const wchar_t* mutexName, const wchar_t* className, DWORD patienceMs,
                            DWORD pollMs) noexcept {
  InstanceClaim claim;
  const ULONGLONG start = GetTickCount64();
  for (bool first = true;; first = false) {
    SetLastError(ERROR_SUCCESS);
    KernelHandle mutex(CreateMutexW(nullptr, FALSE, mutexName));
    const bool existed = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    // A copy that cannot make the mutex at all runs resident without one; once it has seen a
    // resident copy, a failed attempt must not make it a second one.
    if (!existed && (mutex || first)) {
      claim.resident = true;
      claim.mutex = std::move(mutex);
      return claim;
    }
    mutex.reset();
    claim.window = FindWindowW(className, nullptr);
    if (claim.window != nullptr || GetTickCount64() - start >= patienceMs) return claim;
    Sleep(pollMs);
  }
}

bool SendHandOff(HWND window, const wchar_t* tail) noexcept {
  if (window == nullptr) return false;
  try {
    SharedText text(tail);
    const int length = text.Length();
    COPYDATASTRUCT record = {};
    record.dwData = 0;
    record.cbData = static_cast<DWORD>(sizeof(wchar_t) * (length + 1));
    record.lpData = text.OpenBuffer(length);
    SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
    text.CloseBuffer(-1);
    return true;
  } catch (const HResultError&) {
    return false;
  }
}
