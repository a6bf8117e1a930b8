// about_probe: the About box side of the end-to-end tests, looking at the resident copy's box
// from another process. Usage:
//   inspect MS          waits for the box; prints whether it is centred, where the focus is, the
//                       note's lines and the rectangles of the maker's line
//   check-shot BMP      pixel checks on a 24-bit screenshot of the desktop with the box open
//   watch MS HOOK.DLL   prints each WM_COMMAND 1000 the box receives for the first click within MS
//                       (a global hook)
//   gone MS             the box has closed
//   settle MS           waits for the box's process to show no tooltip, then has the box paint
//                       what it has to
// Output is "key=value" lines; the exit code is 0 when every check passed, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/OwnedHandle.h"

namespace {

constexpr WCHAR CAPTION[] = L"Lexidart 1.1";
constexpr int MAKER_LINK = 1000;
constexpr COLORREF LINK_BLUE = RGB(0, 0, 255);
constexpr COLORREF VISITED_PURPLE = RGB(128, 0, 128);

using BitmapHandle = OwnedHandle<NullIsInvalid<HBITMAP, DeleteObject>>;
using MemoryDc = OwnedHandle<NullIsInvalid<HDC, DeleteDC>>;

void Print(const char* key, const std::string& value) { std::printf("%s=%s\n", key, value.c_str()); }
void Print(const char* key, long value) { std::printf("%s=%ld\n", key, value); }
std::string Rect(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::wstring TextOf(HWND window) {
  WCHAR text[512] = {};
  GetWindowTextW(window, text, ARRAYSIZE(text));
  return text;
}

HWND FindBox() { return FindWindowW(L"#32770", CAPTION); }

HWND WaitForBox(DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  HWND box = nullptr;
  while ((box = FindBox()) == nullptr && GetTickCount64() < end) Sleep(20);
  return box;
}

HWND NoteOf(HWND box) { return GetWindow(GetDlgItem(box, IDOK), GW_HWNDNEXT); }

RECT ScreenRect(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return r;
}

// Tooltips come and go with the pointer; any other new window means something was opened.
int VisibleTopLevelWindows() {
  int count = 0;
  for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    WCHAR name[32] = {};
    GetClassNameW(w, name, ARRAYSIZE(name));
    count += IsWindowVisible(w) && lstrcmpiW(name, L"tooltips_class32") != 0;
  }
  return count;
}

int Inspect(DWORD timeoutMs) {
  const HWND box = WaitForBox(timeoutMs);
  if (box == nullptr) return 1;
  bool ok = true;
  RECT area;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const RECT r = ScreenRect(box);
  const bool centred = r.left == (area.left + area.right) / 2 - (r.right - r.left) / 2 &&
                       r.top == (area.top + area.bottom) / 2 - (r.bottom - r.top) / 2;
  Print("box", Rect(r));
  Print("centred", centred ? 1 : 0);

  GUITHREADINFO thread = {};
  thread.cbSize = sizeof(thread);
  GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &thread);
  const HWND focus = thread.hwndFocus;
  const bool onClose = focus == GetDlgItem(box, IDOK) && TextOf(focus) == L"关闭";
  Print("focus", onClose ? "close" : focus == GetDlgItem(box, MAKER_LINK) ? "link" : "other");

  const std::wstring note = TextOf(NoteOf(box));
  long lines = 1;
  long empty = 0;
  for (size_t i = 0; i < note.size(); ++i) {
    if (note[i] != L'\n') continue;
    ++lines;
    empty += i + 1 == note.size() || note[i + 1] == L'\n';
  }
  Print("note_lines", lines);
  Print("note_empty", empty);
  const std::wstring maker = TextOf(GetDlgItem(box, MAKER_LINK));
  ok = ok && maker.size() > 15 && maker.compare(maker.size() - 15, 15, L"<a>VANTOREL</a>") == 0;
  Print("maker_tags", ok ? 1 : 0);
  Print("link", Rect(ScreenRect(GetDlgItem(box, MAKER_LINK))));
  Print("windows", VisibleTopLevelWindows());
  return ok ? 0 : 1;
}

