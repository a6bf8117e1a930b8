/*
 * Runs modal dialogs on the object's thunk. RunModalDialog pushes the object as a creation record,
 * and FirstDialogMessage claims it on the dialog's first message and replaces the dialog procedure
 * with the thunk. From then on, InstanceDialogProc routes every message through the object's map
 * and turns the map's result into the dialog manager's conventions.
 */
#include "framework/DialogBase.h"

#include "framework/CreationList.h"

namespace {

// The dialog manager takes these messages' results from the procedure's return value; for all
// others it reads DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message) {
  switch (message) {
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_COMPAREITEM:
    case WM_INITDIALOG:
      return true;
    default:
      // WM_CTLCOLORMSGBOX through WM_CTLCOLORSTATIC are consecutive message numbers, so one range
      // test covers every control-colour message.
      return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
  }
}

// As for a window without an object (WindowBase.cpp); with no procedure the dialog manager
// does all the processing.
INT_PTR WithoutObject(HWND window) {
  // With DWLP_DLGPROC cleared, later messages never reach FirstDialogMessage, so no further record
  // is taken for this dialog.
  SetWindowLongPtrW(window, DWLP_DLGPROC, 0);
  return FALSE;
}

}  // namespace

const void* DialogBase::InstanceProcedure() { return reinterpret_cast<const void*>(InstanceDialogProc); }

INT_PTR DialogBase::RunModalDialog(HWND parent, WORD templateId) {
  PushCreationRecord(&ModuleState::window, &creation, static_cast<DialogBase*>(this));
  const INT_PTR result = DialogBoxParamW(ModuleState::image.resourceInstance, MAKEINTRESOURCEW(templateId),
                                         parent, FirstDialogMessage, 0);
  // A template that was not found leaves the record unclaimed.
  ForgetCreationRecord(&ModuleState::window, &creation);
  return result;
}

INT_PTR CALLBACK DialogBase::FirstDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* object = static_cast<DialogBase*>(TakeCreationRecord(&ModuleState::window));
  if (object == nullptr) return WithoutObject(window);
  object->windowHandle = window;
  const void* procedure = nullptr;
  try {
    procedure = object->InstanceProcedure();
  } catch (...) {
    object->windowHandle = nullptr;
    return WithoutObject(window);
  }
  object->thunk.Init(procedure, object);
  const auto thunkProcedure = reinterpret_cast<DLGPROC>(const_cast<void*>(object->thunk.Code()));
  SetWindowLongPtrW(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(thunkProcedure));
  // The message that triggered the claim is routed through the thunk as well, so the object also
  // sees it.
  return thunkProcedure(window, message, wParam, lParam);
}

INT_PTR CALLBACK DialogBase::InstanceDialogProc(HWND objectInPlace, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  auto* self = reinterpret_cast<DialogBase*>(objectInPlace);
  LRESULT result = 0;
  INT_PTR answer = FALSE;
  if (self->Route(message, wParam, lParam, result)) {
    if (ReturnsResultDirectly(message)) {
      answer = result;
    } else {
      // Other results go through DWLP_MSGRESULT, and TRUE tells the dialog manager the message was
      // processed.
      SetWindowLongPtrW(self->windowHandle, DWLP_MSGRESULT, result);
      answer = TRUE;
    }
  } else if (message == WM_NCDESTROY) {
    // An unhandled WM_NCDESTROY still marks the end, so Finish runs even when the map ignores it.
    self->stateFlags |= DESTROYED_BIT;
  }
  if (self->IsLastMessageDone()) self->Finish();
  return answer;
}
