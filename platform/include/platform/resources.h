// Dialog templates as resources. Each library keeps its templates in one
// .rc-like text file beside its code; the build embeds the text and the
// library registers it under its module handle when it loads
// (kestrane_resources in cmake/Kestrane.cmake). Ids are per module.
//
// The text: comments (// and /* */), "#define NAME value", and dialogs:
//
//   1006 DIALOGEX 0, 0, 515, 299
//   STYLE DS_SETFONT | DS_CONTROL | WS_CHILD
//   EXSTYLE WS_EX_CONTROLPARENT
//   CAPTION "States"
//   FONT 8, "MS Sans Serif"
//   BEGIN
//       CONTROL "State Name :", -1, "Static", SS_LEFT, 7, 9, 50, 8
//       CONTROL "", 1053, "Edit", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 7, 100, 12
//       CONTROL "OK", 1, "Button", BS_DEFPUSHBUTTON | NOT WS_VISIBLE | WS_DISABLED, 7, 30, 50, 14
//   END
//
// Positions and sizes are dialog units. Styles are names or numbers joined by
// "|"; "NOT name" removes bits. A CONTROL is WS_CHILD | WS_VISIBLE unless it
// says otherwise; a dialog without STYLE is WS_POPUP | WS_BORDER | WS_SYSMENU,
// FONT adds DS_SETFONT and CAPTION adds WS_CAPTION. Texts are in double
// quotes, Windows-1252, with "" or \" for a quote and \n, \t, \r, \\ escapes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winapi.h"

struct DLGITEMTEMPLATE {
    std::string text;
    int id = 0;
    std::string className;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct DLGTEMPLATE {
    int id = 0;        // numeric name; 0 for a template named by text
    std::string name;  // the name as written
    HMODULE module = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    std::string className;  // CLASS statement; empty for the dialog class
    std::string fontFace;
    int fontSize = 0;
    std::vector<DLGITEMTEMPLATE> items;
};

namespace plat::res {

// An icon: a picture the desktop draws by its name ("folder", "file",
// "drive", "cd-drive", "network-drive"), written `3065 ICON "folder"`.
struct IconResource {
    int id = 0;
    std::string picture;
};

struct ParseResult {
    std::vector<DLGTEMPLATE> dialogs;
    std::vector<IconResource> icons;
    std::vector<std::string> errors;  // "file:line: message"
};
ParseResult parse(std::string_view text, std::string_view fileName = "resources");

// Registers the templates of a module's text. Errors go to the diagnostic log
// and are returned; the dialogs that parsed are registered all the same.
std::vector<std::string> registerText(const char* module, const char* text, std::size_t size, const char* fileName);

// Every error of every registered text so far (tests check it is empty).
std::vector<std::string> registrationErrors();

// The value of a style name ("WS_CHILD", "LVS_REPORT"); false when unknown.
bool styleValue(std::string_view name, DWORD* value);

// The picture of a module's icon by id (every module in turn without one);
// empty when there is none.
std::string findIcon(HMODULE module, int id);

// The template of a module by id, or nullptr.
const DLGTEMPLATE* findDialog(HMODULE module, int id);
// Every template registered so far, module by module in the order they registered.
std::vector<const DLGTEMPLATE*> allDialogs();

}  // namespace plat::res
