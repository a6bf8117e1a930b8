// The runtime's delay-load helper raises a structured exception when a delay-loaded DLL or one of
// its entries cannot be found, which would end the program. Every entry we delay-load returns a
// BOOL and takes one pointer, so a missing one is answered by a stand-in that fails the way the
// call itself can fail, and the program carries on without it.
#include <windows.h>

#include <delayimp.h>

namespace {

BOOL WINAPI Unavailable(void*) noexcept {
  SetLastError(ERROR_MOD_NOT_FOUND);
  return FALSE;
}

FARPROC WINAPI OnDelayLoadFailure(unsigned notification, PDelayLoadInfo) noexcept {
  // A module without exports in place of the missing DLL: the entry's look-up then fails too and
  // comes back here, where the stand-in is given. The helper keeps both, so this runs once each.
  if (notification == dliFailLoadLib) return reinterpret_cast<FARPROC>(GetModuleHandleW(nullptr));
  if (notification == dliFailGetProc) return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&Unavailable));
  return nullptr;
}

}  // namespace

PfnDliHook __pfnDliFailureHook2 = OnDelayLoadFailure;
