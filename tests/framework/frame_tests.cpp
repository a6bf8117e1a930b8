#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImportSlot.h"
#include "TestWindows.h"

DECLARE_IMPORT_SLOT(destroyMenuSlot, DestroyMenu, 4);

namespace {

RECT RectInFrame(HWND child) {
  RECT rect = {};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Counts the bare WM_SIZE (0, 0) with which the frame makes a bar fit itself to the frame.
class SizeRequests {
 public:
  explicit SizeRequests(HWND bar) : window(bar) {
    SetPropW(window, L"SizeRequests", this);
    previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SizeRequests::Procedure)));
  }
  // The bar outlives the test's counters: it goes with the frame in TearDown.
  ~SizeRequests() {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemovePropW(window, L"SizeRequests");
  }
  SizeRequests(const SizeRequests&) = delete;
  SizeRequests& operator=(const SizeRequests&) = delete;
  int count = 0;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<SizeRequests*>(GetPropW(window, L"SizeRequests"));
    if (message == WM_SIZE && wParam == 0 && lParam == 0) ++self->count;
    return CallWindowProcW(self->previous, window, message, wParam, lParam);
  }
  HWND window;
  WNDPROC previous = nullptr;
};

std::wstring StatusText(HWND statusBar, LRESULT* info = nullptr) {
  WCHAR text[256] = {};
  const LRESULT answer = SendMessageW(statusBar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
  if (info != nullptr) *info = answer;
  return text;
}

TEST_F(FrameTest, TitleMenuAndAcceleratorsComeFromOneResourceNumber) {
  const HWND window = CreateFrame(200, 100);
  ASSERT_NE(window, nullptr);
  WCHAR title[64] = {};
  GetWindowTextW(window, title, 64);
  EXPECT_STREQ(title, L"Frame under test");
  ASSERT_NE(GetMenu(window), nullptr);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(GetMenu(window), 0), 0), static_cast<UINT>(ID_TEST_OPEN));
  ACCEL accelerator = {};
  ASSERT_EQ(CopyAcceleratorTableW(frame.Accelerators(), &accelerator, 1), 1);
  EXPECT_EQ(accelerator.cmd, ID_TEST_OPEN);

  TestFrame bare(bareFrameClass);
  const HWND bareWindow = bare.CreateFromResource(nullptr, nullptr, WS_POPUP, 0, nullptr);
  ASSERT_NE(bareWindow, nullptr);
  EXPECT_EQ(GetWindowTextLengthW(bareWindow), 0);
  EXPECT_EQ(GetMenu(bareWindow), nullptr);
  EXPECT_EQ(bare.Accelerators(), nullptr);

  // A child's menu argument is its id: no menu is loaded for it, and it is known by its object.
  TestFrame child(testFrameClass);
  const HWND childWindow = child.CreateFromResource(bareWindow, nullptr, WS_CHILD, 0, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(childWindow, GWLP_ID), reinterpret_cast<LONG_PTR>(&child));
  DestroyWindow(bareWindow);

  TestFrame orphan(testFrameClass);
  EXPECT_EQ(orphan.CreateFromResource(reinterpret_cast<HWND>(0x1234), nullptr, WS_CHILD, 0, nullptr),
            nullptr);
  EXPECT_EQ(orphan.Accelerators(), nullptr);

  // The table is the module's: a second creation of the frame, and another frame that loaded it
  // and ended, leave it alive.
  const HACCEL first = frame.Accelerators();
  DestroyWindow(window);
  ASSERT_NE(CreateFrame(200, 100), nullptr);
  {
    TestFrame other(testFrameClass);
    DestroyWindow(other.CreateFromResource(nullptr, nullptr, WS_POPUP, 0, nullptr));
  }
  for (const HACCEL table : {first, frame.Accelerators()}) {
    EXPECT_EQ(CopyAcceleratorTableW(table, &accelerator, 1), 1);
  }
}

