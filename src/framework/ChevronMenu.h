// The menu that a rebar's chevron opens for a frame: one item per tool-bar button the band cuts
// off, built, tracked and destroyed within one RBN_CHEVRONPUSHED notification. A band may hold a
// command bar (a tool bar that hosts a menu); the frame talks to it through three private
// messages that an ordinary window answers with 0. Nothing here knows the frame beyond its
// window, which owns the menu and receives the chosen command.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "framework/OwnedHandle.h"

// Sent to the frame: its command bar, or 0.
constexpr UINT MSG_CMDBAR_GET_WINDOW = WM_USER + 301;
// Sent to a band's child: the command bar's menu, or 0 for an ordinary tool bar.
constexpr UINT MSG_CMDBAR_GET_MENU = WM_USER + 302;
// Sent to the command bar: track the menu of the CommandBarPopupRequest in lParam.
constexpr UINT MSG_CMDBAR_TRACK_MENU = WM_USER + 303;

struct CommandBarPopupRequest {
  DWORD size;
  HMENU menu;
  UINT flags;
  int x;
  int y;
  TPMPARAMS* params;
};

struct ChevronMenu {
  ChevronMenu(HWND frameWindow, NMREBARCHEVRON* pushed)
      : frame(frameWindow), notification(pushed), fromCommandBar(false) {}

  HWND frame;
  MenuHandle menu;
  NMREBARCHEVRON* notification;
  // The band's child answered MSG_CMDBAR_GET_MENU: the items borrow its sub-menus.
  bool fromCommandBar;
};

// False when there is nothing to show: an empty tool bar quietly, cut-off buttons that give no
// item with a beep.
bool BuildChevronMenu(ChevronMenu& state);
// Returns when the menu closes.
void ShowChevronMenu(ChevronMenu& state);
void DismissChevronMenu(ChevronMenu& state);

// Moves an anchor that lies outside every monitor into the nearest monitor's work area, along
// x only.
int ClampMenuX(int x, int y);
// Systems before Windows 2000 and Me: older menu records, no menu animation.
bool IsLegacyPlatform();
