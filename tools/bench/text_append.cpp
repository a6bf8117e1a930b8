// Appends 1 MiB of text (524288 UTF-16 units) one unit at a time, to a SharedText through its
// public buffer operations and to a std::wstring with push_back, in the same run, and prints the
// best time of each over several repetitions and their ratio. The goal is a ratio of 1.5 or
// less: the growth policy and the inline write test must keep appends amortised constant.
#include <windows.h>

#include <cstdio>
#include <string>

#include "BenchClock.h"
#include "text/SharedText.h"

namespace {

constexpr int kUnits = 1 << 19;
constexpr int kRepetitions = 15;

wchar_t UnitAt(int i) { return static_cast<wchar_t>(L'a' + i % 26); }

// The checksums keep the compiler from dropping the work, and show that both built one text:
// FNV-1a over every unit and the length, taken after the timing.
unsigned Checksum(const wchar_t* text, size_t length) {
  unsigned hash = 2166136261u;
  for (size_t i = 0; i < length; ++i) hash = (hash ^ text[i]) * 16777619u;
  return (hash ^ static_cast<unsigned>(length)) * 16777619u;
}

unsigned AppendShared(double& seconds) {
  const double start = Now();
  SharedText text;
  for (int i = 0; i < kUnits; ++i) {
    text.OpenBuffer(i + 1)[i] = UnitAt(i);
    text.CloseBuffer(i + 1);
  }
  seconds = Now() - start;
  return Checksum(text.Chars(), static_cast<size_t>(text.Length()));
}

unsigned AppendWstring(double& seconds) {
  const double start = Now();
  std::wstring text;
  for (int i = 0; i < kUnits; ++i) {
    text.push_back(UnitAt(i));
  }
  seconds = Now() - start;
  return Checksum(text.data(), text.size());
}

double Best(unsigned (*append)(double&), unsigned& checksum) {
  double best = 1e30;
  for (int r = 0; r < kRepetitions; ++r) {
    double elapsed = 0;
    checksum = append(elapsed);
    if (elapsed < best) best = elapsed;
  }
  return best;
}

}  // namespace

int main() {
  unsigned sharedSum = 0, wstringSum = 0;
  // Interleaved warm-up, so that neither side alone pays for first touches of the heap.
  double ignored = 0;
  AppendShared(ignored);
  AppendWstring(ignored);
  const double shared = Best(AppendShared, sharedSum);
  const double wstring = Best(AppendWstring, wstringSum);
  std::printf("units %d, best of %d\n", kUnits, kRepetitions);
  std::printf("SharedText    %8.3f ms\n", shared * 1e3);
  std::printf("std::wstring  %8.3f ms\n", wstring * 1e3);
  std::printf("ratio         %8.3f (goal <= 1.5)\n", shared / wstring);
  if (sharedSum != wstringSum) {
    std::printf("checksums differ: %u %u\n", sharedSum, wstringSum);
    return 1;
  }
  return 0;
}