std::vector<HMENU> menusDestroyed;

// Read before any patch, as the loader filled the slot.
const decltype(&DestroyMenu) realDestroyMenu = destroyMenuSlot;

BOOL WINAPI RecordingDestroyMenu(HMENU menu) {
  menusDestroyed.push_back(menu);
  return realDestroyMenu(menu);
}

// A window that existed when its creation failed destroyed its menu with itself; the frame
// destroys only a menu that no window took, as when the owner does not exist.
TEST_F(FrameTest, AFailedCreationDestroysTheMenuOnce) {
  const struct {
    UINT failOn;
    HWND owner;
    size_t destroyedByFrame;
  } cases[] = {{WM_NCCREATE, nullptr, 0}, {WM_CREATE, nullptr, 0}, {0, reinterpret_cast<HWND>(0x1234), 1}};
  for (const auto& c : cases) {
    TestFrame failing(testFrameClass);
    failing.failCreationOn = c.failOn;
    menusDestroyed.clear();
    PatchImport(destroyMenuSlot, RecordingDestroyMenu);
    const HWND window = failing.CreateFromResource(c.owner, nullptr, WS_POPUP, 0, nullptr);
    PatchImport(destroyMenuSlot, realDestroyMenu);
    EXPECT_EQ(window, nullptr) << c.failOn;
    EXPECT_EQ(menusDestroyed.size(), c.destroyedByFrame) << c.failOn;
    if (c.failOn != 0) {
      EXPECT_NE(failing.menuAtFailure, nullptr) << c.failOn;
      EXPECT_FALSE(IsMenu(failing.menuAtFailure)) << c.failOn;
    }
  }
}

TEST_F(FrameTest, OnlyAMainFrameEndsTheMessageLoop) {
  const HWND parent =
      CreateWindowExW(0, L"STATIC", nullptr, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  // Neither child nor pop-up posts quit code 1; a child or a pop-up posts nothing.
  const struct {
    DWORD style;
    bool quits;
  } cases[] = {{WS_OVERLAPPEDWINDOW, true}, {WS_POPUP, false}, {WS_CHILD, false}};
  for (const auto& c : cases) {
    TestFrame destroyed(bareFrameClass);
    const HWND window =
        destroyed.CreateFromResource(c.style == WS_CHILD ? parent : nullptr, nullptr, c.style, 0, nullptr);
    ASSERT_NE(window, nullptr);
    DestroyWindow(window);
    MSG quit = {};
    EXPECT_EQ(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE, c.quits)
        << std::hex << c.style;
    if (c.quits) {
      EXPECT_EQ(quit.wParam, 1u);
    }
  }
  DestroyWindow(parent);
}

TEST_F(FrameTest, TheViewFillsTheRoomBetweenVisibleBars) {
  const HWND window = CreateFrame(400, 300);
  RECT client = {};
  GetClientRect(window, &client);
  frame.toolBarWindow = CreateChild(TOOLBARCLASSNAMEW, CCS_TOP);
  frame.statusBarWindow = CreateChild(STATUSCLASSNAMEW, 0);
  frame.viewWindow = CreateChild(L"STATIC", 0);
  SizeRequests toolBarSizes(frame.toolBarWindow), statusBarSizes(frame.statusBarWindow);

  SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  const RECT toolBar = RectInFrame(frame.toolBarWindow), statusBar = RectInFrame(frame.statusBarWindow);
  EXPECT_EQ(toolBarSizes.count, 1);
  EXPECT_EQ(statusBarSizes.count, 1);
  EXPECT_EQ(toolBar.top, 0);
  EXPECT_EQ(statusBar.bottom, client.bottom);
  ASSERT_LT(toolBar.top, toolBar.bottom);
  ASSERT_LT(statusBar.top, statusBar.bottom);
  const RECT view = RectInFrame(frame.viewWindow);
  EXPECT_EQ(view.left, 0);
  EXPECT_EQ(view.top, toolBar.bottom);
  EXPECT_EQ(view.right, client.right);
  EXPECT_EQ(view.bottom, statusBar.top);

  // Minimising moves nothing; RBN_AUTOSIZE places the view again without resizing the bars.
  SetWindowPos(frame.viewWindow, nullptr, 1, 1, 2, 2, SWP_NOZORDER);
  SendMessageW(window, WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_EQ(RectInFrame(frame.viewWindow).bottom, 3);
  NMHDR autoSize = {frame.toolBarWindow, 0, RBN_AUTOSIZE};
  EXPECT_EQ(SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&autoSize)), 0);
  EXPECT_EQ(RectInFrame(frame.viewWindow).bottom, statusBar.top);
  EXPECT_EQ(toolBarSizes.count, 1);

  // A hidden bar takes no room and is not resized.
  ShowWindow(frame.statusBarWindow, SW_HIDE);
  SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  EXPECT_EQ(RectInFrame(frame.viewWindow).bottom, client.bottom);
  EXPECT_EQ(statusBarSizes.count, 1);
  EXPECT_EQ(toolBarSizes.count, 2);
}

