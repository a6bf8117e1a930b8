#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestWindows.h"
#include "framework/MessagePump.h"
#include "framework/OwnedHandle.h"

namespace {

// A queue played from a script. `Empty` is a moment with nothing waiting: a peek then finds
// nothing (and the moment passes), a get waits it out. `Fail` makes one get fail.
constexpr UINT Empty = 0xFFFF0001;
constexpr UINT Fail = 0xFFFF0002;

class ScriptedQueue final : public MessageSource {
 public:
  ScriptedQueue(std::vector<MSG> steps, std::vector<std::string>& log) : steps(std::move(steps)), log(log) {}

  BOOL Peek(MSG&) override {
    if (next < steps.size() && steps[next].message == Empty) {
      ++next;
      return FALSE;
    }
    return TRUE;
  }
  BOOL Get(MSG& message) override {
    while (steps.at(next).message == Empty) ++next;
    message = steps.at(next++);
    if (message.message == Fail) return -1;
    return message.message != WM_QUIT;
  }
  void TranslateAndDispatch(const MSG& message) override {
    log.push_back("D" + std::to_string(message.message));
  }

 private:
  std::vector<MSG> steps;
  std::vector<std::string>& log;
  size_t next = 0;
};

MSG Step(UINT message, WPARAM wParam = 0) {
  MSG m = {};
  m.message = message;
  m.wParam = wParam;
  return m;
}

// Logs each idle step; answers TRUE for the first `moreSteps` calls of every idle phase.
class LoggingPump final : public MessagePump {
 public:
  LoggingPump(MessageSource& source, std::vector<std::string>& log, int moreSteps = 0)
      : MessagePump(source), log(log), moreSteps(moreSteps) {}
  BOOL IdleStep(int idleCount) override {
    log.push_back("I" + std::to_string(idleCount));
    MessagePump::IdleStep(idleCount);
    return idleCount < moreSteps;
  }

