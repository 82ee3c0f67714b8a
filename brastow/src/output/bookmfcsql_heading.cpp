// bookMfcSQL: the heading lines before a result, the date line and the
// letterhead.
#include <cstring>

#include "brastow/bookmfcsql.h"
#include "brastow/celltext.h"
#include "brastow/mfcsqleditoutput.h"
#include "brastow/mfcsqlrichoutput.h"
#include "platform/clock.h"
#include "platform/cstring.h"

// Day 5 of 2024 ends the line as "5,2024", the day unpadded, and a blank line follows.
// SQLDisplayResults clears bWantDate after the call, so the date is written once per request.
void bookMfcSQL::MfcSQLSupplyDate() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString line;
    line.Format("%s %u,%04u\r\n\r\n", brastow::celltext::monthName(now.wMonth), static_cast<unsigned>(now.wDay),
                static_cast<unsigned>(now.wYear));
    if (pOutputEdit) pOutputEdit->outputAppend(line, FALSE);
    if (pOutputRichEdit) pOutputRichEdit->outputAppendBold(line, TRUE);
}

// Each output supplies its own text, and an empty one writes nothing there.
void bookMfcSQL::MfcSQLSupplyLetterHead() {
    if (pOutputEdit) {
        CString text;
        pOutputEdit->bookEditSupplyLetterHead(&text, nullptr);
        if (!text.IsEmpty()) pOutputEdit->outputAppend(text, FALSE);
    }
    if (pOutputRichEdit) {
        CString text;
        pOutputRichEdit->bookEditSupplyLetterHead(&text, nullptr);
        // This leaves the whole method, so the rich view has to stay the last output handled.
        if (text.IsEmpty()) return;
        // Starts outside 0 to 2, since a zero left untouched would read as left alignment.
        UINT alignment = 0xFFFFFFFF;
        pOutputRichEdit->bookEditSupplyAlignment(&alignment);
        // None chosen sends no alignment (0) and the view keeps its default.
        const WORD paragraph = alignment == 0 ? PFA_LEFT : alignment == 1 ? PFA_CENTER : alignment == 2 ? PFA_RIGHT : 0;
        LOGFONT font{};
        LONG pitch = 0;
        pOutputRichEdit->bookEditSupplyLetterHeadFont(&font, &pitch);
        CHARFORMAT format{};
        format.cbSize = sizeof format;
        // An effect named in the mask but not set in dwEffects is switched off, so a plain font
        // also clears bold or italic.
        format.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
        std::memcpy(format.szFaceName, font.lfFaceName, sizeof format.szFaceName);
        format.szFaceName[sizeof format.szFaceName - 1] = '\0';
        format.bCharSet = font.lfCharSet;
        format.bPitchAndFamily = font.lfPitchAndFamily;
        // yHeight is in twips, twentieths of a point: a pitch of 12 gives 240.
        format.yHeight = pitch * 20;
        if (font.lfWeight == FW_BOLD) format.dwEffects |= CFE_BOLD;
        if (font.lfItalic) format.dwEffects |= CFE_ITALIC;
        if (font.lfUnderline) format.dwEffects |= CFE_UNDERLINE;
        if (font.lfStrikeOut) format.dwEffects |= CFE_STRIKEOUT;
        pOutputRichEdit->outputAppendLetterHead(text, paragraph, format);
    }
}
