#include <type_traits>

#include "framework/CommandString.h"
#include "framework/FrameWindow.h"

namespace {

// Commands of the system menu, the recent-file list and the child-window list have no strings
// of their own; each range shares prompts.
UINT PromptStringId(UINT commandId) {
  if (commandId >= 0xF000 && commandId <= 0xF1EF) return PROMPT_SYSCOMMAND_BASE + ((commandId - 0xF000) >> 4);
  if (commandId >= 0xE110 && commandId <= 0xE11F) return PROMPT_RECENT_FILE;
  if (commandId >= 0xFF00 && commandId <= 0xFFFF) return PROMPT_CHILD_WINDOW;
  return commandId;
}

// A tip cut to the record's buffer must not end in half a character.
void CopyTip(WCHAR (&target)[80], const WCHAR* tip) {
  lstrcpynW(target, tip, 80);
  const int length = lstrlenW(target);
  if (length > 0 && IS_HIGH_SURROGATE(target[length - 1])) target[length - 1] = L'\0';
}

void CopyTip(char (&target)[80], const char* tip) {
  lstrcpynA(target, tip, 80);
  char* last = nullptr;
  for (char* p = target; *p != '\0'; p = CharNextA(p)) last = p;
  if (last != nullptr && IsDBCSLeadByte(static_cast<BYTE>(*last)) && last[1] == '\0') *last = '\0';
}

template <typename Info>
LRESULT SupplyTip(WPARAM toolId, Info* info) {
  using Char = typename std::remove_reference<decltype(info->szText[0])>::type;
  info->szText[0] = 0;
  // A tool that is a window has no command string.
  if (toolId == 0 || (info->uFlags & TTF_IDISHWND) != 0) return 0;
  Char text[256] = {};
  const int count = LoadCommandString(static_cast<UINT>(toolId), text, 256);
  if (count > 0) {
    if (const Char* tip = FindTip(text, count)) CopyTip(info->szText, tip);
    // The tooltip keeps the text, even an empty one, and stops asking for it.
    info->uFlags |= TTF_DI_SETITEM;
  }
  return 0;
}

}  // namespace

LRESULT FrameWindow::ShowMenuPrompt(WPARAM wParam, LPARAM lParam) {
  // The prompt only accompanies the selection: default menu processing must still see it.
  if (currentMessage != nullptr) currentMessage->handled = FALSE;
  if (statusBarWindow == nullptr) return 1;
  const UINT flags = HIWORD(wParam);
  if (flags == 0xFFFF && lParam == 0) {
    // The menu has closed: the bar shows its own parts again.
    SendMessageW(statusBarWindow, SB_SIMPLE, FALSE, 0);
    return 1;
  }
  WCHAR prompt[256] = {};
  if ((flags & MF_POPUP) == 0) {
    const int count = LoadCommandString(PromptStringId(LOWORD(wParam)), prompt, 256);
    if (WCHAR* tip = FindTip(prompt, count)) tip[-1] = L'\0';
  }
  SendMessageW(statusBarWindow, SB_SIMPLE, TRUE, 0);
  SendMessageW(statusBarWindow, SB_SETTEXTW, SB_SIMPLEID | SBT_NOBORDERS, reinterpret_cast<LPARAM>(prompt));
  return 1;
}

LRESULT FrameWindow::SupplyToolTipText(WPARAM toolId, NMTTDISPINFOA* info) { return SupplyTip(toolId, info); }

LRESULT FrameWindow::SupplyToolTipText(WPARAM toolId, NMTTDISPINFOW* info) { return SupplyTip(toolId, info); }
