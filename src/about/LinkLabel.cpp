/*
 * Turns an attached control into a drawn hyperlink, routing its messages through a table of
 * message ranges to handlers. InitialiseLink decides whether the control is painted here, derives
 * the fonts, creates the tooltip, takes the window text as label when none was set and measures
 * linkRect, the rectangle that painting, the tooltip tool and hit testing all share. The label and
 * target are owned copies, and a new label re-measures the link.
 */
#include "about/LinkLabel.h"

#include <commctrl.h>

#include <new>

#include "about/LinkColours.h"

namespace {

constexpr UINT MEASURE_FLAGS = DT_CALCRECT | DT_WORDBREAK;
// The tooltip sees every client-area mouse message, up to the extra buttons' double click.
constexpr UINT LAST_CLIENT_MOUSE_MESSAGE = 0x020D;

std::unique_ptr<WCHAR[]> CopyText(const WCHAR* text) {
  std::unique_ptr<WCHAR[]> copy(new (std::nothrow) WCHAR[lstrlenW(text) + 1]);
  if (copy) lstrcpyW(copy.get(), text);
  return copy;
}

// Static types that draw a picture, a rectangle or a frame, or that the parent draws: the
// control keeps painting itself and its whole client area is the link.
bool DrawsItself(LONG style) {
  // The static's type sits in the low bits of its style and is a number, not a set of flags, so
  // ranges are compared rather than bits tested.
  const LONG type = style & 0xFF;
  return (type >= SS_ICON && type <= SS_WHITEFRAME) || (type >= SS_OWNERDRAW && type <= SS_ENHMETAFILE);
}

class PaintScope {
 public:
  explicit PaintScope(HWND window) : owner(window) { BeginPaint(owner, &paint); }
  ~PaintScope() { EndPaint(owner, &paint); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return paint.hdc; }

 private:
  HWND owner;
  PAINTSTRUCT paint = {};
};

}  // namespace

// Rows are searched in order and a message may match several; the mouse range comes first and
// leaves its message unhandled, so WM_MOUSEMOVE and the button messages still reach their own rows
// after the tooltip relay.
const LinkLabel::MapEntry LinkLabel::messageMap[] = {
    {WM_CREATE, WM_CREATE, &LinkLabel::OnCreate},
    {WM_DESTROY, WM_DESTROY, &LinkLabel::OnDestroy},
    {WM_MOUSEFIRST, LAST_CLIENT_MOUSE_MESSAGE, &LinkLabel::OnMouseMessage},
    {WM_ERASEBKGND, WM_ERASEBKGND, &LinkLabel::OnEraseBackground},
    {WM_PAINT, WM_PAINT, &LinkLabel::OnPaint},
    {WM_PRINTCLIENT, WM_PRINTCLIENT, &LinkLabel::OnPaint},
    {WM_SETFOCUS, WM_SETFOCUS, &LinkLabel::OnFocusChange},
    {WM_KILLFOCUS, WM_KILLFOCUS, &LinkLabel::OnFocusChange},
    {WM_MOUSEMOVE, WM_MOUSEMOVE, &LinkLabel::OnMouseMove},
    {WM_MOUSELEAVE, WM_MOUSELEAVE, &LinkLabel::OnMouseLeave},
    {WM_LBUTTONDOWN, WM_LBUTTONDOWN, &LinkLabel::OnLeftButtonDown},
    {WM_LBUTTONUP, WM_LBUTTONUP, &LinkLabel::OnLeftButtonUp},
    {WM_CHAR, WM_CHAR, &LinkLabel::OnChar},
    {WM_GETDLGCODE, WM_GETDLGCODE, &LinkLabel::OnGetDialogCode},
    {WM_SETCURSOR, WM_SETCURSOR, &LinkLabel::OnSetCursor},
    {WM_ENABLE, WM_ENABLE, &LinkLabel::OnEnable},
    {WM_GETFONT, WM_GETFONT, &LinkLabel::OnGetFont},
    {WM_SETFONT, WM_SETFONT, &LinkLabel::OnSetFont},
    {WM_UPDATEUISTATE, WM_UPDATEUISTATE, &LinkLabel::OnUpdateUiState},
};

LinkLabel::LinkLabel(DWORD style) : linkStyle(style) {}

LinkLabel::~LinkLabel() {
  // The dialog manager may have destroyed the tooltip with its owner already.
  if (!IsWindow(tooltip.get())) tooltip.release();
}

