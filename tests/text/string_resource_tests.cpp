/*
 * Tests how string-table entries are found and loaded: the walk through one block of
 * length-prefixed entries, finding an id's block and entry in this program's image, loading texts
 * into SharedText, and searching extra resource modules ahead of the image. Hand-made blocks are
 * copied into GuardedBytes, so a walk that reads past their end faults. The fixture loads an extra
 * module and registers it in SetUp, then unregisters and frees it in TearDown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GuardedBytes.h"
#include "framework/ModuleState.h"
#include "text/SharedText.h"
#include "text/StringResource.h"

namespace {

HINSTANCE Image() { return GetModuleHandleW(nullptr); }

// An entry is a WORD count followed by that many UTF-16 units; a null pointer reads as "(none)",
// so an absent entry compares like any other text.
std::wstring Entry(const WORD* entry) {
  return entry == nullptr ? L"(none)" : std::wstring(reinterpret_cast<const wchar_t*>(entry + 1), entry[0]);
}

// The id is passed in resource-name form, so the constructor looks the string up instead of
// copying characters; the length comes from the value, not from a terminator.
std::wstring Loaded(UINT id) {
  SharedText text(MAKEINTRESOURCEW(id));
  return std::wstring(text.Chars(), text.Length());
}

// Each word is stored low byte first, as in a string table: 3 becomes the bytes 03 00.
std::vector<BYTE> Bytes(std::initializer_list<WORD> words) {
  std::vector<BYTE> bytes;
  for (WORD w : words) bytes.insert(bytes.end(), {BYTE(w & 0xFF), BYTE(w >> 8)});
  return bytes;
}

}  // namespace

TEST(StringResource, EntryWalkStaysInsideTheBlock) {
  const std::vector<BYTE> twoEntries = Bytes({3, 'a', 'b', 'c', 2, 'd', 'e'});
  std::vector<BYTE> halfPrefix = Bytes({1, 'x'});
  // The extra byte leaves entry 1 with only half of its length prefix before the block ends.
  halfPrefix.push_back(1);
  const struct {
    std::vector<BYTE> block;
    UINT id;
    std::wstring entry;
  } cases[] = {
      // Only the low four bits of the id choose the entry.
      {twoEntries, 0, L"abc"},
      {twoEntries, 1, L"de"},
      {twoEntries, 17, L"de"},
      // Truncated before the entry, inside its length prefix, or inside its characters.
      {twoEntries, 2, L"(none)"},
      {twoEntries, 15, L"(none)"},
      {halfPrefix, 1, L"(none)"},
      {Bytes({0, 5, 'a', 'b'}), 1, L"(none)"},
      {Bytes({0, 9, 'a'}), 2, L"(none)"},
      {{}, 0, L"(none)"},
      // An entry of length 0 is absent.
      {Bytes({0, 1, 'z'}), 0, L"(none)"},
  };
  for (const auto& c : cases) {
    // With the block copied flush against the guard page, a read one byte past its end faults
    // instead of passing unnoticed.
    GuardedBytes guarded(c.block.size());
    std::memcpy(guarded.data, c.block.data(), c.block.size());
    EXPECT_EQ(Entry(StringEntryInBlock(guarded.data, static_cast<DWORD>(c.block.size()), c.id)), c.entry)
        << (&c - cases);
  }
}

TEST(StringResource, LocatesEntriesInTheProgramsStringTable) {
  // {id, entry}: blocks 1, 2 and 2048 of the table, and hand-made short blocks 200-202.
  const struct {
    UINT id;
    const wchar_t* entry;
  } cases[] = {{15, L"fifteen"}, {16, L"sixteen"},  {0x7FFF, L"last id"}, {17, L"(none)"}, {3184, L"abc"},
               {3185, L"de"},    {3186, L"(none)"}, {3201, L"(none)"},    {3216, L"x"},    {3217, L"(none)"}};
  for (const auto& c : cases) {
    HRSRC block = FindResourceW(Image(), StringBlockName(c.id), RT_STRING);
    ASSERT_NE(block, nullptr) << c.id;
    EXPECT_EQ(Entry(LocateStringEntry(Image(), block, c.id)), c.entry) << c.id;
  }
}

TEST(StringResource, TextsComeFromTheImageWhenNoExtraModuleHoldsThem) {
  // {id, text}: present, empty in an existing block, in a missing block, truncated away.
  const struct {
    UINT id;
    const wchar_t* text;
  } cases[] = {{15, L"fifteen"}, {0x7FFF, L"last id"}, {40, L"forty from the image"},
               {17, L""},        {500, L""},           {3186, L""},
               {0, L""}};
  for (const auto& c : cases) {
    // Only ids whose entry has text are held by the image; empty, missing and truncated entries
    // give nullptr.
    EXPECT_EQ(InstanceHoldingString(c.id, 0), *c.text ? Image() : nullptr) << c.id;
    EXPECT_EQ(Loaded(c.id), c.text) << c.id;
  }
}

TEST(StringResource, LoadingReplacesTheTextOnlyWhenTheEntryExists) {
  SharedText text(L"a previous text, longer");
  EXPECT_FALSE(text.LoadResourceString(Image(), 17));
  EXPECT_FALSE(text.LoadResourceString(Image(), 500));
  EXPECT_EQ(std::wstring(text.Chars()), L"a previous text, longer");
  EXPECT_TRUE(text.LoadResourceString(Image(), 3184));
  EXPECT_EQ(std::wstring(text.Chars(), text.Length()), L"abc");
}

class ExtraResourceModule : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring file(path, length);
    // The DLL is expected beside the test program, so only the part after the last backslash is
    // replaced.
    file.replace(file.find_last_of(L'\\') + 1, std::wstring::npos, L"text_extra_strings.dll");
    // As a data file, the DLL's resources can be read without running its code.
    module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(AddResourceInstance(module));
  }
  void TearDown() override {
    if (module == nullptr) return;
    // The module is unregistered before it is freed, so the registered instances never name an
    // unloaded module.
    RemoveResourceInstance(module);
    FreeLibrary(module);
  }
  HMODULE module = nullptr;
};

TEST_F(ExtraResourceModule, IsSearchedBeforeTheImageAndEmptyEntriesFallThrough) {
  // {id, holder, text}: shadowed, empty in the extra block, extra only, image only.
  const struct {
    UINT id;
    bool extra;
    const wchar_t* text;
  } cases[] = {{40, true, L"forty from the extra module"},
               {41, false, L"forty-one from the image"},
               {42, true, L"forty-two from the extra module"},
               {15, false, L"fifteen"}};
  for (const auto& c : cases) {
    // Entry 41 is empty in the extra module, so the search falls through to the image.
    EXPECT_EQ(InstanceHoldingString(c.id, 0), c.extra ? module : Image()) << c.id;
    EXPECT_EQ(Loaded(c.id), c.text) << c.id;
  }
  SharedText text(L"kept");
  // Loading straight from the extra module has no fall-through: the empty entry fails and the old
  // text stays.
  EXPECT_FALSE(text.LoadResourceString(module, 41));
  EXPECT_EQ(std::wstring(text.Chars()), L"kept");
}
