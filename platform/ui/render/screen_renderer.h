#pragma once
// The text renderer: what a window shows, one element a line, for tests and the executable.
//
//   == 登录 ==                      the navigation bar's title
//   bar: left [img:return]; right [注册]
//   欢迎使用                          a label
//   field 手机号: 13800138000        a text field (secure text as •, "_" when empty)
//   [登录] (disabled)                a button
//   § 请选择刷卡器 / - 音频刷卡器 ›     a table's section header and row
//   tabs: *首页* | 我的               a tab bar, the selected tab starred
//   --                              a layer over the screen (alert, popup, overlay)
//   +-- 提示 / | 请连接刷卡器 / +-- [确定]   an alert
//   keyboard: number pad            the keyboard, followed by its toolbar
#include <string>

namespace platform {

class ScreenText;
class View;
class Window;

std::string renderScreen(Window& window);
// One view and what it holds, as the screen text shows it.
void renderView(const View& view, ScreenText& out);

}  // namespace platform
