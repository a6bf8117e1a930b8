// Sends WM_APP with SendMessageW to two hidden windows doing the same work, one bound to its
// object through the thunk and RouteMessage, one with a plain window procedure, in the same
// run. Short rounds alternate between the two, in alternating order. The rates are those of each
// side's best round; the ratio (bound / plain) is the median over pairs of neighbouring rounds,
// which shared, busy machines disturb far less than any single round. The goal is 0.95 or more.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchClock.h"
#include "framework/WindowBase.h"

namespace {

constexpr int kMessagesPerRound = 20000;
constexpr int kRounds = 151;

LRESULT total = 0;

LRESULT Work(WPARAM wParam) {
  total += static_cast<LRESULT>(wParam);
  return total;
}

class BoundWindow final : public WindowBase {
 public:
  BOOL RouteMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result, DWORD mapId) override {
    if (mapId != 0) return FALSE;
    if (message == WM_APP) {
      result = Work(wParam);
      return TRUE;
    }
    return FALSE;
  }
};

LRESULT CALLBACK PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) return Work(wParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

double Round(HWND window) {
  const double start = Now();
  for (int i = 0; i < kMessagesPerRound; ++i) SendMessageW(window, WM_APP, 1, 0);
  return Now() - start;
}

}  // namespace

int main() {
  static WindowClassInfo boundClass = {};
  boundClass.wc.cbSize = sizeof boundClass.wc;
  boundClass.wc.lpfnWndProc = WindowBase::FirstWindowMessage;
  boundClass.wc.lpszClassName = L"LexidartBenchBound";
  boundClass.cursorId = IDC_ARROW;
  boundClass.systemCursor = TRUE;

  WNDCLASSEXW plainClass = {};
  plainClass.cbSize = sizeof plainClass;
  plainClass.lpfnWndProc = PlainProcedure;
  plainClass.hInstance = GetModuleHandleW(nullptr);
  plainClass.lpszClassName = L"LexidartBenchPlain";
  RegisterClassExW(&plainClass);

  BoundWindow object;
  HWND bound = object.CreateOfClass(boundClass, nullptr, nullptr, nullptr, WS_POPUP, WS_EX_TOOLWINDOW,
                                    nullptr, nullptr);
  HWND plain = CreateWindowExW(WS_EX_TOOLWINDOW, L"LexidartBenchPlain", nullptr, WS_POPUP, 0, 0, 0, 0,
                               nullptr, nullptr, plainClass.hInstance, nullptr);
  if (bound == nullptr || plain == nullptr) {
    std::printf("window creation failed\n");
    return 1;
  }

  double bestBound = 1e30;
  double bestPlain = 1e30;
  std::vector<double> ratios;
  for (int r = 0; r < kRounds; ++r) {
    const bool boundFirst = r % 2 == 0;
    const double first = Round(boundFirst ? bound : plain);
    const double second = Round(boundFirst ? plain : bound);
    const double b = boundFirst ? first : second;
    const double p = boundFirst ? second : first;
    bestBound = std::min(bestBound, b);
    bestPlain = std::min(bestPlain, p);
    ratios.push_back(p / b);
  }
  std::nth_element(ratios.begin(), ratios.begin() + kRounds / 2, ratios.end());
  const double ratio = ratios[kRounds / 2];
  const double boundRate = kMessagesPerRound / bestBound;
  const double plainRate = kMessagesPerRound / bestPlain;
  std::printf("%d-bit, %d messages per round, %d rounds each\n", static_cast<int>(8 * sizeof(void*)),
              kMessagesPerRound, kRounds);
  std::printf("thunk + RouteMessage  %12.0f messages/s\n", boundRate);
  std::printf("plain procedure       %12.0f messages/s\n", plainRate);
  std::printf("ratio                 %12.3f (median of paired rounds; goal >= 0.95)\n", ratio);

  DestroyWindow(bound);
  DestroyWindow(plain);
  const LRESULT expected = static_cast<LRESULT>(2) * kRounds * kMessagesPerRound;
  if (total != expected) {
    std::printf("lost messages: %ld of %ld\n", static_cast<long>(total), static_cast<long>(expected));
    return 1;
  }
  return 0;
}
