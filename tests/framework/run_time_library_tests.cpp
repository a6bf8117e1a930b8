#include <windows.h>

#include <gtest/gtest.h>

#include "framework/CommonControls.h"
#include "framework/RunTimeLibrary.h"

namespace {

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
