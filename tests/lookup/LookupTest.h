// The setting every lookup test runs in: a single-threaded COM apartment, as in the program, and
// a hidden top-level window that owns the lookup's message boxes and the clipboard.
#pragma once

#include <objbase.h>
#include <windows.h>

#include <gtest/gtest.h>

#include "framework/OwnedHandle.h"

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    owner.reset(CreateWindowExW(0, L"STATIC", L"lookup owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr));
    ASSERT_TRUE(owner);
  }
  void TearDown() override {
    owner.reset();
    CoUninitialize();
  }

  OwnedWindow owner;
};
