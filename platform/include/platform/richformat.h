// The rich edit vocabulary: format records, ranges, streams, page requests and
// the rich-edit-only messages, options and flags, with their usual Win32 values.
// The messages a rich edit shares with the plain edit control (EM_SETSEL,
// EM_REPLACESEL, EM_LIMITTEXT, EN_CHANGE, ...) come with the window layer.
#pragma once
#include "platform/handles.h"
#include "platform/types.h"

// Records --------------------------------------------------------------------

struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;  // -1: to the end of the text
};

struct TEXTRANGE {
    CHARRANGE chrg;
    LPSTR lpstrText;  // room for the range and a terminating zero
};

// 60 bytes.
struct CHARFORMAT {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;  // twips
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    CHAR szFaceName[LF_FACESIZE];
};
static_assert(sizeof(CHARFORMAT) == 60);

// 84 bytes; the first 58 are laid out as in CHARFORMAT.
struct CHARFORMAT2 {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    CHAR szFaceName[LF_FACESIZE];
    WORD wWeight;
    SHORT sSpacing;
    COLORREF crBackColor;
    DWORD lcid;
    DWORD dwReserved;
    SHORT sStyle;
    WORD wKerning;
    BYTE bUnderlineType;
    BYTE bAnimation;
    BYTE bRevAuthor;
    BYTE bReserved1;
};
static_assert(sizeof(CHARFORMAT2) == 84);

constexpr int MAX_TAB_STOPS = 32;

// 156 bytes.
struct PARAFORMAT {
    UINT cbSize;
    DWORD dwMask;
    WORD wNumbering;
    WORD wEffects;
    LONG dxStartIndent;
    LONG dxRightIndent;
    LONG dxOffset;
    WORD wAlignment;
    SHORT cTabCount;
    LONG rgxTabs[MAX_TAB_STOPS];
};
static_assert(sizeof(PARAFORMAT) == 156);

// 188 bytes: PARAFORMAT followed by the spacing and border fields.
struct PARAFORMAT2 : PARAFORMAT {
    LONG dySpaceBefore;
    LONG dySpaceAfter;
    LONG dyLineSpacing;
    SHORT sStyle;
    BYTE bLineSpacingRule;
    BYTE bOutlineLevel;
    WORD wShadingWeight;
    WORD wShadingStyle;
    WORD wNumberingStart;
    WORD wNumberingStyle;
    WORD wNumberingTab;
    WORD wBorderSpace;
    WORD wBorderWidth;
    WORD wBorders;
};
static_assert(sizeof(PARAFORMAT2) == 188);

// Stream callback: fill or take up to cb bytes, report the count through pcb;
// 0 goes on, anything else stops the stream with that value as its error.
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR dwCookie, BYTE* pbBuff, LONG cb, LONG* pcb);

struct EDITSTREAM {
    DWORD_PTR dwCookie;
    DWORD dwError;
    EDITSTREAMCALLBACK pfnCallback;
};

// A page to format: rc is the area to fill and rcPage the whole page, both in
// twips; hdcTarget measures, hdc draws.
struct FORMATRANGE {
    HDC hdc;
    HDC hdcTarget;
    RECT rc;
    RECT rcPage;
    CHARRANGE chrg;
};

// Rich-edit-only messages --------------------------------------------------------

constexpr UINT EM_CANPASTE = 0x0432;
constexpr UINT EM_DISPLAYBAND = 0x0433;
constexpr UINT EM_EXGETSEL = 0x0434;
constexpr UINT EM_EXLIMITTEXT = 0x0435;
constexpr UINT EM_EXLINEFROMCHAR = 0x0436;
constexpr UINT EM_EXSETSEL = 0x0437;
constexpr UINT EM_FORMATRANGE = 0x0439;
constexpr UINT EM_GETCHARFORMAT = 0x043A;
constexpr UINT EM_GETEVENTMASK = 0x043B;
constexpr UINT EM_GETPARAFORMAT = 0x043D;
constexpr UINT EM_GETSELTEXT = 0x043E;
constexpr UINT EM_HIDESELECTION = 0x043F;
constexpr UINT EM_SETBKGNDCOLOR = 0x0443;
constexpr UINT EM_SETCHARFORMAT = 0x0444;
constexpr UINT EM_SETEVENTMASK = 0x0445;
constexpr UINT EM_SETPARAFORMAT = 0x0447;
constexpr UINT EM_SETTARGETDEVICE = 0x0448;
constexpr UINT EM_STREAMIN = 0x0449;
constexpr UINT EM_STREAMOUT = 0x044A;
constexpr UINT EM_GETTEXTRANGE = 0x044B;
constexpr UINT EM_SETOPTIONS = 0x044D;
constexpr UINT EM_GETOPTIONS = 0x044E;

