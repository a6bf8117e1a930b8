/*
 * Forwards the two common-controls calls through one run-time binding of comctl32.dll, answering
 * FALSE whenever the entry point cannot be found.
 */
#include "framework/CommonControls.h"

#include "framework/RunTimeLibrary.h"

namespace {

RunTimeLibrary commonControls(L"comctl32.dll");

}  // namespace

BOOL InitCommonControlsAtRunTime(const INITCOMMONCONTROLSEX* controls) noexcept {
  const auto function =
      commonControls.EntryPoint<BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*)>("InitCommonControlsEx");
  // Short-circuit evaluation means a missing entry point is never called.
  return function != nullptr && function(controls);
}

BOOL TrackMouseEventAtRunTime(TRACKMOUSEEVENT* record) noexcept {
  const auto function = commonControls.EntryPoint<BOOL(WINAPI*)(TRACKMOUSEEVENT*)>("_TrackMouseEvent");
  return function != nullptr && function(record);
}
