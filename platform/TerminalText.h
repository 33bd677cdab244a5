#pragma once
// Text from outside (a server, a file) about to be printed on a terminal.
// Control characters would move the cursor, clear the screen, retitle the
// window or forge a line of our own, so each is shown as '?'.
#include <string>
#include <string_view>

// `utf8` with every C0 control (U+0000..U+001F, line breaks and tabs too),
// DEL (U+007F) and C1 control (U+0080..U+009F) replaced by one '?'. Every
// other byte passes unchanged. Text converted from code page 1251 comes out
// of here free of controls.
std::string TerminalText(std::string_view utf8);
