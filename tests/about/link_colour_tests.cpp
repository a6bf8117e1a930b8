/*
 * Tests how a link label takes its link and visited colours from two values under a settings key
 * of the current user's registry. The fixture creates or opens that key and deletes both values
 * before and after each test, and each test writes its values before adding a link. One
 * table-driven test checks which value types, lengths and texts change a colour. Another checks
 * that a self-drawing static keeps the defaults. A third leaves the key readable only, then gives
 * full access back so that TearDown can delete the values.
 */
#include <windows.h>

#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinkTestDialog.h"
#include "about/LinkLabel.h"
#include "framework/OwnedHandle.h"

namespace {

using LocalMemory = OwnedHandle<NullIsInvalid<HLOCAL, LocalFree>>;

constexpr WCHAR SETTINGS_KEY[] = L"Software\\Microsoft\\Internet Explorer\\Settings";
constexpr WCHAR LINK_VALUE[] = L"Anchor Color";
constexpr WCHAR VISITED_VALUE[] = L"Anchor Color Visited";

std::vector<BYTE> Bytes(const std::wstring& text) {
  const auto* begin = reinterpret_cast<const BYTE*>(text.c_str());
  // The terminating NUL is counted in, so L"1,2,3" gives (5 + 1) * 2 = 12 bytes.
  return std::vector<BYTE>(begin, begin + (text.size() + 1) * sizeof(WCHAR));
}

// The current user's SID as SDDL text.
std::wstring UserSid() {
  HANDLE opened = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened);
  const KernelHandle token(opened);
  // Room for the TOKEN_USER record and the SID it points into; if the call fails, an empty string
  // comes back, which the read-only test asserts against.
  BYTE buffer[256] = {};
  DWORD size = 0;
  if (!GetTokenInformation(token.get(), TokenUser, buffer, sizeof(buffer), &size)) return L"";
  WCHAR* text = nullptr;
  ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text);
  // Frees the string with LocalFree on scope exit, after the return value has copied it.
  const LocalMemory owned(text);
  return text != nullptr ? text : L"";
}

bool SetKeyDacl(HKEY key, const std::wstring& sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                            nullptr)) {
    return false;
  }
  // The descriptor stays alive through RegSetKeySecurity and is freed with LocalFree when the
  // function returns.
  const LocalMemory owned(descriptor);
  return RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
}

class LinkColourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HKEY opened = nullptr;
    // KEY_ALL_ACCESS includes WRITE_DAC, which SetKeyDacl needs as well as the rights to write and
    // delete values.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SETTINGS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    key.reset(opened);
    // Removes values left behind by an earlier run that stopped before TearDown.
    ClearValues();
  }
  void TearDown() override { ClearValues(); }

  void ClearValues() {
    RegDeleteValueW(key.get(), LINK_VALUE);
    RegDeleteValueW(key.get(), VISITED_VALUE);
  }
  // `size` 0 writes all of `data`.
  void Write(const WCHAR* name, DWORD type, const std::vector<BYTE>& data, DWORD size = 0) {
    // A case therefore cannot write zero bytes; a size below the data's length cuts off its end.
    if (size == 0) size = static_cast<DWORD>(data.size());
    ASSERT_EQ(RegSetValueExW(key.get(), name, 0, type, data.data(), size), ERROR_SUCCESS);
  }
  LinkLabel& NewLink(DWORD staticStyle = SS_LEFT) {
    // Each link gets a new control id, starting at 500, because several links can share one host
    // in a test.
    return host.AddLink(LLS_MARKUP, staticStyle, L"a <a>b</a>", nextId++);
  }

  RegistryKey key;
  LinkTestDialog host;
  int nextId = 500;
};