BOOL LinkLabel::RouteMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                             DWORD mapId) noexcept {
  if (mapId != 0) return FALSE;
  // The first handler that leaves handled TRUE decides the result; when none does, FALSE sends the
  // message on to the control's original processing.
  for (const MapEntry& entry : messageMap) {
    if (message < entry.first || message > entry.last) continue;
    BOOL handled = TRUE;
    const LRESULT value = (this->*entry.handler)(message, wParam, lParam, handled);
    if (handled) {
      result = value;
      return TRUE;
    }
  }
  return FALSE;
}

void LinkLabel::InitialiseLink() {
  // The static's type is checked first because it decides paintsLabel, which the font, measure and
  // colour steps below depend on.
  AdjustStaticControl();
  linkCursor = LoadCursorW(nullptr, IDC_HAND);
  if (paintsLabel) DeriveFonts();
  // The tooltip must exist before the target is set or the tool registered below, since both send
  // it messages.
  tooltip.reset(CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, windowHandle, nullptr, ModuleState::image.instanceHandle,
                                nullptr));
  // Without a label the control's own window text becomes it: up to 127 characters fit the stack
  // buffer, while a text of 200 takes a heap buffer of 201; a failed allocation leaves the label
  // empty.
  if (!label) {
    const int length = GetWindowTextLengthW(windowHandle);
    if (length > 0) {
      WCHAR local[128];
      std::unique_ptr<WCHAR[]> large;
      WCHAR* buffer = local;
      if (length >= static_cast<int>(ARRAYSIZE(local))) {
        large.reset(new (std::nothrow) WCHAR[length + 1]);
        buffer = large.get();
      }
      if (buffer != nullptr && GetWindowTextW(windowHandle, buffer, length + 1) != 0) SetLabelText(buffer);
    }
  }
  MeasureLink();
  // With no target and no command style, the label is copied in as the target, and SetTargetText
  // registers the tool itself when the tooltip was created.
  if (!target && (linkStyle & LLS_COMMAND) == 0) {
    // With nothing else to open, the label itself, markup and all, is the target and the tip.
    if (label) SetTargetText(label.get());
  } else {
    RegisterTooltipTool();
  }
  if (paintsLabel) ReadLinkColours(linkColor, visitedColor);
}

void LinkLabel::AdjustStaticControl() {
  WCHAR className[8];
  if (GetClassNameW(windowHandle, className, ARRAYSIZE(className)) == 0) return;
  if (lstrcmpiW(className, L"static") != 0) return;
  // Without SS_NOTIFY a static lets mouse input through to its parent.
  const LONG style = GetWindowLongW(windowHandle, GWL_STYLE);
  if ((style | SS_NOTIFY) != style) SetWindowLongW(windowHandle, GWL_STYLE, style | SS_NOTIFY);
  if (DrawsItself(GetWindowLongW(windowHandle, GWL_STYLE))) paintsLabel = false;
}

void LinkLabel::DeriveFonts() {
  normalFont = reinterpret_cast<HFONT>(SendMessageW(GetParent(windowHandle), WM_GETFONT, 0, 0));
  if (normalFont == nullptr) normalFont = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  // A link font already derived is kept, so a second call changes only the normal font.
  if (normalFont == nullptr || linkFont) return;
  LOGFONTW logfont = {};
  GetObjectW(normalFont, sizeof(logfont), &logfont);
  // Bold needs both bits: style 0x30 gives a bold link, while 0x20 or 0x10 alone falls through to
  // underlining unless LLS_NO_UNDERLINE is set, when the link font copies the normal one.
  if ((linkStyle & LLS_MARKUP_BOLD) == LLS_MARKUP_BOLD) {
    logfont.lfWeight = FW_BOLD;
  } else if ((linkStyle & LLS_NO_UNDERLINE) == 0) {
    logfont.lfUnderline = TRUE;
  }
  linkFont.reset(CreateFontIndirectW(&logfont));
}

