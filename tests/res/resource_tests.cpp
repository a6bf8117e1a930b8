// The program's compiled resources, linked into this test program and read back through the
// platform's loaders, as Lexidart.exe loads them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/OwnedHandle.h"
#include "res/ResourceIds.h"

namespace {

constexpr WORD kChineseSimplified = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
static_assert(kChineseSimplified == 2052, "Chinese (Simplified, PRC)");

HMODULE Self() { return GetModuleHandleW(nullptr); }

std::vector<BYTE> Load(LPCWSTR type, WORD id) {
  HRSRC found = FindResourceExW(Self(), type, MAKEINTRESOURCEW(id), kChineseSimplified);
  if (found == nullptr) return {};
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(Self(), found)));
  return std::vector<BYTE>(data, data + SizeofResource(Self(), found));
}

BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
  reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
  return TRUE;
}

std::vector<WORD> Languages(LPCWSTR type, WORD id) {
  std::vector<WORD> languages;
  EnumResourceLanguagesW(Self(), type, MAKEINTRESOURCEW(id), AddLanguage,
                         reinterpret_cast<LONG_PTR>(&languages));
  return languages;
}

BOOL CALLBACK NoteFound(HMODULE, LPCWSTR, LPWSTR, LONG_PTR found) {
  *reinterpret_cast<bool*>(found) = true;
  return FALSE;
}

bool HasAny(LPCWSTR type) {
  bool found = false;
  EnumResourceNamesW(Self(), type, NoteFound, reinterpret_cast<LONG_PTR>(&found));
  return found;
}

#pragma pack(push, 2)
struct GroupIconEntry {
  BYTE width, height, colourCount, reserved;
  WORD planes, bitCount;
  DWORD bytesInRes;
  WORD id;
};
struct GroupIcon {
  WORD reserved, type, count;
  GroupIconEntry entry;
};
#pragma pack(pop)

// Every resource exists under 2052 and under no other language; the types the program does
// not carry are absent, so loads of strings and accelerators find nothing.
TEST(ResourceTest, EachResourceIsChineseSimplifiedOnly) {
  const struct {
    LPCWSTR type;
    WORD id;
  } present[] = {
      {RT_GROUP_ICON, IDR_TRAY}, {RT_MENU, IDR_TRAY}, {RT_DIALOG, 100}, {RT_VERSION, 1}, {RT_MANIFEST, 1}};
  for (const auto& r : present) {
    SCOPED_TRACE(::testing::Message() << reinterpret_cast<ULONG_PTR>(r.type) << "/" << r.id);
    EXPECT_EQ(Languages(r.type, r.id), std::vector<WORD>{kChineseSimplified});
  }
  for (LPCWSTR absent : {RT_STRING, RT_ACCELERATOR, RT_BITMAP}) {
    EXPECT_FALSE(HasAny(absent)) << reinterpret_cast<ULONG_PTR>(absent);
  }
}

TEST(ResourceTest, IconIsOne32x32SixteenColourImageOf744Bytes) {
  const std::vector<BYTE> group = Load(RT_GROUP_ICON, IDR_TRAY);
  ASSERT_EQ(group.size(), sizeof(GroupIcon));
  GroupIcon icon;
  std::memcpy(&icon, group.data(), sizeof icon);
  EXPECT_EQ(icon.type, 1);
  ASSERT_EQ(icon.count, 1);
  EXPECT_EQ(icon.entry.width, 32);
  EXPECT_EQ(icon.entry.height, 32);
  EXPECT_EQ(icon.entry.colourCount, 16);
  EXPECT_EQ(icon.entry.bitCount, 4);
  EXPECT_EQ(icon.entry.bytesInRes, 744u);

  const std::vector<BYTE> image = Load(RT_ICON, icon.entry.id);
  ASSERT_EQ(image.size(), 744u);
  BITMAPINFOHEADER header;
  std::memcpy(&header, image.data(), sizeof header);
  EXPECT_EQ(header.biWidth, 32);
  EXPECT_EQ(header.biHeight, 64) << "colour rows and mask rows";
  EXPECT_EQ(header.biBitCount, 4);

  // Drawn: some pixels opaque, some transparent (the mask is the last 128 bytes).
  int transparentBytes = 0;
  for (size_t i = image.size() - 128; i < image.size(); ++i) transparentBytes += image[i] == 0xFF;
  EXPECT_GT(transparentBytes, 0);
  EXPECT_LT(transparentBytes, 128);

  IconHandle loaded(static_cast<HICON>(
      LoadImageW(Self(), MAKEINTRESOURCEW(IDR_TRAY), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED)));
  EXPECT_TRUE(loaded);
  loaded.release();  // shared icons belong to the system
}

