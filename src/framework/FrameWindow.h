// Base of top-level frame windows. A frame is created from one resource number, which names its
// title string, menu and accelerator table. Its message handler, to which a derived window
// chains, keeps an optional tool bar or rebar at the top, a status bar at the bottom and a view
// in between; shows menu prompts in the status bar and tooltip texts from command strings; turns
// a rebar chevron into a menu of the cut-off buttons; and ends the message loop when a main
// frame (neither child nor pop-up) is destroyed.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "framework/WindowBase.h"
#include "framework/WindowClassInfo.h"

// Prompt strings shared by whole ranges of commands that have no string of their own.
constexpr UINT PROMPT_SYSCOMMAND_BASE = 0xEF00;
constexpr UINT PROMPT_CHILD_WINDOW = 0xEF1F;
constexpr UINT PROMPT_RECENT_FILE = 0xEFDA;

class FrameWindow : public WindowBase {
 public:
  // Title, menu and accelerators come from the class record's frameResourceId; a missing one is
  // not a failure. Null when the class or the window cannot be created.
  HWND CreateFromResource(HWND parent, const RECT* rect, DWORD style, DWORD exStyle, void* param);
  HACCEL Accelerators() const { return acceleratorTable; }

 protected:
  explicit FrameWindow(WindowClassInfo& classRecord);

  // The handlers a derived map chains to with its own arguments; the outer one passes what it
  // leaves to the inner one. Both answer FALSE for any map id but 0.
  BOOL HandleFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                          DWORD mapId);
  BOOL HandleFrameBaseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId);

  void LayoutFrame(BOOL resizeBars);
  // Takes the visible bars' heights off `rect`, resizing them first when asked.
  void PlaceBars(RECT& rect, BOOL resizeBars);
  // WM_MENUSELECT: always 1, and the message stays unhandled.
  LRESULT ShowMenuPrompt(WPARAM wParam, LPARAM lParam);
  LRESULT SupplyToolTipText(WPARAM toolId, NMTTDISPINFOA* info);
  LRESULT SupplyToolTipText(WPARAM toolId, NMTTDISPINFOW* info);

  HWND toolBarWindow;
  HWND statusBarWindow;
  HWND viewWindow;
  // Loaded from a resource, so the module's: freed with the program, never by a frame, since
  // the platform may hand the same table to every frame that loads it.
  HACCEL acceleratorTable;

 private:
  WindowClassInfo& classInfo;
};
