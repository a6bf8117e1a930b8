// The tools a tooltip control holds, in its own order, each with its text copied out while the
// buffer lent to the control still lives.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

struct TooltipTool {
  TOOLINFOW info;     // lpszText points at a buffer that is gone: read `text`
  std::wstring text;  // empty for a tool without a text of its own
};

inline std::vector<TooltipTool> TooltipTools(HWND tooltip) {
  std::vector<TooltipTool> tools;
  const LRESULT count = SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR text[256] = {};
    TooltipTool tool = {};
    tool.info.cbSize = sizeof(tool.info);
    tool.info.lpszText = text;
    SendMessageW(tooltip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tool.info));
    tool.text = IS_INTRESOURCE(tool.info.lpszText) ? L"" : tool.info.lpszText;
    tools.push_back(tool);
  }
  return tools;
}

inline std::vector<std::wstring> TextsOf(const std::vector<TooltipTool>& tools) {
  std::vector<std::wstring> texts;
  for (const TooltipTool& tool : tools) texts.push_back(tool.text);
  return texts;
}
