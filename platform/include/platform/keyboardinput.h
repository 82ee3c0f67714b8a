// The keyboard as a window system gives it, for the desktop view (the input
// of plat::ui::input in ui.h is a person's gesture bound to a window).
#pragma once
#include <string_view>

#include "platform/winapi.h"

namespace plat::ui::input {
// The desktop view's keys: the key or characters go to the window with the
// focus when the program takes them from its queue, so what was typed ahead during a pause lands in the
// order typed (a Tab taken first moves the rest on with the focus). `hwnd`
// had the focus when they were given; if the focus has gone to another
// top-level window by then (a box, a dialog), they are dropped: never given
// to a window that was not in front when they were typed.
void keyToFocus(HWND hwnd, UINT vk, UINT keys = 0);
void typeToFocus(HWND hwnd, std::string_view text);
}  // namespace plat::ui::input
