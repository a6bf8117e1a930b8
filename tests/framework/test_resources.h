// Resource numbers shared by the window test program's resource script and its tests.
#pragma once

#define IDI_TEST_SQUARE 7
#define IDD_TEST_DIALOG 200
#define IDD_MISSING_DIALOG 201
#define IDC_TEST_EDIT 1001
