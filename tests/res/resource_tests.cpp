// The program's compiled resources, linked into this test program and used through the
// platform's loaders as Lexidart.exe uses them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/OwnedHandle.h"
#include "res/ResourceIds.h"

namespace {

HMODULE Self() { return GetModuleHandleW(nullptr); }

using BitmapHandle = OwnedHandle<NullIsInvalid<HBITMAP, DeleteObject>>;

// The tray's icon, loaded as the tray loads it: drawn, with pixels both shown and masked out.
TEST(ResourceTest, TrayIconIsDrawn) {
  const HICON icon = LoadIconW(Self(), MAKEINTRESOURCEW(IDR_TRAY));
  ASSERT_NE(icon, nullptr);
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BitmapHandle mask(info.hbmMask);
  BitmapHandle colour(info.hbmColor);
  BITMAP size = {};
  ASSERT_TRUE(GetObjectW(mask.get(), sizeof size, &size));
  ASSERT_GT(size.bmWidth, 0);
  ASSERT_GT(size.bmHeight, 0);
  // One bit per pixel, rows padded to four bytes; a set bit is a masked-out pixel.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } format = {};
  format.header = {sizeof format.header, size.bmWidth, size.bmHeight, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  const int stride = (size.bmWidth + 31) / 32 * 4;
  std::vector<BYTE> bits(static_cast<size_t>(stride * size.bmHeight));
  const HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, mask.get(), 0, static_cast<UINT>(size.bmHeight), bits.data(),
                             reinterpret_cast<BITMAPINFO*>(&format), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(rows, size.bmHeight);
  int masked = 0;
  for (int y = 0; y < size.bmHeight; ++y) {
    for (int x = 0; x < size.bmWidth; ++x) masked += (bits[y * stride + x / 8] >> (7 - x % 8)) & 1;
  }
  EXPECT_GT(masked, 0);
  EXPECT_LT(masked, size.bmWidth * size.bmHeight);
}

// The version block names the project's version, in numbers and in text, and the program's file;
// its strings are found through its own translation entry, as the shell looks them up.
TEST(ResourceTest, VersionBlockNamesTheProjectsVersion) {
  HRSRC found = FindResourceW(Self(), MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  ASSERT_NE(found, nullptr);
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(Self(), found)));
  std::vector<BYTE> block(data, data + SizeofResource(Self(), found));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
  const DWORD versionMS = MAKELONG(VERSION_MINOR, VERSION_MAJOR);
  const DWORD versionLS = MAKELONG(VERSION_TWEAK, VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, versionMS);
  EXPECT_EQ(fixed->dwFileVersionLS, versionLS);
  EXPECT_EQ(fixed->dwProductVersionMS, versionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, versionLS);

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &size));
  ASSERT_GE(size, 4u);
  wchar_t strings[64] = {};
  wsprintfW(strings, L"\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
  const std::wstring version = std::to_wstring(VERSION_MAJOR) + L", " + std::to_wstring(VERSION_MINOR) +
                               L", " + std::to_wstring(VERSION_PATCH) + L", " +
                               std::to_wstring(VERSION_TWEAK);
  const struct {
    const wchar_t* key;
    std::wstring value;
  } expected[] = {{L"FileVersion", version}, {L"ProductVersion", version}, {L"OriginalFilename", EXE_NAME}};
  for (const auto& e : expected) {
    wchar_t* value = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), (strings + std::wstring(e.key)).c_str(),
                               reinterpret_cast<void**>(&value), &size))
        << ::testing::PrintToString(std::wstring(e.key));
    EXPECT_EQ(value, e.value);
  }
}

// The manifest binds this program to version 6 of the common controls: comctl32 then loads from
// that side-by-side assembly, which an architecture the system cannot match would prevent.
TEST(ResourceTest, ManifestSelectsCommonControlsVersion6) {
  ModuleHandle controls(LoadLibraryW(L"comctl32.dll"));
  ASSERT_TRUE(controls);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(controls.get(), path, MAX_PATH);
  CharLowerW(path);
  EXPECT_NE(std::wstring(path).find(L"\\winsxs\\"), std::wstring::npos) << path;
  EXPECT_NE(std::wstring(path).find(L"common-controls_6595b64144ccf1df_6.0."), std::wstring::npos) << path;
}

}  // namespace
