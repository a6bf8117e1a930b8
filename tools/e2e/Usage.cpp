// usage: the resident copy's process handles, private bytes, GDI objects and USER objects
// (windows, menus, icons and cursors). Wine answers 0 to GetProcessHandleCount, GetGuiResources
// and PrivateUsage, so each is counted: handles by duplicating every handle value of the
// process, private bytes by walking its committed private memory, GDI and USER objects by a
// hook inside it (UsageHook.cpp).
#include "E2eCommands.h"
#include "UsageCounts.h"
#include "framework/OwnedHandle.h"

namespace {

using HookHandle = OwnedHandle<NullIsInvalid<HHOOK, UnhookWindowsHookEx>>;
using ViewHandle = OwnedHandle<NullIsInvalid<void*, UnmapViewOfFile>>;

// Handle values are multiples of 4, allocated from the lowest free one.
constexpr UINT_PTR HANDLE_VALUE_LIMIT = 0x40000;

unsigned long CountHandles(HANDLE process) {
  unsigned long count = 0;
  for (UINT_PTR value = 4; value < HANDLE_VALUE_LIMIT; value += 4) {
    HANDLE copy = nullptr;
    if (DuplicateHandle(process, reinterpret_cast<HANDLE>(value), GetCurrentProcess(), &copy, 0, FALSE,
                        DUPLICATE_SAME_ACCESS)) {
      ++count;
      CloseHandle(copy);
    }
  }
  return count;
}

unsigned long long CountPrivateBytes(HANDLE process) {
  unsigned long long bytes = 0;
  MEMORY_BASIC_INFORMATION region;
  const char* address = nullptr;
  while (VirtualQueryEx(process, address, &region, sizeof region) == sizeof region) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += region.RegionSize;
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    if (next <= address) break;
    address = next;
  }
  return bytes;
}

bool CountInside(HWND resident, UsageCounts& counts) {
  wchar_t name[64];
  UsageSectionName(GetCurrentProcessId(), name);
  KernelHandle section(
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof counts, name));
  if (!section) return false;
  ViewHandle view(MapViewOfFile(section.get(), FILE_MAP_WRITE, 0, 0, sizeof counts));
  if (!view) return false;

  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  wchar_t* lastSlash = wcsrchr(path, L'\\');
  if (lastSlash == nullptr) return false;
  *lastSlash = L'\0';
  lstrcatW(path, L"\\lexidart_usage_hook.dll");
  const ModuleHandle module(LoadLibraryW(path));
  if (!module) return false;
  const auto procedure =
      reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(GetProcAddress(module.get(), "UsageHook")));
  const HookHandle hook(SetWindowsHookExW(WH_CALLWNDPROC, procedure, module.get(),
                                          GetWindowThreadProcessId(resident, nullptr)));
  if (procedure == nullptr || !hook) return false;
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(resident, RegisterWindowMessageW(USAGE_PROBE_MESSAGE), GetCurrentProcessId(), 0,
                      SMTO_NORMAL, 60000, &answer);
  counts = *static_cast<const UsageCounts*>(view.get());
  return counts.filled == 1;
}

}  // namespace

int CommandUsage(const Arguments& args) {
  if (!args.empty()) return 2;
  const HWND resident = WaitForResident(5000);
  if (resident == nullptr) return 1;
  KernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_DUP_HANDLE, FALSE,
                                   WindowProcessId(resident)));
  if (!process) return 1;
  // Counted from outside first, before the hook's module is loaded into the process.
  PrintLine(L"handles", std::to_wstring(CountHandles(process.get())));
  PrintLine(L"private", std::to_wstring(CountPrivateBytes(process.get())));
  UsageCounts counts = {};
  if (!CountInside(resident, counts)) {
    PrintLine(L"error", L"the usage hook did not report");
    return 1;
  }
  PrintLine(L"gdi", std::to_wstring(counts.gdiObjects));
  PrintLine(L"user", std::to_wstring(counts.windows + counts.menus + counts.icons));
  PrintLine(L"user_parts", std::to_wstring(counts.windows) + L" windows, " + std::to_wstring(counts.menus) +
                               L" menus, " + std::to_wstring(counts.icons) + L" icons");
  return 0;
}
