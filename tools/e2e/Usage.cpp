// usage: the resident copy's process handles (less the settings keys that Wine's user32 opens
// once and keeps), private bytes, GDI objects and USER objects
// (windows, menus, icons and cursors). Wine answers 0 to GetProcessHandleCount, GetGuiResources
// and PrivateUsage, so each is counted: handles from the system's list of every process's
// handles, each duplicated to learn its type, private bytes by walking its committed private memory, GDI and
// USER objects by a hook inside it (UsageHook.cpp).
#include "E2eCommands.h"
#include "QueueMark.h"
#include "UsageCounts.h"
#include "framework/OwnedHandle.h"

#include <winternl.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// One entry of ntdll's list of every handle of every process (SystemExtendedHandleInformation).
struct HandleEntry {
  void* object;
  ULONG_PTR processId;
  ULONG_PTR value;
  ULONG access;
  USHORT creatorBackTraceIndex;
  USHORT objectTypeIndex;
  ULONG attributes;
  ULONG reserved;
};
struct HandleList {
  ULONG_PTR count;
  ULONG_PTR reserved;
  HandleEntry entries[1];
};
constexpr int SYSTEM_EXTENDED_HANDLE_INFORMATION = 64;
constexpr LONG STATUS_INFO_LENGTH_MISMATCH = static_cast<LONG>(0xC0000004);

// The handle values of `processId`, from one question to the server instead of one
// DuplicateHandle per possible value; false when ntdll cannot list them.
bool ListHandleValues(DWORD processId, std::vector<ULONG_PTR>& values) {
  using QuerySystem = LONG(WINAPI*)(int, void*, ULONG, ULONG*);
  static const auto query = reinterpret_cast<QuerySystem>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (query == nullptr) return false;
  std::vector<ULONG_PTR> buffer(1 << 16);
  for (;;) {
    ULONG needed = 0;
    const ULONG bytes = static_cast<ULONG>(buffer.size() * sizeof(ULONG_PTR));
    const LONG status = query(SYSTEM_EXTENDED_HANDLE_INFORMATION, buffer.data(), bytes, &needed);
    if (status == STATUS_INFO_LENGTH_MISMATCH) {
      buffer.resize(std::max<size_t>(buffer.size() * 2, needed / sizeof(ULONG_PTR) + 1024));
      continue;
    }
    if (status < 0) return false;
    const auto* list = reinterpret_cast<const HandleList*>(buffer.data());
    for (ULONG_PTR i = 0; i < list->count; ++i) {
      if (list->entries[i].processId == processId) values.push_back(list->entries[i].value);
    }
    return true;
  }
}

// The type's name of a handle of this process, through ntdll's NtQueryObject (class 2, the
// object type), so that a count that moved can be told apart by kind.
std::wstring QueryObjectText(HANDLE handle, int informationClass) {
  using QueryObject = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  static const auto query = reinterpret_cast<QueryObject>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
  // The answer starts with a UNICODE_STRING whose text follows in the same buffer.
  alignas(8) unsigned char buffer[2048] = {};
  if (query == nullptr || query(handle, informationClass, buffer, sizeof buffer, nullptr) < 0) return L"?";
  const auto* name = reinterpret_cast<const UNICODE_STRING*>(buffer);
  return std::wstring(name->Buffer, name->Length / sizeof(wchar_t));
}

std::wstring HandleType(HANDLE handle) { return QueryObjectText(handle, 2); }

// Wine's user32 opens its settings keys ("...\\Control Panel\\Mouse" and their volatile twins)
// the first time it reads one of their values, and keeps them open for good: which input reads
// which setting first depends on timing, so these keys are counted apart.
bool IsSystemSettingsKey(const std::wstring& type, const std::wstring& name) {
  return type == L"Key" && name.find(L"\\Control Panel\\") != std::wstring::npos;
}

struct HandleCounts {
  unsigned long total = 0;
  unsigned long settingsKeys = 0;
  std::wstring byType;                // "Event:3 File:2 ..."
  std::vector<std::wstring> objects;  // "Key \\REGISTRY\\...", one per key or file
};

bool CountHandles(HANDLE process, HandleCounts& counts) {
  std::vector<ULONG_PTR> values;
  if (!ListHandleValues(GetProcessId(process), values)) return false;
  std::map<std::wstring, unsigned long> types;
  for (const ULONG_PTR value : values) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(process, reinterpret_cast<HANDLE>(value), GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      continue;
    }
    const std::wstring type = HandleType(copy);
    ++counts.total;
    ++types[type];
    if (type == L"Key" || type == L"File") {
      const std::wstring name = QueryObjectText(copy, 1);
      counts.objects.push_back(std::wstring(type).append(L" ").append(name));
      if (IsSystemSettingsKey(type, name)) ++counts.settingsKeys;
    }
    CloseHandle(copy);
  }
  for (const auto& [type, number] : types) counts.byType += type + L":" + std::to_wstring(number) + L" ";
  return true;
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
  MappedView view(MapViewOfFile(section.get(), FILE_MAP_WRITE, 0, 0, sizeof counts));
  if (!view) return false;

  const ModuleHandle module = LoadHookModule();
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

bool MeasureUsage(HWND resident, UsageFigures& figures) {
  KernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_DUP_HANDLE, FALSE,
                                   WindowProcessId(resident)));
  if (!process) return false;
  // Counted from outside first, before the hook's module is loaded into the process.
  HandleCounts handles;
  if (!CountHandles(process.get(), handles)) return false;
  figures.handles = handles.total - handles.settingsKeys;
  figures.settingsKeys = handles.settingsKeys;
  figures.handleTypes = handles.byType;
  figures.objects = handles.objects;
  figures.privateBytes = CountPrivateBytes(process.get());
  UsageCounts counts = {};
  if (!CountInside(resident, counts)) return false;
  figures.gdi = counts.gdiObjects;
  figures.deviceContexts = counts.deviceContexts;
  figures.windows = counts.windows;
  figures.menus = counts.menus;
  figures.icons = counts.icons;
  return true;
}

int CommandUsage(const Arguments& args) {
  if (!args.empty()) return 2;
  const HWND resident = WaitForResident(5000);
  if (resident == nullptr) return 1;
  UsageFigures figures;
  if (!MeasureUsage(resident, figures)) {
    PrintLine(L"error", L"the usage could not be measured");
    return 1;
  }
  PrintLine(L"handles", std::to_wstring(figures.handles));
  PrintLine(L"settings_keys", std::to_wstring(figures.settingsKeys));
  PrintLine(L"handle_types", figures.handleTypes);
  for (const std::wstring& object : figures.objects) PrintLine(L"object", object);
  PrintLine(L"private", std::to_wstring(figures.privateBytes));
  PrintLine(L"gdi", std::to_wstring(figures.gdi));
  PrintLine(L"gdi_device_contexts", std::to_wstring(figures.deviceContexts));
  PrintLine(L"user", std::to_wstring(figures.windows + figures.menus + figures.icons));
  PrintLine(L"user_parts", std::to_wstring(figures.windows) + L" windows, " + std::to_wstring(figures.menus) +
                               L" menus, " + std::to_wstring(figures.icons) + L" icons");
  return 0;
}
