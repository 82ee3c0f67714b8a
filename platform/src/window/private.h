// Messages private to the platform: user gestures that a control carries out
// itself (they travel through the queue like the user's other input).
#pragma once
#include "platform/winapi.h"

namespace plat::win {
constexpr UINT UIM_SELECTALL = 0xC001;   // select the whole text of an edit or combo edit
constexpr UINT UIM_COMBOPICK = 0xC002;   // wParam: index picked from the open list (-1 none)
constexpr UINT UIM_PICKDATE = 0xC003;    // wParam: MAKEWPARAM(year, month), lParam: day
constexpr UINT UIM_EDITLABEL = 0xC004;   // wParam: the list view item whose label the user edits
constexpr UINT UIM_EXPAND = 0xC005;      // lParam: the tree item the user expands or collapses
constexpr UINT UIM_PICKTIME = 0xC006;    // wParam: MAKEWPARAM(hour, minute), lParam: second
constexpr UINT UIM_DAYSTATE = 0xC007;    // a month calendar asks for its day states when it next runs
constexpr UINT UIM_FIRST_FREE = 0xC100;  // RegisterWindowMessage hands out from here

bool isPrivateInput(UINT msg);
}  // namespace plat::win