// Rich-edit-only notifications (WM_NOTIFY codes).
constexpr UINT EN_SELCHANGE = 0x0702;
constexpr UINT EN_PROTECTED = 0x0704;

// Event mask.
constexpr DWORD ENM_NONE = 0x00000000;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_UPDATE = 0x00000002;
constexpr DWORD ENM_SCROLL = 0x00000004;
constexpr DWORD ENM_KEYEVENTS = 0x00010000;
constexpr DWORD ENM_MOUSEEVENTS = 0x00020000;
constexpr DWORD ENM_SELCHANGE = 0x00080000;
constexpr DWORD ENM_PROTECTED = 0x00200000;

// Options and how EM_SETOPTIONS combines them.
constexpr WORD ECOOP_SET = 1;
constexpr WORD ECOOP_OR = 2;
constexpr WORD ECOOP_AND = 3;
constexpr WORD ECOOP_XOR = 4;
constexpr DWORD ECO_AUTOWORDSELECTION = 0x00000001;
constexpr DWORD ECO_AUTOVSCROLL = 0x00000040;
constexpr DWORD ECO_AUTOHSCROLL = 0x00000080;
constexpr DWORD ECO_NOHIDESEL = 0x00000100;
constexpr DWORD ECO_READONLY = 0x00000800;
constexpr DWORD ECO_WANTRETURN = 0x00001000;
constexpr DWORD ECO_SAVESEL = 0x00008000;
constexpr DWORD ECO_SELECTIONBAR = 0x01000000;

// Stream formats.
constexpr UINT SF_TEXT = 0x0001;
constexpr UINT SF_RTF = 0x0002;
constexpr UINT SF_RTFNOOBJS = 0x0003;
constexpr UINT SFF_PLAINRTF = 0x4000;
constexpr UINT SFF_SELECTION = 0x8000;

// Where EM_SETCHARFORMAT / EM_GETCHARFORMAT apply.
constexpr UINT SCF_DEFAULT = 0x0000;
constexpr UINT SCF_SELECTION = 0x0001;
constexpr UINT SCF_WORD = 0x0002;
constexpr UINT SCF_ALL = 0x0004;

// Character format mask and effects.
constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_PROTECTED = 0x00000010;
constexpr DWORD CFM_LINK = 0x00000020;
constexpr DWORD CFM_WEIGHT = 0x00400000;
constexpr DWORD CFM_BACKCOLOR = 0x04000000;
constexpr DWORD CFM_CHARSET = 0x08000000;
constexpr DWORD CFM_OFFSET = 0x10000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFM_EFFECTS =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK;
constexpr DWORD CFM_ALL = CFM_EFFECTS | CFM_SIZE | CFM_FACE | CFM_OFFSET | CFM_CHARSET;

constexpr DWORD CFE_BOLD = 0x00000001;
constexpr DWORD CFE_ITALIC = 0x00000002;
constexpr DWORD CFE_UNDERLINE = 0x00000004;
constexpr DWORD CFE_STRIKEOUT = 0x00000008;
constexpr DWORD CFE_PROTECTED = 0x00000010;
constexpr DWORD CFE_LINK = 0x00000020;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;  // the same bit as CFM_COLOR

// Paragraph format mask and alignment.
constexpr DWORD PFM_STARTINDENT = 0x00000001;
constexpr DWORD PFM_RIGHTINDENT = 0x00000002;
constexpr DWORD PFM_OFFSET = 0x00000004;
constexpr DWORD PFM_ALIGNMENT = 0x00000008;
constexpr DWORD PFM_TABSTOPS = 0x00000010;
constexpr WORD PFA_LEFT = 1;
constexpr WORD PFA_RIGHT = 2;
constexpr WORD PFA_CENTER = 3;
constexpr WORD PFA_JUSTIFY = 4;
