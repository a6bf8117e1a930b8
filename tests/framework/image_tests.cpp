// The test program is built like the product: it must really be the preset's architecture when
// it runs (on these machines i686 code runs only through qemu), and it opts in to ASLR and, on
// x86_64 only, to DEP, so that the thunks are tested where the product's run.
#include <windows.h>

#include <gtest/gtest.h>

#include "framework/CommonControls.h"
#include "framework/RunTimeLibrary.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

const IMAGE_NT_HEADERS* RunningImageHeaders() {
  const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
}

TEST(RunningImage, IsThePresetsArchitecture) {
  const IMAGE_NT_HEADERS* nt = RunningImageHeaders();
  ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
  EXPECT_EQ(nt->FileHeader.Machine, EXPECTED_MACHINE);
  EXPECT_EQ(sizeof(void*), EXPECTED_MACHINE == IMAGE_FILE_MACHINE_I386 ? 4u : 8u);
  EXPECT_EQ(nt->OptionalHeader.Magic, EXPECTED_MACHINE == IMAGE_FILE_MACHINE_I386
                                          ? IMAGE_NT_OPTIONAL_HDR32_MAGIC
                                          : IMAGE_NT_OPTIONAL_HDR64_MAGIC);
}

TEST(RunningImage, RunsAsThirtyTwoBitOnlyUnderWow64) {
  BOOL wow64 = FALSE;
  ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
  // The prefix is a 64-bit one, so the i686 build must be a WOW64 process there.
  EXPECT_EQ(wow64 != FALSE, EXPECTED_MACHINE == IMAGE_FILE_MACHINE_I386);
}

TEST(RunningImage, OptsInToAslrEverywhereAndToDepOnX86_64) {
  const WORD flags = RunningImageHeaders()->OptionalHeader.DllCharacteristics;
  EXPECT_NE(flags & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, 0);
  EXPECT_EQ((flags & IMAGE_DLLCHARACTERISTICS_NX_COMPAT) != 0, EXPECTED_MACHINE == IMAGE_FILE_MACHINE_AMD64);
}

TEST(RunningImage, ImageBaseIsTheModuleHandle) {
  EXPECT_EQ(reinterpret_cast<HMODULE>(&__ImageBase), GetModuleHandleW(nullptr));
}

// A library bound at run time loads on the first look for an entry point, not before; a missing
// entry point or library gives null; the library goes with its owner.
TEST(RunTimeLibrary, LoadsOnFirstUseAndGoesWithItsOwner) {
  using Entry = void (*)();
  ASSERT_EQ(GetModuleHandleW(L"msimg32.dll"), nullptr);
  {
    RunTimeLibrary library(L"msimg32.dll");
    EXPECT_EQ(GetModuleHandleW(L"msimg32.dll"), nullptr);
    EXPECT_NE(library.EntryPoint<Entry>("GradientFill"), nullptr);
    EXPECT_NE(GetModuleHandleW(L"msimg32.dll"), nullptr);
    EXPECT_EQ(library.EntryPoint<Entry>("NoSuchEntryPoint"), nullptr);
  }
  EXPECT_EQ(GetModuleHandleW(L"msimg32.dll"), nullptr);
  RunTimeLibrary missing(L"lexidart-no-such-library.dll");
  EXPECT_EQ(missing.EntryPoint<Entry>("GradientFill"), nullptr);

  // The common controls' two entry points, from a program that imports nothing of comctl32.
  const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  EXPECT_TRUE(InitCommonControlsAtRunTime(&controls));
  TRACKMOUSEEVENT query = {sizeof query, TME_QUERY, nullptr, 0};
  EXPECT_TRUE(TrackMouseEventAtRunTime(&query));
}

}  // namespace
