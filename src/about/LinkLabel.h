// A static text control turned into a hyperlink. The whole text, or with markup only the part
// between "<A>" and "</A>", is drawn in the link colour and an underlined font derived from the
// parent's; over it the pointer becomes a hand and a tooltip shows the target. Activating the
// link (click, Enter or Space) opens the target with the shell, or with the command styles
// tells the parent by WM_COMMAND or WM_NOTIFY/NM_CLICK instead.
//
// The object is attached to an existing control with SubclassControl and then initialised once
// with InitialiseLink (or gets WM_CREATE). It must outlive its control.
#pragma once

#include <windows.h>

#include <memory>

#include "about/LinkMarkup.h"
#include "framework/OwnedHandle.h"
#include "framework/WindowBase.h"

constexpr DWORD LLS_NO_UNDERLINE = 0x01;
// The link font only while the pointer is over the link; the normal font otherwise.
constexpr DWORD LLS_HOVER_UNDERLINE = 0x02;
// Activation sends WM_COMMAND to the parent; the link is live even without a target.
constexpr DWORD LLS_COMMAND = 0x04;
// Activation sends WM_NOTIFY/NM_CLICK instead; the 0x08 bit alone does nothing.
constexpr DWORD LLS_NOTIFY = 0x0C;
constexpr DWORD LLS_MARKUP = 0x10;
// Markup with a bold, not underlined link; the 0x20 bit alone does nothing.
constexpr DWORD LLS_MARKUP_BOLD = 0x30;
// The tooltip is still made and its tools registered, but mouse input is not relayed to it.
constexpr DWORD LLS_NO_TOOLTIP = 0x40;

constexpr COLORREF DEFAULT_LINK_COLOR = RGB(0, 0, 255);
constexpr COLORREF DEFAULT_VISITED_COLOR = RGB(128, 0, 128);

class LinkLabel : public WindowBase {
 public:
  explicit LinkLabel(DWORD linkStyle);
  ~LinkLabel() override;

  BOOL RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                    DWORD mapId) noexcept override;

  // Once per attachment, right after SubclassControl.
  void InitialiseLink();
  // Both return false only when no memory was had for the copy; the old text is gone then.
  bool SetLabelText(const WCHAR* text);
  bool SetTargetText(const WCHAR* text);

  bool MeasureLink();
  MarkupParts SplitMarkup() const;
  void PaintLink(HDC dc);
  void EraseLinkBackground(HDC dc);
  bool ActivateLink();

  // The owner may change the style until InitialiseLink runs.
  void SetLinkStyle(DWORD style) { linkStyle = style; }
  DWORD LinkStyle() const { return linkStyle; }
  const WCHAR* Label() const { return label.get(); }
  const WCHAR* Target() const { return target.get(); }
  const RECT& LinkRect() const { return linkRect; }
  HWND Tooltip() const { return tooltip.get(); }
  HFONT LinkFont() const { return linkFont.get(); }
  HFONT NormalFont() const { return normalFont; }
  COLORREF LinkColor() const { return linkColor; }
  COLORREF VisitedColor() const { return visitedColor; }
  bool PaintsLabel() const { return paintsLabel; }
  bool Visited() const { return visited; }
  bool Hovering() const { return hovering; }

 private:
  using Handler = LRESULT (LinkLabel::*)(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  struct MapEntry {
    UINT first;
    UINT last;
    Handler handler;
  };
  static const MapEntry messageMap[];

  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnPaint(UINT, WPARAM dc, LPARAM, BOOL& handled);
  LRESULT OnFocusChange(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnEnable(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnGetFont(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnSetFont(UINT, WPARAM font, LPARAM redraw, BOOL& handled);
  LRESULT OnUpdateUiState(UINT, WPARAM, LPARAM, BOOL& handled);
  // The input side.
  LRESULT OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnMouseMove(UINT, WPARAM, LPARAM point, BOOL& handled);
  LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnLeftButtonDown(UINT, WPARAM, LPARAM point, BOOL& handled);
  LRESULT OnLeftButtonUp(UINT, WPARAM, LPARAM point, BOOL& handled);
  LRESULT OnChar(UINT, WPARAM character, LPARAM, BOOL& handled);
  LRESULT OnGetDialogCode(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled);

  void AdjustStaticControl();
  void DeriveFonts();
  void RegisterTooltipTool();
  void EndHover();
  bool IsLive() const;
  COLORREF CurrentLinkColor() const;
  HFONT LinkPartFont() const;
  const WCHAR* LabelOrTarget() const;
  UINT Alignment() const;

  std::unique_ptr<WCHAR[]> label;
  std::unique_ptr<WCHAR[]> target;
  HCURSOR linkCursor = nullptr;  // a shared system cursor
  FontHandle linkFont;
  HFONT normalFont = nullptr;  // the parent's or a stock font: borrowed
  RECT linkRect = {};
  OwnedWindow tooltip;
  COLORREF linkColor = DEFAULT_LINK_COLOR;
  COLORREF visitedColor = DEFAULT_VISITED_COLOR;
  DWORD linkStyle;
  bool paintsLabel = true;
  bool visited = false;
  bool hovering = false;
};
