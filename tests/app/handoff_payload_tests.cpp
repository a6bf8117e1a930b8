// Reading a hand-off's text: never beyond cbData, whatever the sender put there.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/HandOffPayload.h"

namespace {

COPYDATASTRUCT Record(const void* data, DWORD size) {
  COPYDATASTRUCT record = {};
  record.cbData = size;
  record.lpData = const_cast<void*>(data);
  return record;
}

struct PayloadCase {
  const char* name;
  std::vector<unsigned char> bytes;
  DWORD cbData;
  std::wstring expected;
};

class PayloadTest : public testing::TestWithParam<PayloadCase> {};

TEST_P(PayloadTest, ReadsTheTextWithinCbData) {
  const PayloadCase& c = GetParam();
  const COPYDATASTRUCT record = Record(c.bytes.data(), c.cbData);
  EXPECT_EQ(HandOffTextLength(&record), static_cast<int>(c.expected.size()));
  EXPECT_EQ(std::wstring(ReadHandOffText(&record).Chars()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, PayloadTest,
    testing::Values(
        // Well-formed: the text up to its NUL, quotes and blanks untouched.
        PayloadCase{"WellFormed", {'M', 0, 'B', 0, 0, 0}, 6, L"MB"},
        PayloadCase{"OnlyTheNul", {0, 0}, 2, L""},
        PayloadCase{"QuotesAndBlanksKept", {'"', 0, 'a', 0, ' ', 0, '"', 0, 0, 0}, 10, L"\"a \""},
        PayloadCase{"StopsAtTheFirstNul", {'A', 0, 0, 0, 'B', 0, 0, 0}, 8, L"A"},
        // No NUL within cbData: cut there, an odd last byte dropped, the bytes after it unread.
        PayloadCase{"NoNulCutAtCbData", {'A', 0, 'B', 0, 'C', 0, 0, 0}, 4, L"AB"},
        PayloadCase{"OddLastByteDropped", {'A', 0, 'B', 0, 'C', 0, 0, 0}, 5, L"AB"},
        PayloadCase{"NulBeyondCbDataIgnored", {'A', 0, 0, 0}, 2, L"A"},
        PayloadCase{"OneByte", {'A', 0, 0, 0}, 1, L""},
        // Nothing to read.
        PayloadCase{"CbDataZero", {'A', 0, 0, 0}, 0, L""}),
    [](const testing::TestParamInfo<PayloadCase>& info) { return std::string(info.param.name); });

TEST(HandOffPayload, NothingToReadGivesTheEmptyText) {
  const COPYDATASTRUCT nullData = Record(nullptr, 16);
  EXPECT_EQ(HandOffTextLength(&nullData), 0);
  EXPECT_EQ(ReadHandOffText(&nullData).Length(), 0);
  EXPECT_EQ(HandOffTextLength(nullptr), 0);
  EXPECT_EQ(ReadHandOffText(nullptr).Length(), 0);
}

// A payload that ends right where the sender's memory ends: reading one unit more would fault.
class GuardPageTest : public testing::Test {
 protected:
  void SetUp() override {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    pageSize = system.dwPageSize;
    pages = static_cast<unsigned char*>(VirtualAlloc(nullptr, 2 * pageSize, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(pages + pageSize, pageSize, PAGE_NOACCESS, &old));
  }
  void TearDown() override {
    if (pages != nullptr) VirtualFree(pages, 0, MEM_RELEASE);
  }

  // Writes the bytes so that their last one is the last readable byte.
  const unsigned char* AtTheEnd(const std::vector<unsigned char>& bytes) {
    unsigned char* start = pages + pageSize - bytes.size();
    std::memcpy(start, bytes.data(), bytes.size());
    return start;
  }

  DWORD pageSize = 0;
  unsigned char* pages = nullptr;
};

TEST_F(GuardPageTest, TextWithoutNulEndingAtTheGuardPage) {
  const std::vector<unsigned char> bytes = {'L', 0, 'e', 0, 'x', 0};
  const COPYDATASTRUCT record = Record(AtTheEnd(bytes), 6);
  EXPECT_STREQ(ReadHandOffText(&record).Chars(), L"Lex");
}

TEST_F(GuardPageTest, OddSizedPayloadEndingAtTheGuardPage) {
  const std::vector<unsigned char> bytes = {'L', 0, 'e', 0, 'x'};
  const COPYDATASTRUCT record = Record(AtTheEnd(bytes), 5);
  EXPECT_STREQ(ReadHandOffText(&record).Chars(), L"Le");
}

TEST_F(GuardPageTest, WholePageWithoutNul) {
  const std::vector<unsigned char> bytes(pageSize, 'z');
  const COPYDATASTRUCT record = Record(AtTheEnd(bytes), pageSize);
  const SharedText text = ReadHandOffText(&record);
  EXPECT_EQ(text.Length(), static_cast<int>(pageSize / 2));
  EXPECT_EQ(text.Chars()[0], static_cast<wchar_t>(0x7A7A));
}

}  // namespace