TEST_F(FrameTest, AViewTakesTheFocusAndSparesTheBackground) {
  const HWND window = CreateFrame(200, 100);
  // Handled only when a view covers the client area; a WM_NOTIFY without its record is nobody's.
  const struct {
    UINT message;
    bool withView;
    BOOL handled;
  } cases[] = {{WM_ERASEBKGND, true, TRUE}, {WM_ERASEBKGND, false, FALSE}, {WM_MENUSELECT, true, FALSE},
               {WM_SETFOCUS, true, FALSE},  {WM_SIZE, true, FALSE},        {WM_NOTIFY, true, FALSE}};
  const HWND view = CreateChild(L"STATIC", 0);
  for (const auto& c : cases) {
    frame.viewWindow = c.withView ? view : nullptr;
    LRESULT result = -1;
    EXPECT_EQ(frame.HandleFrameMessage(window, c.message, 0, 0, result, 0), c.handled) << c.message;
    if (c.handled) {
      EXPECT_EQ(result, 1);
    }
  }
  frame.viewWindow = view;
  // A derived map chains to both frame maps with its own map id: each answers only to id 0, even
  // a message it handles there.
  NMHDR autoSize = {nullptr, 0, RBN_AUTOSIZE};
  for (const DWORD mapId : {0u, 1u}) {
    LRESULT result = -1;
    EXPECT_EQ(
        frame.HandleFrameMessage(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&autoSize), result, mapId),
        mapId == 0);
    EXPECT_EQ(frame.HandleFrameBaseMessage(window, WM_ERASEBKGND, 0, 0, result, mapId), mapId == 0);
  }
  SetFocus(window);
  EXPECT_EQ(GetFocus(), view);
}

