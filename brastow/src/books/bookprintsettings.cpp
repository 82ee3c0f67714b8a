/*
 * Holds the print options shared by printing views and passes letterhead and alignment requests on
 * to the page; without a page the outputs stay untouched.
 */
#include "brastow/bookprintsettings.h"

#include "platform/printloop.h"

void bookPrintSettings::bookEditSetPageNumbering(BOOL on) {
    m_bPageNumbering = on;
    if (on)
        ++m_nFooterLines;
    else if (m_nFooterLines > 0)
        --m_nFooterLines;
}

// On page 3 the word "Page" gives "Page 3".
void bookPrintSettings::pageLine(const char* word, CString* line, const CPrintInfo* info) {
    if (line && info) line->Format("%s %u", word, info->m_nCurPage);
}

void bookPrintSettings::supplyLetterHead(CString* text) const {
    if (m_pPage) m_pPage->bookpageSupplyLetterHead(text);
}

void bookPrintSettings::supplyLetterHeadFont(LOGFONT* font, LONG* pitch) const {
    if (m_pPage) m_pPage->bookpageSupplyLetterHeadFont(font, pitch);
}

void bookPrintSettings::supplyAlignment(UINT* alignment) const {
    if (m_pPage) m_pPage->bookpageSupplyAlignment(alignment);
}
