/* The floor: the least program that does Lexidart's measured jobs, for the benchmarks to divide
 * by. Plain C on the bare API, so that it carries no cost of a framework, a text class or a
 * C++ runtime, and built apart from the product so that it cannot inherit one. It answers to
 * the same names and numbers (mutex and window class, tray callback, hot key, posted lookup,
 * commands), so the same second copy, driver and stand-in help server serve both programs.
 * Never shipped.
 * Built a second way, with FLOOR_REQUIRED_CALLS, it also makes the calls that any implementation
 * must make, each in its cheapest form and where Lexidart makes it: the common controls
 * initialised at the resident start from comctl32.dll bound at run time, so that a second copy
 * does not load it; the main window's resources, loaded from resource number 128 of its own
 * (floor.rc): the class's large and small icon, the title string and accelerator table (neither
 * exists), the menu that becomes the window's menu, and the tray icon; the icon added with an
 * empty tip, which a second call then sets; the pump's idle peek before each wait; and the
 * manifest that selects version 6 of the common controls. Set against each other, the two
 * builds show what those calls cost. */
#include <windows.h>

#include <objbase.h>
#include <ole2.h>
#include <shellapi.h>
#ifdef FLOOR_REQUIRED_CALLS
#include <commctrl.h>
#endif

#define NAME L"Lexidart - VANTOREL"
#define MSG_TRAY_NOTIFY (WM_USER + 1000)
#define MSG_RUN_PENDING_LOOKUP 8899
#define HOTKEY_LOOKUP 1000
#define TRAY_ID 128
#define CMD_EXIT 1001
#define CMD_SEARCH 1003
#define RESOURCE_ID 128

static const CLSID CLSID_HelpServices = {
    0x854D7AC5, 0xBC3D, 0x11D0, {0xB4, 0x21, 0x00, 0xA0, 0xC9, 0x0F, 0x9D, 0xC4}};
static const IID IID_HelpSystem = {
    0x854D7AC0, 0xBC3D, 0x11D0, {0xB4, 0x21, 0x00, 0xA0, 0xC9, 0x0F, 0x9D, 0xC4}};

/* Only the first method after IUnknown's is ever called. */
typedef struct HelpSystem HelpSystem;
typedef struct {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(HelpSystem*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(HelpSystem*);
  ULONG(STDMETHODCALLTYPE* Release)(HelpSystem*);
  HRESULT(STDMETHODCALLTYPE* KeywordSearch)(HelpSystem*, LPCOLESTR, DWORD, DWORD);
} HelpSystemVtbl;
struct HelpSystem {
  const HelpSystemVtbl* lpVtbl;
};

static NOTIFYICONDATAW tray;
static wchar_t* pending;
static size_t pendingCapacity;

static void LookUp(HWND owner, const wchar_t* keyword) {
  IUnknown* object = NULL;
  HelpSystem* help = NULL;
  HRESULT hr = CoCreateInstance(&CLSID_HelpServices, NULL, CLSCTX_ALL, &IID_IUnknown, (void**)&object);
  if (SUCCEEDED(hr)) {
    hr = OleRun(object);
    if (SUCCEEDED(hr)) hr = object->lpVtbl->QueryInterface(object, &IID_HelpSystem, (void**)&help);
    object->lpVtbl->Release(object);
  }
  if (FAILED(hr) || help == NULL) {
    MessageBoxW(owner, L"Cannot register vshelp.dll", L"", MB_OK);
  } else if (FAILED(help->lpVtbl->KeywordSearch(help, keyword, 0, 0))) {
    MessageBoxW(owner, L"Lexidart could not look up the keyword.", L"Lexidart", MB_OK | MB_ICONERROR);
  }
  SetProcessWorkingSetSize(GetCurrentProcess(), (SIZE_T)-1, (SIZE_T)-1);
  if (help != NULL) help->lpVtbl->Release(help);
}

/* Keeps `units` of `text` less its double quotes, in one pass, as the pending lookup; false
 * when there is no memory for it (the old one is then dropped). */
static BOOL KeepUnquoted(const wchar_t* text, size_t units) {
  size_t i, kept = 0;
  if (units + 1 > pendingCapacity) {
    wchar_t* grown = pending == NULL
                         ? HeapAlloc(GetProcessHeap(), 0, (units + 1) * sizeof(wchar_t))
                         : HeapReAlloc(GetProcessHeap(), 0, pending, (units + 1) * sizeof(wchar_t));
    if (grown == NULL) {
      if (pending != NULL) pending[0] = 0;
      return FALSE;
    }
    pending = grown;
    pendingCapacity = units + 1;
  }
  for (i = 0; i < units; ++i) {
    if (text[i] != L'"') pending[kept++] = text[i];
  }
  pending[kept] = 0;
  return TRUE;
}

static void LookUpPending(HWND owner) {
  if (pending != NULL && pending[0] != 0) LookUp(owner, pending);
}

/* The clipboard's text is copied and the clipboard closed before the lookup; its block was
 * written by another program, so its NUL is looked for only within the block. */
static void LookUpClipboard(HWND owner) {
  HANDLE memory;
  const wchar_t* chars;
  wchar_t* copy = NULL;
  size_t length = 0;
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return;
  memory = GetClipboardData(CF_UNICODETEXT);
  chars = memory != NULL ? GlobalLock(memory) : NULL;
  if (chars != NULL) {
    size_t limit = GlobalSize(memory) / sizeof(wchar_t);
    while (length < limit && chars[length] != 0) ++length;
    copy = HeapAlloc(GetProcessHeap(), 0, (length + 1) * sizeof(wchar_t));
    if (copy != NULL) {
      CopyMemory(copy, chars, length * sizeof(wchar_t));
      copy[length] = 0;
    }
    GlobalUnlock(memory);
  }
  CloseClipboard();
  if (copy != NULL) {
    LookUp(owner, copy);
    HeapFree(GetProcessHeap(), 0, copy);
  }
}

static void ShowTrayMenu(HWND window) {
  POINT point;
  HMENU menu = CreatePopupMenu();
  if (menu == NULL) return;
  AppendMenuW(menu, MF_STRING, CMD_SEARCH, L"&Search...");
  AppendMenuW(menu, MF_STRING, CMD_EXIT, L"E&xit");
  SetMenuDefaultItem(menu, 0, TRUE);
  GetCursorPos(&point);
  SetForegroundWindow(window);
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, point.x, point.y, 0, window, NULL);
  PostMessageW(window, WM_NULL, 0, 0);
  DestroyMenu(menu);
}

