#include "app/StartUp.h"

#include <windows.h>

#include <objbase.h>

#include "app/AppIdentity.h"
#include "app/HandOff.h"
#include "app/RunApplication.h"
#include "framework/CommonControls.h"
#include "framework/ModuleState.h"

namespace {

int RunResident(HINSTANCE instance, const wchar_t* commandTail, int showFlag) noexcept {
  CoInitialize(nullptr);
  // Makes this a GUI thread before the common controls and the framework touch it.
  DefWindowProcW(nullptr, WM_NULL, 0, 0);
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_BAR_CLASSES;
  InitCommonControlsAtRunTime(&controls);
  InitModuleState(nullptr, instance, nullptr);
  const int result = RunApplication(commandTail, showFlag);
  TermModuleState();
  CoUninitialize();
  return result;
}

}  // namespace

int StartLexidart(HINSTANCE instance, const wchar_t* commandTail, int showFlag) noexcept {
  const InstanceClaim claim =
      ClaimInstance(INSTANCE_NAME, INSTANCE_NAME, HAND_OFF_PATIENCE_MS, HAND_OFF_POLL_MS);
  if (!claim.resident) {
    SendHandOff(claim.window, commandTail);
    return 0;
  }
  // The mutex is closed last, after COM has been left.
  return RunResident(instance, commandTail, showFlag);
}
