#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ClientSnapshot.h"
#include "TooltipTools.h"
#include "WindowText.h"
#include "about/AboutDialog.h"
#include "framework/OwnedHandle.h"

namespace {

constexpr WCHAR CAPTION[] = L"Lexidart 1.1";

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  WCHAR name[8] = {};
  GetClassNameW(window, name, ARRAYSIZE(name));
  if (lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Runs the box and calls `inspect` from inside its modal loop, once the box is up. The box runs
// on a thread of its own, which starts with no active window, focus or input that earlier tests
// left behind. A box still open a minute later, far beyond any load, is a failure and is closed,
// so that a test never hangs; nothing the inspection raises crosses the timer's caller.
class AboutBoxRun {
 public:
  explicit AboutBoxRun(std::function<void(HWND)> inspection) : inspect(std::move(inspection)) {
    current = this;
    commands.clear();
  }
  ~AboutBoxRun() { current = nullptr; }
  AboutBoxRun(const AboutBoxRun&) = delete;
  AboutBoxRun& operator=(const AboutBoxRun&) = delete;

  INT_PTR Run() {
    INT_PTR result = 0;
    std::thread([this, &result] {
      const HookHandle hook(SetWindowsHookExW(WH_CALLWNDPROC, RecordCommand, nullptr, GetCurrentThreadId()));
      start = GetTickCount64();
      const UINT_PTR timer = SetTimer(nullptr, 0, 20, OnTimer);
      result = RunAboutBox();
      KillTimer(nullptr, timer);
    }).join();
    return result;
  }

  // WM_COMMAND messages that reached the box.
  static std::vector<CWPSTRUCT> commands;
  bool inspected = false;

 private:
  static constexpr ULONGLONG kHangMs = 60000;

  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) noexcept {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&box));
    if (box == nullptr || current == nullptr) return;
    try {
      if (GetTickCount64() - current->start > kHangMs) {
        ADD_FAILURE() << "the box was still open after " << kHangMs << " ms";
        EndDialog(box, -1);
        return;
      }
      if (current->inspected || TextOf(box) != CAPTION) return;
      current->inspected = true;
      current->inspect(box);
    } catch (...) {
      ADD_FAILURE() << "the inspection raised an exception";
    }
    // A failed assertion returns early: the box must still close.
    if (::testing::Test::HasFailure() && IsWindow(box)) EndDialog(box, -1);
  }
  static LRESULT CALLBACK RecordCommand(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_COMMAND && TextOf(sent->hwnd) == CAPTION) {
      commands.push_back(*sent);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static AboutBoxRun* current;
  std::function<void(HWND)> inspect;
  ULONGLONG start = 0;
};

std::vector<CWPSTRUCT> AboutBoxRun::commands;
AboutBoxRun* AboutBoxRun::current = nullptr;

void Press(HWND box, WPARAM key) { PostMessageW(GetFocus() ? GetFocus() : box, WM_KEYDOWN, key, 0); }

struct TooltipSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK FindTooltip(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TooltipSearch*>(data);
  WCHAR name[32] = {};
  GetClassNameW(window, name, ARRAYSIZE(name));
  if (lstrcmpiW(name, TOOLTIPS_CLASSW) != 0 || GetWindow(window, GW_OWNER) != search->owner) return TRUE;
  search->found = window;
  return FALSE;
}

// The link's tooltip, owned by the box since its parent is a child window.
HWND LinkTooltip(HWND box) {
  TooltipSearch search = {box, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindTooltip, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Opened with no active window: unowned and centred in the work area, the focus on the close
// button and staying there on Tab, the maker's name a command link whose tooltip tools are none,
// the home page and the welcome.
TEST(AboutDialog, OpensCentredWithTheLinkSetUp) {
  AboutBoxRun run([](HWND box) {
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
    RECT area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT r;
    GetWindowRect(box, &r);
    EXPECT_EQ(r.left, (area.left + area.right) / 2 - (r.right - r.left) / 2);
    EXPECT_EQ(r.top, (area.top + area.bottom) / 2 - (r.bottom - r.top) / 2);
    EXPECT_EQ(GetFocus(), GetDlgItem(box, IDOK));
    // What Tab does: the close button is the only stop.
    SendMessageW(box, WM_NEXTDLGCTL, 0, FALSE);
    EXPECT_EQ(GetFocus(), GetDlgItem(box, IDOK));

    const HWND link = GetDlgItem(box, IDC_MAKER_LINK);
    EXPECT_EQ(SendMessageW(link, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS);
    const HWND tooltip = LinkTooltip(box);
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(
        TextsOf(TooltipTools(tooltip)),
        (std::vector<std::wstring>{L"", L"https://vantorel.example/lexidart", L"欢迎访问我们的网站！"}));
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(run.Run(), IDCANCEL);
}

// Clicking the name moves the focus to it and tells the box, which does nothing: the box stays
// open, nothing turns visited, and Enter then still closes it with the close button's id.
TEST(AboutDialog, ClickingTheNameOnlyTellsTheBox) {
  AboutBoxRun run([](HWND box) {
    const HWND link = GetDlgItem(box, IDC_MAKER_LINK);
    const RECT name = TooltipTools(LinkTooltip(box)).at(0).info.rect;
    ASSERT_FALSE(IsRectEmpty(&name));
    RECT client;
    GetClientRect(link, &client);
    EXPECT_EQ(name.top, 0);
    EXPECT_EQ(name.right - name.left < client.right / 2, true);

    const LPARAM centre = MAKELPARAM((name.left + name.right) / 2, (name.top + name.bottom) / 2);
    SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    EXPECT_EQ(GetFocus(), link);
    SendMessageW(link, WM_LBUTTONUP, 0, centre);
    SendMessageW(link, WM_CHAR, VK_SPACE, 0);
    ASSERT_EQ(AboutBoxRun::commands.size(), 2u);
    for (const CWPSTRUCT& sent : AboutBoxRun::commands) {
      EXPECT_EQ(sent.wParam, MAKEWPARAM(IDC_MAKER_LINK, 0));
      EXPECT_EQ(sent.lParam, reinterpret_cast<LPARAM>(link));
    }
    EXPECT_TRUE(IsWindow(box));
    // Underlined in the unvisited colour, the text before it in the dialog's text colour.
    // The focus rectangle now dots the edges of the name's rectangle.
    const ClientSnapshot shot(link);
    const RECT inside = {name.left + 1, name.top + 1, name.right - 1, name.bottom - 1};
    EXPECT_GE(shot.FullRows(DEFAULT_LINK_COLOR, inside), 1);
    EXPECT_EQ(shot.Count(DEFAULT_VISITED_COLOR, client), 0);
    EXPECT_GT(shot.Count(GetSysColor(COLOR_WINDOWTEXT), {0, 0, name.left, name.bottom}), 10);
    Press(box, VK_RETURN);
  });
  EXPECT_EQ(run.Run(), IDOK);
}

TEST(AboutDialog, EnterAndEscapeClose) {
  const struct {
    WPARAM key;
    INT_PTR result;
  } cases[] = {{VK_RETURN, IDOK}, {VK_ESCAPE, IDCANCEL}};
  for (const auto& c : cases) {
    AboutBoxRun run([&c](HWND box) { Press(box, c.key); });
    EXPECT_EQ(run.Run(), c.result) << c.key;
    EXPECT_EQ(FindWindowW(L"#32770", CAPTION), nullptr);
  }
}

}  // namespace