// The tray menu: one pop-up whose items carry 1003, 1002 and 1001 from top to bottom, with the
// separator between the first two.
TEST(ResourceTest, TrayMenuHoldsTheCommandsInOrder) {
  MenuHandle menu(LoadMenuW(Self(), MAKEINTRESOURCEW(IDR_TRAY)));
  ASSERT_TRUE(menu);
  ASSERT_EQ(GetMenuItemCount(menu.get()), 1);
  wchar_t text[64] = {};
  GetMenuStringW(menu.get(), 0, text, ARRAYSIZE(text), MF_BYPOSITION);
  EXPECT_STREQ(text, L"&Tray");
  HMENU popup = GetSubMenu(menu.get(), 0);
  ASSERT_NE(popup, nullptr);

  const struct {
    const wchar_t* text;  // null: a separator
    UINT id;
  } items[] = {
      {L"&Search...", ID_TRAY_SEARCH}, {nullptr, 0}, {L"&About...", ID_TRAY_ABOUT}, {L"E&xit", ID_TRAY_EXIT}};
  static_assert(ID_TRAY_SEARCH == 1003 && ID_TRAY_ABOUT == 1002 && ID_TRAY_EXIT == 1001, "shared numbers");
  ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(ARRAYSIZE(items)));
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    SCOPED_TRACE(i);
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
    wchar_t itemText[64] = {};
    info.dwTypeData = itemText;
    info.cch = ARRAYSIZE(itemText);
    ASSERT_TRUE(GetMenuItemInfoW(popup, i, TRUE, &info));
    EXPECT_EQ(info.hSubMenu, nullptr);
    if (items[i].text == nullptr) {
      EXPECT_TRUE(info.fType & MFT_SEPARATOR);
    } else {
      EXPECT_FALSE(info.fType & MFT_SEPARATOR);
      EXPECT_STREQ(itemText, items[i].text);
      EXPECT_EQ(info.wID, items[i].id);
    }
  }
}

TEST(ResourceTest, AboutTemplateIsAnExtendedDialogOfThreeControls) {
  const std::vector<BYTE> dialog = Load(RT_DIALOG, 100);
  ASSERT_GE(dialog.size(), 26u);
  WORD words[13];
  std::memcpy(words, dialog.data(), sizeof words);
  EXPECT_EQ(words[0], 1) << "dlgVer";
  EXPECT_EQ(words[1], 0xFFFF) << "signature";
  EXPECT_EQ(words[8], 3) << "cDlgItems";
  EXPECT_EQ(words[11], 205) << "cx";
  EXPECT_EQ(words[12], 106) << "cy";
}

TEST(ResourceTest, VersionBlockNamesLexidart1102) {
  std::vector<BYTE> block = Load(RT_VERSION, 1);
  ASSERT_FALSE(block.empty());
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010001u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000002u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010001u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000002u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0u);
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, 4u);
  EXPECT_EQ(fixed->dwFileType, 2u);
  EXPECT_EQ(fixed->dwFileDateMS | fixed->dwFileDateLS, 0u);

  const struct {
    const wchar_t* key;
    const wchar_t* value;  // null: any non-empty text
  } strings[] = {{L"CompanyName", L"VANTOREL"},   {L"FileDescription", L"Lexidart"},
                 {L"FileVersion", L"1, 1, 0, 2"}, {L"InternalName", L"Lexidart"},
                 {L"LegalCopyright", nullptr},    {L"OriginalFilename", L"Lexidart.exe"},
                 {L"ProductName", L"Lexidart"},   {L"ProductVersion", L"1, 1, 0, 2"}};
  for (const auto& s : strings) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(s.key)));
    wchar_t* value = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), (std::wstring(L"\\StringFileInfo\\040904b0\\") + s.key).c_str(),
                               reinterpret_cast<void**>(&value), &size));
    if (s.value != nullptr) {
      EXPECT_STREQ(value, s.value);
    } else {
      EXPECT_GT(size, 1u);
    }
  }
  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &size));
  ASSERT_EQ(size, 4u);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 0x04B0);
}

// The manifest binds this program to version 6 of the common controls: comctl32 then loads from
// that side-by-side assembly, which an architecture the system cannot match would prevent.
TEST(ResourceTest, ManifestSelectsCommonControlsVersion6) {
  const std::vector<BYTE> manifest = Load(RT_MANIFEST, 1);
  const std::string text(manifest.begin(), manifest.end());
  EXPECT_NE(text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos)
      << text;

  ModuleHandle controls(LoadLibraryW(L"comctl32.dll"));
  ASSERT_TRUE(controls);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(controls.get(), path, MAX_PATH);
  CharLowerW(path);
  EXPECT_NE(std::wstring(path).find(L"\\winsxs\\"), std::wstring::npos) << path;
  EXPECT_NE(std::wstring(path).find(L"common-controls_6595b64144ccf1df_6.0."), std::wstring::npos) << path;
}

}  // namespace
