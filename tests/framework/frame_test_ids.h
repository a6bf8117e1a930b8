// Resource numbers shared by the frame test program's resource script and its tests.
#pragma once

#define IDR_TEST_FRAME 300
#define IDR_BARE_FRAME 301

#define ID_TEST_OPEN 200
#define ID_TEST_SAVE 201
#define ID_TEST_LONG_TIP 202
#define ID_TEST_SPLIT_TIP 203
#define ID_TEST_MISSING 299

#define ID_BUTTON_FIRST 210