 private:
  std::vector<std::string>& log;
  int moreSteps;
};

std::vector<std::string> Play(std::vector<MSG> script, int moreSteps = 0, int* quitCode = nullptr) {
  std::vector<std::string> log;
  ScriptedQueue queue(std::move(script), log);
  LoggingPump pump(queue, log, moreSteps);
  const int code = pump.Run();
  if (quitCode != nullptr) *quitCode = code;
  return log;
}

using Log = std::vector<std::string>;

// Mouse moves, paints and the caret timer leave the idle phase spent; a click, a failing get or
// nothing at all do not change that rule; an idle step that wants more is called with a rising
// count while the queue stays empty.
TEST(MessagePumpIdle, ReArmingRules) {
  const struct {
    const char* name;
    std::vector<MSG> script;
    int moreSteps;
    Log expected;
  } cases[] = {
      {"stream of moves and paints",
       {Step(Empty), Step(WM_MOUSEMOVE), Step(Empty), Step(WM_PAINT), Step(Empty), Step(WM_NCMOUSEMOVE),
        Step(Empty), Step(0x0118), Step(Empty), Step(WM_QUIT)},
       0,
       {"I0", "D512", "D15", "D160", "D280"}},
      {"a click re-arms",
       {Step(Empty), Step(WM_MOUSEMOVE), Step(Empty), Step(WM_LBUTTONDOWN), Step(Empty), Step(WM_MOUSEMOVE),
        Step(Empty), Step(WM_QUIT)},
       0,
       {"I0", "D512", "D513", "I0", "D512"}},
      {"failing gets do not re-arm",
       {Step(Empty), Step(WM_APP), Step(Empty), Step(Fail), Step(Empty), Step(Fail), Step(Empty),
        Step(WM_QUIT)},
       0,
       {"I0", "D32768", "I0"}},
      {"idle count rises while more is wanted",
       {Step(Empty), Step(Empty), Step(WM_KEYDOWN), Step(Empty), Step(Empty), Step(Empty), Step(WM_QUIT)},
       5,
       {"I0", "I1", "D256", "I0", "I1", "I2"}},
      {"no idle while messages wait",
       {Step(WM_APP), Step(WM_APP + 1), Step(WM_QUIT)},
       0,
       {"D32768", "D32769"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Play(c.script, c.moreSteps), c.expected) << c.name;
}

// The quit code is WM_QUIT's wParam as an int; WM_QUIT itself is neither filtered nor dispatched.
TEST(MessagePumpQuit, ReturnsTheQuitCode) {
  for (int code : {0, 1, 42, -3}) {
    int quit = -99;
    EXPECT_EQ(Play({Step(WM_QUIT, static_cast<WPARAM>(code))}, 0, &quit), Log{}) << code;
    EXPECT_EQ(quit, code);
  }
}

class NamedFilter final : public PumpFilter {
 public:
  NamedFilter(std::string name, UINT consumes, Log& log)
      : name(std::move(name)), consumes(consumes), log(log) {}
  BOOL Intercept(MSG* message) override {
    log.push_back(name);
    return message->message == consumes;
  }

 private:
  std::string name;
  UINT consumes;
  Log& log;
};

// The filter added last is asked first; the first that consumes ends the walk and the message
// is not dispatched, but it still counts as activity for the idle phase.
TEST(MessagePumpFilters, LastAddedIsAskedFirst) {
  Log log;
  ScriptedQueue queue({Step(WM_APP), Step(Empty), Step(WM_APP + 1), Step(Empty), Step(WM_QUIT)}, log);
  LoggingPump pump(queue, log);
  NamedFilter a("a", 0, log);
  NamedFilter b("b", WM_APP, log);
  NamedFilter c("c", 0, log);
  for (PumpFilter* filter :
       {static_cast<PumpFilter*>(&a), static_cast<PumpFilter*>(&b), static_cast<PumpFilter*>(&c)})
    ASSERT_TRUE(pump.AddFilter(filter));
  pump.Run();
  EXPECT_EQ(log, (Log{"c", "b", "I0", "c", "b", "a", "D32769", "I0"}));

  // Removal takes the newest entry of the object; an absent one is refused.
  EXPECT_TRUE(pump.RemoveFilter(&b));
  EXPECT_FALSE(pump.RemoveFilter(&b));
  MSG probe = Step(WM_APP);
  log.clear();
  EXPECT_FALSE(pump.FilterStep(&probe));
  EXPECT_EQ(log, (Log{"c", "a"}));
}

// Lists longer than any first allocation keep their order; an object added twice is removed
// newest entry first, so its older entry keeps its place until it is removed in turn.
TEST(MessagePumpFilters, LongListsAndRepeatedObjects) {
  Log log;
  ScriptedQueue queue({Step(WM_QUIT)}, log);
  MessagePump pump(queue);
  std::vector<std::unique_ptr<NamedFilter>> filters;
  Log allNewestFirst;
  for (int i = 0; i < 40; ++i) {
    filters.push_back(std::make_unique<NamedFilter>(std::to_string(i), 0, log));
    ASSERT_TRUE(pump.AddFilter(filters.back().get()));
    allNewestFirst.insert(allNewestFirst.begin(), std::to_string(i));
  }
  ASSERT_TRUE(pump.AddFilter(filters[5].get()));
  MSG probe = Step(WM_APP);

  Log expected = allNewestFirst;
  expected.insert(expected.begin(), "5");
  EXPECT_FALSE(pump.FilterStep(&probe));
  EXPECT_EQ(log, expected);

  EXPECT_TRUE(pump.RemoveFilter(filters[5].get()));
  log.clear();
  pump.FilterStep(&probe);
  EXPECT_EQ(log, allNewestFirst);

  EXPECT_TRUE(pump.RemoveFilter(filters[5].get()));
  EXPECT_FALSE(pump.RemoveFilter(filters[5].get()));
  expected = allNewestFirst;
  expected.erase(std::find(expected.begin(), expected.end(), "5"));
  log.clear();
  pump.FilterStep(&probe);
  EXPECT_EQ(log, expected);
}

class NamedTask final : public PumpIdleTask {
 public:
  NamedTask(std::string name, Log& log) : name(std::move(name)), log(log) {}
  BOOL RunIdle() override {
    log.push_back(name);
    return TRUE;
  }

 private:
  std::string name;
  Log& log;
};

// Idle tasks run from the first added to the last, once per idle phase however long the queue
// stays empty, and again after the next activity.
TEST(MessagePumpIdle, TasksRunInOrderOncePerPhase) {
  Log log;
  ScriptedQueue queue({Step(Empty), Step(Empty), Step(WM_APP), Step(Empty), Step(Empty), Step(WM_QUIT)}, log);
  MessagePump pump(queue);
  NamedTask first("first", log);
  NamedTask second("second", log);
  pump.AddIdleTask(&first);
  pump.AddIdleTask(&second);
  pump.Run();
  EXPECT_EQ(log, (Log{"first", "second", "D32768", "first", "second"}));
  EXPECT_TRUE(pump.RemoveIdleTask(&first));
  log.clear();
  pump.IdleStep(3);
  EXPECT_EQ(log, (Log{"second"}));
}

// Records what it is offered and consumes nothing.
class RecordingFilter final : public PumpFilter {
 public:
  std::vector<UINT> offered;
  BOOL Intercept(MSG* message) override {
    offered.push_back(message->message);
    return FALSE;
  }
};

// On the thread's real queue: a key press is translated into a character and both reach their
// window; a message posted to the thread without a window reaches the filters; the code of
// PostQuitMessage ends the run and WM_QUIT is never offered to a filter.
TEST(MessagePumpThreadQueue, TranslatesDispatchesAndQuits) {
  static WindowClassInfo info = OwnClass(L"LexidartTestPumpTarget");
  TestWindow target;
  std::vector<UINT> received;
  target.map = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_KEYDOWN && message != WM_CHAR) return FALSE;
    received.push_back(message);
    if (message == WM_CHAR) PostQuitMessage(42);
    result = 0;
    return TRUE;
  };
  OwnedWindow window(
      target.CreateOfClass(info, nullptr, nullptr, nullptr, kHiddenPopup, 0, nullptr, nullptr));
  ASSERT_TRUE(window);

  RecordingFilter filter;
  MessagePump pump;
  pump.AddFilter(&filter);
  PostThreadMessageW(GetCurrentThreadId(), WM_APP + 5, 0, 0);
  PostMessageW(window.get(), WM_KEYDOWN, 'A', 0x001E0001);
  EXPECT_EQ(pump.Run(), 42);
  EXPECT_EQ(received, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));
  EXPECT_NE(std::find(filter.offered.begin(), filter.offered.end(), WM_APP + 5), filter.offered.end());
  EXPECT_EQ(std::find(filter.offered.begin(), filter.offered.end(), WM_QUIT), filter.offered.end());
}

}  // namespace