// A 24-bit bottom-up or top-down BMP as ImageMagick's BMP3 writes it.
class Screenshot {
 public:
  explicit Screenshot(const WCHAR* path) {
    const FileHandle file(
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return;
    const DWORD size = GetFileSize(file.get(), nullptr);
    bytes.resize(size);
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data(), size, &read, nullptr) || read != size) return;
    if (size < 54 || bytes[0] != 'B' || bytes[1] != 'M') return;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes.data() + sizeof(BITMAPFILEHEADER));
    if (header->biBitCount != 24) return;
    offset = reinterpret_cast<const BITMAPFILEHEADER*>(bytes.data())->bfOffBits;
    width = header->biWidth;
    bottomUp = header->biHeight > 0;
    height = bottomUp ? header->biHeight : -header->biHeight;
    stride = (width * 3 + 3) & ~3;
  }
  bool Valid() const { return width > 0 && height > 0; }
  COLORREF At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
    const BYTE* p = bytes.data() + offset + (bottomUp ? height - 1 - y : y) * stride + x * 3;
    return RGB(p[2], p[1], p[0]);
  }

 private:
  std::vector<BYTE> bytes;
  DWORD offset = 0;
  int width = 0;
  int height = 0;
  int stride = 0;
  bool bottomUp = true;
};

bool Dark(COLORREF c) { return c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128; }

// The first line of the note drawn by this process in the font the substitutes select, compared
// with the screenshot mask by mask: a missing glyph (a box, or nothing) cannot match.
long GlyphMismatchPercent(const Screenshot& shot, POINT at, const WCHAR* text) {
  const MemoryDc dc(CreateCompatibleDC(nullptr));
  const int height = -MulDiv(8, GetDeviceCaps(dc.get(), LOGPIXELSY), 72);
  const FontHandle font(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                    L"WenQuanYi Micro Hei"));
  const HGDIOBJ previousFont = SelectObject(dc.get(), font.get());
  SIZE extent = {};
  GetTextExtentPoint32W(dc.get(), text, lstrlenW(text), &extent);
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), extent.cx, -extent.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const BitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const HGDIOBJ previousBitmap = SelectObject(dc.get(), bitmap.get());
  const COLORREF background = shot.At(at.x, at.y);
  const HBRUSH brush = CreateSolidBrush(background);
  RECT all = {0, 0, extent.cx, extent.cy};
  FillRect(dc.get(), &all, brush);
  DeleteObject(brush);
  SetBkMode(dc.get(), TRANSPARENT);
  SetTextColor(dc.get(), GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(dc.get(), text, -1, &all, DT_LEFT | DT_NOPREFIX | DT_SINGLELINE);
  GdiFlush();
  long ink = 0;
  long differ = 0;
  const auto* pixels = static_cast<const DWORD*>(bits);
  for (int y = 0; y < extent.cy; ++y) {
    for (int x = 0; x < extent.cx; ++x) {
      const DWORD p = pixels[y * extent.cx + x];
      const bool mine = Dark(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
      ink += mine;
      differ += mine != Dark(shot.At(at.x + x, at.y + y));
    }
  }
  SelectObject(dc.get(), previousBitmap);
  SelectObject(dc.get(), previousFont);
  return ink < 40 ? 100 : differ * 100 / ink;
}

int CheckShot(const WCHAR* path) {
  const Screenshot shot(path);
  const HWND box = FindBox();
  if (!shot.Valid() || box == nullptr) return 1;
  const RECT link = ScreenRect(GetDlgItem(box, MAKER_LINK));
  // The underline: the longest run of the link colour on any row of the maker's line.
  long best = 0, bestLeft = 0, bestRow = 0;
  for (int y = link.top; y < link.bottom; ++y) {
    for (int x = link.left, run = 0; x < link.right; ++x) {
      run = shot.At(x, y) == LINK_BLUE ? run + 1 : 0;
      if (run > best) best = run, bestLeft = x - run + 1, bestRow = y;
    }
  }
  long before = 0;
  for (int y = link.top; y < link.bottom; ++y) {
    for (int x = link.left; x < bestLeft; ++x) before += Dark(shot.At(x, y));
  }
  const RECT r = ScreenRect(box);
  long purple = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) purple += shot.At(x, y) == VISITED_PURPLE;
  }
  const RECT note = ScreenRect(NoteOf(box));
  const long mismatch = GlyphMismatchPercent(shot, {note.left, note.top}, L"使用方法：");
  // The same comparison with the characters shuffled must fail: it tells glyphs apart.
  const long shuffled = GlyphMismatchPercent(shot, {note.left, note.top}, L"法方用使：");
  Print("underline",
        std::to_string(bestLeft) + "," + std::to_string(bestLeft + best) + "," + std::to_string(bestRow));
  Print("underline_length", best);
  Print("before_ink", before);
  Print("purple", purple);
  Print("cjk_mismatch", mismatch);
  Print("cjk_shuffled_mismatch", shuffled);
  const bool ok = best >= 30 && bestLeft > link.left + 40 && before >= 30 && purple == 0 && mismatch <= 10 &&
                  shuffled >= 30;
  return ok ? 0 : 1;
}