static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      tray.cbSize = NOTIFYICONDATAW_V2_SIZE;
      tray.hWnd = window;
      tray.uID = TRAY_ID;
      tray.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
      tray.uCallbackMessage = MSG_TRAY_NOTIFY;
#ifdef FLOOR_REQUIRED_CALLS
      tray.hIcon = LoadIconW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(RESOURCE_ID));
      if (Shell_NotifyIconW(NIM_ADD, &tray)) {
        tray.uFlags = NIF_TIP;
        lstrcpynW(tray.szTip, L"Lexidart", ARRAYSIZE(tray.szTip));
        Shell_NotifyIconW(NIM_MODIFY, &tray);
      }
#else
      tray.hIcon = LoadImageW(NULL, (LPCWSTR)IDI_APPLICATION, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                              GetSystemMetrics(SM_CYSMICON), LR_SHARED);
      lstrcpynW(tray.szTip, L"Lexidart", ARRAYSIZE(tray.szTip));
      Shell_NotifyIconW(NIM_ADD, &tray);
#endif
      RegisterHotKey(window, HOTKEY_LOOKUP, MOD_CONTROL | MOD_SHIFT, 'A');
      return 0;
    case WM_DESTROY:
      Shell_NotifyIconW(NIM_DELETE, &tray);
      PostQuitMessage(0);
      return 0;
    case WM_COPYDATA: {
      const COPYDATASTRUCT* data = (const COPYDATASTRUCT*)lParam;
      const wchar_t* text = data != NULL ? data->lpData : NULL;
      size_t units = text != NULL ? data->cbData / sizeof(wchar_t) : 0, length = 0;
      while (length < units && text[length] != 0) ++length;
      if (KeepUnquoted(text, length)) PostMessageW(window, MSG_RUN_PENDING_LOOKUP, 0, 0);
      return 0;
    }
    case MSG_RUN_PENDING_LOOKUP:
      LookUpPending(window);
      return 0;
    case WM_HOTKEY:
      if (wParam == HOTKEY_LOOKUP) LookUpClipboard(window);
      return 0;
    case MSG_TRAY_NOTIFY:
      if (wParam == TRAY_ID && LOWORD(lParam) == WM_LBUTTONDOWN)
        PostMessageW(window, WM_COMMAND, CMD_SEARCH, 0);
      if (wParam == TRAY_ID && LOWORD(lParam) == WM_RBUTTONUP) ShowTrayMenu(window);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == CMD_SEARCH) LookUpClipboard(window);
      if (LOWORD(wParam) == CMD_EXIT) PostMessageW(window, WM_CLOSE, 0, 0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

/* A second copy hands its command-line tail, NUL included, to the resident one and ends. */
static int HandOff(const wchar_t* tail) {
  COPYDATASTRUCT record;
  HWND window = NULL;
  DWORD waited;
  for (waited = 0; window == NULL && waited <= 30000; waited += 50) {
    window = FindWindowW(NAME, NULL);
    if (window == NULL) Sleep(50);
  }
  if (window == NULL) return 0;
  record.dwData = 0;
  record.cbData = (DWORD)((lstrlenW(tail) + 1) * sizeof(wchar_t));
  record.lpData = (void*)tail;
  SendMessageW(window, WM_COPYDATA, 0, (LPARAM)&record);
  return 0;
}

#ifdef FLOOR_REQUIRED_CALLS
/* Lexidart's pump peeks once before it waits, to learn whether the queue has run dry. */
#define NextMessage(message) \
  (PeekMessageW(message, NULL, 0, 0, PM_NOREMOVE), GetMessageW(message, NULL, 0, 0) > 0)

/* The library stays loaded until the process ends, as Lexidart's does. */
static void InitCommonControlsAtRunTime(void) {
  typedef BOOL(WINAPI * InitFunction)(const INITCOMMONCONTROLSEX*);
  INITCOMMONCONTROLSEX controls;
  HMODULE library = LoadLibraryW(L"comctl32.dll");
  InitFunction init =
      library != NULL ? (InitFunction)(void (*)(void))GetProcAddress(library, "InitCommonControlsEx") : NULL;
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_BAR_CLASSES;
  if (init != NULL) init(&controls);
}

/* What Lexidart's main window takes from its resource number: the class icons when the class is
 * registered; the title, the menu and the accelerators when the window is created. */
static void LoadClassIcons(HINSTANCE instance, WNDCLASSEXW* windowClass) {
  windowClass->hIcon =
      LoadImageW(instance, MAKEINTRESOURCEW(RESOURCE_ID), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR);
  windowClass->hIconSm =
      LoadImageW(instance, MAKEINTRESOURCEW(RESOURCE_ID), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
}
static HWND CreateMainWindow(HINSTANCE instance) {
  wchar_t title[256];
  HWND window;
  title[0] = 0;
  LoadStringW(instance, RESOURCE_ID, title, ARRAYSIZE(title));
  window = CreateWindowExW(WS_EX_TRANSPARENT, NAME, title, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, NULL,
                           LoadMenuW(instance, MAKEINTRESOURCEW(RESOURCE_ID)), instance, NULL);
  if (window != NULL) LoadAcceleratorsW(instance, MAKEINTRESOURCEW(RESOURCE_ID));
  return window;
}
#else
#define NextMessage(message) (GetMessageW(message, NULL, 0, 0) > 0)
#define LoadClassIcons(instance, windowClass)
#define CreateMainWindow(instance)                                                              \
  CreateWindowExW(WS_EX_TRANSPARENT, NAME, L"Lexidart", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, \
                  CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, instance, NULL)
#endif

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR tail, int show) {
  WNDCLASSEXW windowClass;
  HANDLE mutex;
  HWND window;
  MSG message;
  (void)previous;
  (void)show;
  SetLastError(ERROR_SUCCESS);
  mutex = CreateMutexW(NULL, FALSE, NAME);
  if (mutex != NULL && GetLastError() == ERROR_ALREADY_EXISTS) {
    HandOff(tail);
    CloseHandle(mutex);
    return 0;
  }
  CoInitialize(NULL);
#ifdef FLOOR_REQUIRED_CALLS
  InitCommonControlsAtRunTime();
#endif
  ZeroMemory(&windowClass, sizeof windowClass);
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
  windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  windowClass.lpszClassName = NAME;
  LoadClassIcons(instance, &windowClass);
  RegisterClassExW(&windowClass);
  window = CreateMainWindow(instance);
  if (window != NULL) {
    ShowWindow(window, SW_MINIMIZE);
    ShowWindow(window, SW_HIDE);
    if (KeepUnquoted(tail, lstrlenW(tail))) LookUpPending(window);
    while (NextMessage(&message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  CoUninitialize();
  if (mutex != NULL) CloseHandle(mutex);
  return 0;
}
