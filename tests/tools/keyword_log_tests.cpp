// The stand-in help server's log lines: what a test of Lexidart reads back to learn which keyword
// arrived, so escaping must be exact and lines of concurrent writers must stay whole.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "KeywordLog.h"
#include "framework/OwnedHandle.h"

using namespace std::string_literals;

namespace {

std::wstring TempPath(const wchar_t* name) {
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  return std::wstring(dir) + name + std::to_wstring(GetCurrentProcessId()) + L".log";
}

std::string ReadAll(const std::wstring& path) {
  std::string bytes;
  const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
  char buffer[4096];
  DWORD got = 0;
  while (file && ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
    bytes.append(buffer, got);
  return bytes;
}

LogEntry Entry(HRESULT result, const wchar_t* keyword) {
  LogEntry entry{};
  entry.time = {2026, 12, 3, 9, 6, 5, 4, 7};
  entry.processId = 4242;
  entry.flags = 0x12;
  entry.reserved = 0xABCDEF01;
  entry.result = result;
  entry.keyword = keyword;
  return entry;
}

const std::string kArch = sizeof(void*) == 8 ? "x64" : "x86";

}  // namespace

TEST(KeywordLog, EscapesWhatWouldBreakOrHideInALine) {
  const struct {
    std::wstring keyword;
    std::wstring escaped;
  } cases[] = {
      {L"", L""},
      {L"MessageBox", L"MessageBox"},
      // Quotes and blanks stay: the keyword runs to the line's final quote.
      {L"\"Message Box\"", L"\"Message Box\""},
      {L"a\\b\\\\", L"a\\\\b\\\\\\\\"},
      {L"MessageBox\r\n", L"MessageBox\\r\\n"},
      {L"\tx\n\r", L"\\tx\\n\\r"},
      // Other C0 controls and DEL, at the edges of their ranges.
      {L"\x01\x1F\x7F", L"\\x01\\x1F\\x7F"},
      {L"\x1B[0m", L"\\x1B[0m"},
      {L" ~", L" ~"},
      // C1 controls and the Unicode line breaks; their neighbours pass.
      {L"\x80\x85\x9F\xA0", L"\\u0080\\u0085\\u009F\xA0"},
      {L"\x2027\x2028\x2029\x202A", L"\x2027\\u2028\\u2029\x202A"},
      // Pairs pass whole; a half of one has no UTF-8 form and is spelled out.
      {L"\xD83D\xDE00", L"\xD83D\xDE00"},
      {L"\xD83D", L"\\uD83D"},
      {L"\xD83Dx", L"\\uD83Dx"},
      {L"\xDE00\xD83D", L"\\uDE00\\uD83D"},
      {L"\xD83D\xD83D\xDE00", L"\\uD83D\xD83D\xDE00"},
      {L"中文", L"中文"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeKeyword(c.keyword.c_str()), c.escaped) << c.escaped;
}

TEST(KeywordLog, FormatsOneUtf8LinePerCall) {
  const struct {
    HRESULT result;
    const wchar_t* keyword;
    std::string tail;
  } cases[] = {
      {S_OK, L"MessageBox", "hr=0x00000000 ok keyword=\"MessageBox\"\n"},
      // Success codes other than S_OK are still successes; failures are marked.
      {S_FALSE, L"", "hr=0x00000001 ok keyword=\"\"\n"},
      {E_FAIL, L"x", "hr=0x80004005 FAILED keyword=\"x\"\n"},
      {static_cast<HRESULT>(0x8007000E), nullptr, "hr=0x8007000E FAILED keyword=null\n"},
      {S_OK, L"a\r\nb\x01中\xD83D\xDE00",
       "hr=0x00000000 ok keyword=\"a\\r\\nb\\x01\xE4\xB8\xAD\xF0\x9F\x98\x80\"\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatLogLine(Entry(c.result, c.keyword)), "2026-12-09T06:05:04.007Z pid=4242 arch=" + kArch +
                                                             " flags=0x00000012 reserved=0xABCDEF01 " +
                                                             c.tail);
  }
}

TEST(KeywordLog, AppendsToTheEndAndCreatesTheFile) {
  const std::wstring path = TempPath(L"lexidart-log-append-");
  DeleteFileW(path.c_str());
  ASSERT_TRUE(AppendLogLine(path.c_str(), "one\n"));
  ASSERT_TRUE(AppendLogLine(path.c_str(), "two\n"));
  EXPECT_EQ(ReadAll(path), "one\ntwo\n");
  DeleteFileW(path.c_str());

  const std::wstring missingDir = TempPath(L"lexidart-no-such-dir-") + L"\\x.log";
  EXPECT_FALSE(AppendLogLine(missingDir.c_str(), "lost\n"));
}

// One writer of the test below, run as a child process: the log's writers are separate
// processes (parallel tests, a demo beside a test), and 32-bit Wine under qemu cannot run several
// threads of one process reliably anyway.
TEST(KeywordLog, DISABLED_WriterProcess) {
  wchar_t path[MAX_PATH];
  wchar_t mark[2];
  ASSERT_TRUE(GetEnvironmentVariableW(L"KEYWORD_LOG_TEST_PATH", path, MAX_PATH));
  ASSERT_TRUE(GetEnvironmentVariableW(L"KEYWORD_LOG_TEST_MARK", mark, 2));
  const std::string line = std::string(200, static_cast<char>(mark[0])) + "\n";
  for (int n = 0; n < 300; ++n) ASSERT_TRUE(AppendLogLine(path, line));
}

// Every writer opens its own handle for each line: no line may be lost or split.
TEST(KeywordLog, ConcurrentProcessesKeepLinesWhole) {
  const std::wstring path = TempPath(L"lexidart-log-race-");
  DeleteFileW(path.c_str());
  constexpr int kWriters = 6;
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command =
      L"\"" + std::wstring(self) +
      L"\" --gtest_also_run_disabled_tests --gtest_filter=KeywordLog.DISABLED_WriterProcess";
  SetEnvironmentVariableW(L"KEYWORD_LOG_TEST_PATH", path.c_str());
  std::vector<KernelHandle> writers;
  for (int w = 0; w < kWriters; ++w) {
    const wchar_t mark[] = {static_cast<wchar_t>(L'a' + w), L'\0'};
    SetEnvironmentVariableW(L"KEYWORD_LOG_TEST_MARK", mark);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               nullptr, &startup, &process));
    const KernelHandle unusedThread(process.hThread);
    writers.emplace_back(process.hProcess);
  }
  for (const auto& process : writers) {
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    EXPECT_EQ(code, 0u);
  }

  const std::string all = ReadAll(path);
  DeleteFileW(path.c_str());
  int counts[kWriters] = {};
  size_t start = 0;
  while (start < all.size()) {
    const size_t end = all.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "unterminated tail";
    const std::string line = all.substr(start, end - start);
    const char c = line.empty() ? '?' : line[0];
    ASSERT_EQ(line, std::string(200, c)) << "mixed line at " << start;
    ASSERT_TRUE(c >= 'a' && c < 'a' + kWriters);
    ++counts[c - 'a'];
    start = end + 1;
  }
  for (int w = 0; w < kWriters; ++w) EXPECT_EQ(counts[w], 300) << "writer " << w;
}