int Watch(DWORD timeoutMs, const WCHAR* hookPath) {
  const HWND box = FindBox();
  if (box == nullptr) return 1;
  const WNDCLASSW windowClass = {0,       DefWindowProcW, 0,       0,       GetModuleHandleW(nullptr),
                                 nullptr, nullptr,        nullptr, nullptr, L"LexidartAboutProbe"};
  RegisterClassW(&windowClass);
  const OwnedWindow probe(CreateWindowExW(0, L"LexidartAboutProbe", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                          nullptr, GetModuleHandleW(nullptr), nullptr));
  const ModuleHandle module(LoadLibraryW(hookPath));
  const auto procedure = reinterpret_cast<HOOKPROC>(
      reinterpret_cast<void (*)()>(GetProcAddress(module.get(), "AboutCommandHook")));
  if (procedure == nullptr) return 1;
  const HookHandle hook(SetWindowsHookExW(WH_CALLWNDPROC, procedure, module.get(), 0));
  if (!hook) return 1;
  Print("watching", 1);
  std::fflush(stdout);
  const HWND link = GetDlgItem(box, MAKER_LINK);
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  long commands = 0;
  const auto take = [&] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message != WM_APP) continue;
      ++commands;
      Print("command", std::to_string(LOWORD(msg.wParam)) + "," + std::to_string(HIWORD(msg.wParam)) + "," +
                           (reinterpret_cast<HWND>(msg.lParam) == link ? "link" : "other"));
      std::fflush(stdout);
    }
  };
  for (ULONGLONG now = GetTickCount64(); commands == 0 && now < end; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    take();
  }
  // The box's thread answers a sent message only once it has done with the click that sent the
  // first command: every command of that click has been reported by then.
  DWORD_PTR answer = 0;
  if (commands != 0) SendMessageTimeoutW(box, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &answer);
  take();
  Print("commands", commands);
  return 0;
}

// A tooltip of the box's process: the link's, which covers the note while it shows.
bool TipShown(DWORD processId) {
  for (HWND w = FindWindowExW(nullptr, nullptr, L"tooltips_class32", nullptr); w != nullptr;
       w = FindWindowExW(nullptr, w, L"tooltips_class32", nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == processId && IsWindowVisible(w)) return true;
  }
  return false;
}

int Settle(DWORD timeoutMs) {
  const HWND box = FindBox();
  if (box == nullptr) return 1;
  DWORD processId = 0;
  GetWindowThreadProcessId(box, &processId);
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (TipShown(processId)) {
    if (GetTickCount64() > end) return 1;
    Sleep(20);
  }
  // Sends the box and its controls their WM_PAINT now, whatever the owner thread is busy with.
  return RedrawWindow(box, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN) ? 0 : 1;
}

int Gone(DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (FindBox() != nullptr) {
    if (GetTickCount64() > end) return 1;
    Sleep(20);
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  const auto number = [&](int i) { return i < argc ? std::wcstoul(argv[i], nullptr, 0) : 0ul; };
  if (command == L"inspect" && argc == 3) return Inspect(number(2));
  if (command == L"check-shot" && argc == 3) return CheckShot(argv[2]);
  if (command == L"watch" && argc == 4) return Watch(number(2), argv[3]);
  if (command == L"gone" && argc == 3) return Gone(number(2));
  if (command == L"settle" && argc == 3) return Settle(number(2));
  std::fputs("usage: about_probe inspect MS | check-shot BMP | watch MS HOOK.DLL | gone MS | settle MS\n",
             stderr);
  return 2;
}