// Every registration adds a tool; earlier ones for the same window and id stay as they were.
void LinkLabel::RegisterTooltipTool() {
  SendMessageW(tooltip.get(), TTM_ACTIVATE, TRUE, 0);
  TOOLINFOW tool = {};
  tool.cbSize = sizeof(tool);
  tool.uFlags = 0;
  tool.hwnd = windowHandle;
  // With uFlags 0, uId is an id of our choosing and rect, a copy of linkRect as measured now, is
  // the area inside the control where the tip shows.
  tool.uId = 1;
  tool.rect = linkRect;
  tool.hinst = ModuleState::image.resourceInstance;
  tool.lpszText = target.get();
  tool.lParam = 0;
  tool.lpReserved = nullptr;
  SendMessageW(tooltip.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

bool LinkLabel::SetLabelText(const WCHAR* text) {
  label = CopyText(text);
  if (!label) return false;
  MeasureLink();
  if (windowHandle != nullptr) SetWindowTextW(windowHandle, label.get());
  return true;
}

bool LinkLabel::SetTargetText(const WCHAR* text) {
  target = CopyText(text);
  if (!target) return false;
  // A label takes precedence in measuring, so the target changes linkRect only when there is no
  // label.
  if (!label) MeasureLink();
  if (IsWindow(tooltip.get())) RegisterTooltipTool();
  return true;
}

const WCHAR* LinkLabel::LabelOrTarget() const { return label ? label.get() : target.get(); }

MarkupParts LinkLabel::SplitMarkup() const { return ::SplitMarkup(LabelOrTarget()); }

UINT LinkLabel::Alignment() const {
  const LONG style = GetWindowLongW(windowHandle, GWL_STYLE);
  if (style & SS_CENTER) return DT_CENTER;
  if (style & SS_RIGHT) return DT_RIGHT;
  return DT_LEFT;
}

bool LinkLabel::MeasureLink() {
  if (!IsWindow(windowHandle) || LabelOrTarget() == nullptr) return false;
  const WindowDc dc(windowHandle);
  RECT client;
  GetClientRect(windowHandle, &client);
  linkRect = client;
  if (!paintsLabel) return true;

  // With markup, the before part is measured in the normal font to find its right edge, and the
  // link part is measured from there on the client's top line: a before part 40 pixels wide puts
  // the link's left edge at 40.
  if (linkStyle & LLS_MARKUP) {
    const MarkupParts parts = SplitMarkup();
    const HGDIOBJ previous = SelectObject(dc.get(), normalFont);
    RECT beforeRect = client;
    if (parts.before.text != nullptr) {
      DrawTextW(dc.get(), parts.before.text, parts.before.length, &beforeRect, MEASURE_FLAGS);
    }
    // Measured in the link font even when it is shown only on hover, so the link never moves.
    SelectObject(dc.get(), linkFont.get());
    RECT linkPart = client;
    if (parts.before.text != nullptr) linkPart.left = beforeRect.right;
    DrawTextW(dc.get(), parts.link.text, parts.link.length, &linkPart, MEASURE_FLAGS);
    SelectObject(dc.get(), previous);
    linkRect = linkPart;
    return true;
  }

  HGDIOBJ previous = nullptr;
  if (linkFont) previous = SelectObject(dc.get(), linkFont.get());
  const UINT alignment = Alignment();
  DrawTextW(dc.get(), LabelOrTarget(), -1, &linkRect, alignment | MEASURE_FLAGS);
  if (linkFont) SelectObject(dc.get(), previous);
  // DT_CALCRECT returns the text's extent from the client's left edge, so in a client 200 wide a
  // text 80 wide moves by 60 to 60..140 when centred, or by 120 to 120..200 when right-aligned.
  if (alignment == DT_CENTER) {
    OffsetRect(&linkRect, (client.right - linkRect.right) / 2, 0);
  } else if (alignment == DT_RIGHT) {
    OffsetRect(&linkRect, client.right - linkRect.right, 0);
  }
  return true;
}

COLORREF LinkLabel::CurrentLinkColor() const {
  if (!IsWindowEnabled(windowHandle)) return GetSysColor(COLOR_GRAYTEXT);
  return visited ? visitedColor : linkColor;
}

HFONT LinkLabel::LinkPartFont() const {
  if (linkFont && ((linkStyle & LLS_HOVER_UNDERLINE) == 0 || hovering)) return linkFont.get();
  return normalFont;
}

void LinkLabel::PaintLink(HDC dc) {
  const COLORREF colour = CurrentLinkColor();
  SetBkMode(dc, TRANSPARENT);
  // The markup path draws the before part from the client's top left, the link into linkRect and
  // the after part from the link's right edge on its top line, following the layout MeasureLink
  // computed.
  if (linkStyle & LLS_MARKUP) {
    const MarkupParts parts = SplitMarkup();
    RECT client;
    GetClientRect(windowHandle, &client);
    const HGDIOBJ previousFont = SelectObject(dc, normalFont);
    // The before and after parts keep the colour the parent chose while answering
    // WM_CTLCOLORSTATIC.
    if (parts.before.text != nullptr) {
      DrawTextW(dc, parts.before.text, parts.before.length, &client, DT_WORDBREAK);
    }
    // Only the link part takes the link colour; restoring the previous colour draws the after part
    // like the before part.
    const COLORREF previousColour = SetTextColor(dc, colour);
    SelectObject(dc, LinkPartFont());
    DrawTextW(dc, parts.link.text, parts.link.length, &linkRect, DT_WORDBREAK);
    SetTextColor(dc, previousColour);
    SelectObject(dc, normalFont);
    if (parts.after.text != nullptr) {
      RECT afterRect = {linkRect.right, linkRect.top, client.right, client.bottom};
      DrawTextW(dc, parts.after.text, parts.after.length, &afterRect, DT_WORDBREAK);
    }
    if (GetFocus() == windowHandle) DrawFocusRect(dc, &linkRect);
    SelectObject(dc, previousFont);
    return;
  }

  const COLORREF previousColour = SetTextColor(dc, colour);
  const HGDIOBJ previousFont = SelectObject(dc, LinkPartFont());
  if (LabelOrTarget() != nullptr) DrawTextW(dc, LabelOrTarget(), -1, &linkRect, Alignment() | DT_WORDBREAK);
  if (GetFocus() == windowHandle) DrawFocusRect(dc, &linkRect);
  SetTextColor(dc, previousColour);
  SelectObject(dc, previousFont);
}

void LinkLabel::EraseLinkBackground(HDC dc) {
  // WM_CTLCOLORSTATIC gives the parent's brush and lets the parent set the dc's text colour, which
  // PaintLink keeps outside the link, so OnPaint erases before painting; a null brush leaves the
  // background unpainted.
  const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(windowHandle), WM_CTLCOLORSTATIC,
                                                           reinterpret_cast<WPARAM>(dc),
                                                           reinterpret_cast<LPARAM>(windowHandle)));
  if (brush == nullptr) return;
  RECT client;
  GetClientRect(windowHandle, &client);
  FillRect(dc, &client, brush);
}