TEST_F(FrameTest, MenuPromptsReachTheStatusBar) {
  const HWND window = CreateFrame(300, 100);
  frame.statusBarWindow = CreateChild(STATUSCLASSNAMEW, 0);
  const LPARAM menu = reinterpret_cast<LPARAM>(GetMenu(window));
  // Own prompts cut at the line feed; the shared prompts of system, recent-file and child-window
  // commands at both ends of their ranges; nothing for pop-ups and commands without strings.
  const struct {
    UINT id;
    UINT flags;
    LPCWSTR prompt;
  } cases[] = {{ID_TEST_OPEN, MF_STRING, L"Open a document"},
               {ID_TEST_SAVE, MF_STRING, L"Save the document"},
               {ID_TEST_OPEN, MF_POPUP, L""},
               {0xF010, MF_STRING, L"Restore prompt"},
               {ID_TEST_SAVE, MF_STRING, L"Save the document"},
               {ID_TEST_MISSING, MF_STRING, L""},
               {0xF1EF, MF_STRING, L"Last system prompt"},
               {0xF1F0, MF_STRING, L"After the system commands"},
               {0xE110, MF_STRING, L"Recent file prompt"},
               {0xE11F, MF_STRING, L"Recent file prompt"},
               {0xE120, MF_STRING, L"After the recent files"},
               {0xFEFF, MF_STRING, L"Before the child windows"},
               {0xFF05, MF_STRING, L"Child window prompt"}};
  for (const auto& c : cases) {
    SendMessageW(window, WM_MENUSELECT, MAKEWPARAM(c.id, c.flags), menu);
    EXPECT_TRUE(SendMessageW(frame.statusBarWindow, SB_ISSIMPLE, 0, 0)) << std::hex << c.id;
    LRESULT info = 0;
    EXPECT_EQ(StatusText(frame.statusBarWindow, &info), c.prompt) << std::hex << c.id;
    EXPECT_EQ(HIWORD(info) & SBT_NOBORDERS, SBT_NOBORDERS);
  }
  SendMessageW(window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_FALSE(SendMessageW(frame.statusBarWindow, SB_ISSIMPLE, 0, 0));
}

template <typename Info, typename Char>
void ExpectTip(HWND window, UINT code, UINT id, UINT flags, const Char* tip, bool keeps) {
  Info info = {};
  info.hdr = {window, id, code};
  info.uFlags = flags;
  info.szText[0] = 'x';
  SendMessageW(window, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(std::basic_string<Char>(info.szText), tip) << id;
  EXPECT_EQ((info.uFlags & TTF_DI_SETITEM) != 0, keeps) << id;
}

TEST_F(FrameTest, TooltipsGetTheTipCutTo79Characters) {
  const HWND window = CreateFrame(200, 100);
  const std::string digits =
      "0123456789012345678901234567890123456789012345678901234567890123456789012345678";
  // The tip after the line feed; no line feed gives an empty tip that is kept all the same;
  // window tools, tool 0 and missing strings get nothing.
  const struct {
    UINT id;
    UINT flags;
    std::string tip;
    bool keeps;
  } cases[] = {{ID_TEST_OPEN, 0, "Open", true},
               {ID_TEST_LONG_TIP, 0, digits, true},
               {ID_TEST_SAVE, 0, "", true},
               {ID_TEST_OPEN, TTF_IDISHWND, "", false},
               {0, 0, "", false},
               {ID_TEST_MISSING, 0, "", false}};
  for (const auto& c : cases) {
    ExpectTip<NMTTDISPINFOA>(window, TTN_GETDISPINFOA, c.id, c.flags, c.tip.c_str(), c.keeps);
    ExpectTip<NMTTDISPINFOW>(window, TTN_GETDISPINFOW, c.id, c.flags,
                             std::wstring(c.tip.begin(), c.tip.end()).c_str(), c.keeps);
  }
  // A cut between the two halves of a surrogate pair drops the lone half.
  ExpectTip<NMTTDISPINFOW>(window, TTN_GETDISPINFOW, ID_TEST_SPLIT_TIP, 0, std::wstring(78, L'a').c_str(),
                           true);
}

TEST_F(FrameTest, ARealTooltipAsksOnceInEitherWidth) {
  const HWND window = CreateFrame(200, 100);
  for (const bool ansi : {false, true}) {
    frame.ansiNotifications = ansi;
    frame.tipRequests = 0;
    const HWND tooltip =
        CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, window, nullptr, nullptr, nullptr);
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = window;
    tool.uId = ID_TEST_OPEN;
    tool.rect = {0, 0, 10, 10};
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ASSERT_TRUE(SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    for (int request = 0; request < 2; ++request) {
      WCHAR text[1024] = {};
      tool.lpszText = text;
      SendMessageW(tooltip, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
      EXPECT_STREQ(text, L"Open") << ansi;
    }
    EXPECT_EQ(frame.tipRequests, 1) << ansi;
    DestroyWindow(tooltip);
  }
}

}  // namespace
