// What the text view (bookEdit) and the rich-text view (bookRichEdit) keep
// alike for their printing and for the pages that use them: the page
// decorations asked for, the title line, and the page that supplies the
// letterhead.
#pragma once
#include "brastow/bookletterhead.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CPrintInfo;

class bookPrintSettings {
public:
    void bookEditSetDecimalPlaces(UINT places) { m_nDecimalPlaces = places; }
    void bookEditSetTitles(BOOL on) { m_bTitles = on; }
    void bookEditSetHeaders(BOOL on) { m_bHeaders = on; }
    void bookEditSetFooters(BOOL on) { m_bFooters = on; }
    void bookEditSetLetterHead(BOOL on) { m_bLetterHead = on; }
    void bookEditSetLetterHeadAlign(UINT align) { m_nLetterHeadAlign = align; }
    void bookEditSetHeaderLines(LONG lines) { m_nHeaderLines = lines; }
    void bookEditSetFooterLines(LONG lines) { m_nFooterLines = lines; }
    // On adds a footer line for the number; off takes one away, never below
    // none (a negative count would print below the page).
    void bookEditSetPageNumbering(BOOL on);

    BOOL bookEditGetTitles() const { return m_bTitles; }
    BOOL bookEditGetHeaders() const { return m_bHeaders; }
    BOOL bookEditGetFooters() const { return m_bFooters; }
    BOOL bookEditGetLetterHead() const { return m_bLetterHead; }
    BOOL bookEditGetPageNumbering() const { return m_bPageNumbering; }
    UINT bookEditGetLetterHeadAlign() const { return m_nLetterHeadAlign; }
    UINT bookEditGetDecimalPlaces() const { return m_nDecimalPlaces; }
    LONG bookEditGetHeaderLines() const { return m_nHeaderLines; }
    LONG bookEditGetFooterLines() const { return m_nFooterLines; }

protected:
    bookPrintSettings(bookLetterHeadSource* page, BOOL titles, UINT letterHeadAlign)
        : m_pPage(page), m_bTitles(titles), m_nLetterHeadAlign(letterHeadAlign) {}
    ~bookPrintSettings() = default;

    // "<word> <page>" for the default header and footer lines.
    static void pageLine(const char* word, CString* line, const CPrintInfo* info);
    // The letterhead, its font and alignment from the page; left alone without one.
    void supplyLetterHead(CString* text) const;
    void supplyLetterHeadFont(LOGFONT* font, LONG* pitch) const;
    void supplyAlignment(UINT* alignment) const;

    bookLetterHeadSource* m_pPage;
    CString m_strTitle;
    LONG m_nHeaderLines = 0;
    LONG m_nFooterLines = 0;
    BOOL m_bPageNumbering = FALSE;
    BOOL m_bHeaders = FALSE;
    BOOL m_bFooters = FALSE;
    BOOL m_bLetterHead = FALSE;
    BOOL m_bTitles;
    UINT m_nLetterHeadAlign;
    UINT m_nDecimalPlaces = 2;
};