// Only a string of at most 11 characters holding three numbers changes a colour.
TEST_F(LinkColourTest, ValuesThatAreUsedOrIgnored) {
  // Equal to the colour that "0,0,128" gives, so the REG_DWORD case fails if a DWORD value is read
  // as a colour.
  const DWORD number = 0x00800000;
  const std::vector<BYTE> dword(reinterpret_cast<const BYTE*>(&number),
                                reinterpret_cast<const BYTE*>(&number) + sizeof(number));
  const struct {
    const WCHAR* name;
    DWORD type;
    std::vector<BYTE> data;
    DWORD size;
    COLORREF link;
    COLORREF visited;
  } cases[] = {
      {LINK_VALUE, REG_SZ, Bytes(L"0,0,128"), 0, 0x00800000, DEFAULT_VISITED_COLOR},
      {VISITED_VALUE, REG_SZ, Bytes(L"1,2,3"), 0, DEFAULT_LINK_COLOR, 0x00030201},
      {LINK_VALUE, REG_EXPAND_SZ, Bytes(L"4,5,6"), 0, 0x00060504, DEFAULT_VISITED_COLOR},
      // Eleven characters fit; twelve do not.
      {LINK_VALUE, REG_SZ, Bytes(L"001,002,003"), 0, 0x00030201, DEFAULT_VISITED_COLOR},
      {LINK_VALUE, REG_SZ, Bytes(L"0001,002,003"), 0, DEFAULT_LINK_COLOR, DEFAULT_VISITED_COLOR},
      {VISITED_VALUE, REG_SZ, Bytes(L"0,0,128     "), 0, DEFAULT_LINK_COLOR, DEFAULT_VISITED_COLOR},
      // Another type, or not a colour text.
      {LINK_VALUE, REG_DWORD, dword, 0, DEFAULT_LINK_COLOR, DEFAULT_VISITED_COLOR},
      {LINK_VALUE, REG_MULTI_SZ, Bytes(std::wstring(L"1,2,3") + L'\0'), 0, DEFAULT_LINK_COLOR,
       DEFAULT_VISITED_COLOR},
      {LINK_VALUE, REG_SZ, Bytes(L"1,2"), 0, DEFAULT_LINK_COLOR, DEFAULT_VISITED_COLOR},
      {LINK_VALUE, REG_SZ, Bytes(L"-1,2,3"), 0, DEFAULT_LINK_COLOR, DEFAULT_VISITED_COLOR},
      // Not terminated: the character after the value's end is not a NUL, so the system does not
      // count one in.
      {LINK_VALUE, REG_SZ, Bytes(L"1,2,3;"), 10, DEFAULT_LINK_COLOR, DEFAULT_VISITED_COLOR},
  };
  for (const auto& c : cases) {
    // Only the value of the current case is present when its link is created.
    ClearValues();
    Write(c.name, c.type, c.data, c.size);
    LinkLabel& link = NewLink();
    // The pointer difference gives the index of the failing case.
    EXPECT_EQ(link.LinkColor(), c.link) << c.name << " type " << c.type << " case " << (&c - cases);
    EXPECT_EQ(link.VisitedColor(), c.visited) << c.name << " type " << c.type << " case " << (&c - cases);
  }
}

// A static that draws itself reads no colours.
TEST_F(LinkColourTest, PictureStaticKeepsTheDefaults) {
  Write(LINK_VALUE, REG_SZ, Bytes(L"0,0,128"));
  LinkLabel& link = NewLink(SS_ICON);
  EXPECT_EQ(link.LinkColor(), DEFAULT_LINK_COLOR);
}

// A key the user may read but not write still gives its colours.
TEST_F(LinkColourTest, ReadOnlyKeyColoursAreUsed) {
  Write(LINK_VALUE, REG_SZ, Bytes(L"0,0,128"));
  Write(VISITED_VALUE, REG_SZ, Bytes(L"7,8,9"));
  const std::wstring user = UserSid();
  ASSERT_FALSE(user.empty());
  // P marks the DACL protected, so no inherited entry is added, and the only entry grants key read
  // to this user.
  ASSERT_TRUE(SetKeyDacl(key.get(), L"D:P(A;;KR;;;" + user + L")"));
  LinkLabel& link = NewLink();
  // A COLORREF is 0x00BBGGRR, so "0,0,128" gives 0x00800000 and "7,8,9" gives 0x00090807.
  EXPECT_EQ(link.LinkColor(), 0x00800000u);
  EXPECT_EQ(link.VisitedColor(), 0x00090807u);

  // Give full access back so the values can be removed.
  EXPECT_TRUE(SetKeyDacl(key.get(), L"D:P(A;;KA;;;" + user + L")"));
}

}  // namespace
