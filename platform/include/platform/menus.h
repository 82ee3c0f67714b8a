// Menus: menu bars and popups with items by command id, enable and check
// states, the menu of a window, popups tracked at a point, and the user's
// gestures on them. Numeric values are the usual Win32 ones; texts are
// Windows-1252 and "&" marks the mnemonic.
//
// A menu bar belongs to its window once SetMenu gave it; it is destroyed with
// the window. Destroying a menu destroys its popups. A stale HMENU finds
// nothing, as a stale HWND does.
//
// The user's side (plat::menus): opening a popup sends WM_INITMENU and
// WM_INITMENUPOPUP to the window so that the program can set its items first;
// choosing an enabled item posts WM_COMMAND (id, 0) to the window. A popup
// tracked at a point (TrackPopupMenu) is a blocking call: it goes to the
// backend as a common-dialog request of kind "menu".
#pragma once
#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/winapi.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// MF_POPUP: `idOrPopup` is the popup's HMENU, which the menu then owns.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
// RemoveMenu keeps a popup item's menu; DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// The previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED; MF_CHECKED or
// MF_UNCHECKED), or (UINT)-1 when there is no such item. By command, popups
// are searched too.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags; for a popup item the count of its items in the high byte.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
// The command of the item at a position; (UINT)-1 for a popup or none.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int max, UINT flags);
// The window's menu bar (top-level windows only). SetMenu gives the window
// the menu and lets go of the old one, which the caller then owns.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);
// Shows the popup at a screen point until the user chooses or cancels. With
// TPM_RETURNCMD the chosen command (0 for none); otherwise nonzero when one
// was chosen, and WM_COMMAND is posted to the window.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND hwnd, const RECT* rect);

namespace plat::menus {

// What the backend is asked for TrackPopupMenu: the answer is the command
// chosen (0 or false for none).
class PopupRequest : public plat::ui::CommonDialogRequest {
public:
    const char* kind() const override { return "menu"; }
    HMENU menu = nullptr;
    POINT screen{0, 0};
    UINT flags = 0;
    UINT chosen = 0;
};

// One item as a view shows it.
struct Item {
    std::string text;  // "&File"; empty for a separator
    UINT id = 0;       // command; 0 for separators and popups
    UINT flags = 0;    // MF_ flags
    HMENU popup = nullptr;
    bool separator() const { return (flags & MF_SEPARATOR) != 0; }
    bool enabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
    bool checked() const { return (flags & MF_CHECKED) != 0; }
};
std::vector<Item> items(HMENU menu);
// The window whose menu bar holds the menu (directly or in a popup); null for none.
HWND windowOf(HMENU menu);

// The user's gestures.
// Opens a popup of the window's menu (or one being tracked for it): WM_INITMENU
// with the window's menu bar, then WM_INITMENUPOPUP with the popup.
void openPopup(HWND hwnd, HMENU popup);
// Chooses the command from the window's menu bar as a person would: nothing
// happens unless the item exists and it and every popup on the way are
// enabled. True when WM_COMMAND was posted.
bool choose(HWND hwnd, UINT id);
// Menu changes reach the views as a State change of the window that shows the menu bar.

}  // namespace plat::menus
