// Base of the modal dialogs: the same thunk-based dispatch as WindowBase, run through a dialog
// procedure, with the platform's dialog manager doing the default processing.
#pragma once

#include <windows.h>

#include "framework/MessageTarget.h"

class DialogBase : public MessageTarget {
 public:
  DialogBase() = default;

  const void* InstanceProcedure() override;

  // Runs the dialog from the resource template until EndDialog; returns DialogBoxParamW's result.
  INT_PTR RunModalDialog(HWND parent, WORD templateId);

  static INT_PTR CALLBACK FirstDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK InstanceDialogProc(HWND objectInPlace, UINT message, WPARAM wParam, LPARAM lParam);
};