LRESULT LinkLabel::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  InitialiseLink();
  return 0;
}

LRESULT LinkLabel::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
  // A tooltip that is no longer a window is released first, so reset acts only on one that still
  // exists; handled is cleared so the control's own destruction still runs.
  if (!IsWindow(tooltip.get())) tooltip.release();
  tooltip.reset();
  handled = FALSE;
  return 0;
}

// The background is filled while painting, so erasing separately would only flicker.
LRESULT LinkLabel::OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }

LRESULT LinkLabel::OnPaint(UINT, WPARAM dc, LPARAM, BOOL& handled) {
  if (!paintsLabel) {
    handled = FALSE;
    return 0;
  }
  // A nonzero wParam is a dc supplied by the sender, as with WM_PRINTCLIENT, and is drawn into
  // directly; otherwise a paint cycle is begun.
  if (dc != 0) {
    EraseLinkBackground(reinterpret_cast<HDC>(dc));
    PaintLink(reinterpret_cast<HDC>(dc));
    return 0;
  }
  const PaintScope paint(windowHandle);
  EraseLinkBackground(paint.dc());
  PaintLink(paint.dc());
  return 0;
}

// The focus rectangle around the link comes and goes with the focus.
LRESULT LinkLabel::OnFocusChange(UINT, WPARAM, LPARAM, BOOL& handled) {
  if (!paintsLabel) {
    handled = FALSE;
    return 0;
  }
  InvalidateRect(windowHandle, nullptr, TRUE);
  return 0;
}

LRESULT LinkLabel::OnEnable(UINT, WPARAM, LPARAM, BOOL&) {
  InvalidateRect(windowHandle, nullptr, TRUE);
  UpdateWindow(windowHandle);
  return 0;
}

LRESULT LinkLabel::OnGetFont(UINT, WPARAM, LPARAM, BOOL&) { return reinterpret_cast<LRESULT>(normalFont); }

// Only the normal font changes: the link font stays as derived and the link is not re-measured.
LRESULT LinkLabel::OnSetFont(UINT, WPARAM font, LPARAM redraw, BOOL&) {
  normalFont = reinterpret_cast<HFONT>(font);
  if (redraw != 0) {
    InvalidateRect(windowHandle, nullptr, TRUE);
    UpdateWindow(windowHandle);
  }
  return 0;
}

// The static control would repaint its own text over the link when keyboard cues change.
LRESULT LinkLabel::OnUpdateUiState(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
