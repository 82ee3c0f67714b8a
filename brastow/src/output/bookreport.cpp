// bookReport: construction, settings, the hooks as the runner answers them,
// the column table and the report lines.
#include "brastow/bookreport.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "brastow/bookmfcsql.h"
#include "brastow/celltext.h"
#include "brastow/mfcsqlrichoutput.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "reportdates.h"

// Both pointers are kept, not owned. phr is written only when the book or the output is missing,
// so on success it keeps whatever the caller put there.
bookReport::bookReport(BookSQL* book, bookMfcSQL* output, LONG* phr) : pBookSQL(book), pMfcSQL(output) {
    lReportID = -1;
    if (output) strConnectStr = output->szConnectStr;
    // Set through the method rather than the field, so that the output is told as well.
    reportSetFieldWrapping(FALSE);
    reportSetFile(nullptr);
    if ((!book || !output) && phr) *phr = E_UNEXPECTED;
}

// The qualified call runs this class's Destroy even if a derived class has its own. A Destroy
// called earlier does no harm, since each pointer freed there is set to null. pMfcSQL is read
// there, so the output has to outlive the report.
bookReport::~bookReport() { bookReport::Destroy(); }

void bookReport::Destroy() {
    reportLineDestroy();
    reportSetExecStr(nullptr, 0);
    // Only this runner is detached; another one attached since stays.
    if (pMfcSQL && pMfcSQL->MfcSQLGetBookReport() == this) pMfcSQL->MfcSQLSetBookReport(nullptr);
    delete pFont;
    pFont = nullptr;
}

// Clears the column table, the file name and the statement text. The titles and rests the columns
// point to are dropped, not freed, and the report lines stay.
void bookReport::reportReset() {
    std::memset(reportColumns, 0, sizeof reportColumns);
    reportSetFile(nullptr);
    reportSetExecStr(nullptr, 0);
}

// ---------------------------------------------------------------- settings

void bookReport::reportSetFile(const char* name) {
    std::memset(szReportFile, 0, sizeof szReportFile);
    // A name that does not fit with its terminator is refused whole, not cut, and the file name
    // stays empty.
    if (name && std::strlen(name) < sizeof szReportFile) std::strcpy(szReportFile, name);
}

void bookReport::reportSetFieldWrapping(BOOL on) {
    bFieldWrapping = on;
    if (pMfcSQL) pMfcSQL->MfcSQLWantFieldWrapping(on);
}

// Replaces the kept statement with a copy of length bytes. The old copy is freed first, so text
// must not point into it. A null text just clears; Destroy and reportReset use it so and ignore
// the E_UNEXPECTED it returns.
LONG bookReport::reportSetExecStr(const char* text, LONG length) {
    if (pszExecStr) CoTaskMemFree(pszExecStr);
    pszExecStr = nullptr;
    lExecStrLength = 0;
    if (!text) return E_UNEXPECTED;
    if (length < 0) return E_INVALIDARG;
    // The ten spare bytes are zeroed with the rest, so the copy is terminated even when text is
    // not: a length of 5 takes 15 bytes.
    pszExecStr = static_cast<char*>(CoTaskMemAlloc(static_cast<size_t>(length) + 10));
    if (!pszExecStr) return E_FAIL;
    std::memset(pszExecStr, 0, static_cast<size_t>(length) + 10);
    std::memcpy(pszExecStr, text, static_cast<size_t>(length));
    lExecStrLength = length;
    return S_OK;
}

LONG bookReport::reportAdjustBindingSize(STR_BINDING* binding, LONG size, LONG column) {
    return pMfcSQL ? pMfcSQL->reportAdjustBindingSize(binding, size, column) : E_UNEXPECTED;
}

// ---------------------------------------------------------------- hooks

LONG bookReport::reportSupplyTitle(STR_BINDING* first, void* hstmt) {
    LONG column = 0;
    LONG sum = 0;
    // Bindings are counted to the end of the list, so the returned number can be larger than the
    // column table; only columns with a record get a width and enter the sum.
    for (STR_BINDING* b = first; b; b = b->pNext, ++column) {
        CString name = pMfcSQL ? pMfcSQL->MfcSQLColumnName(hstmt, column) : CString();
        if (_bookReportColumn* c = reportColumn(column)) {
            c->bWrap = 0;
            c->lWidth = c->lFirstWidth = b->siDisplaySize;
            c->lDecimalPlaces = pMfcSQL ? static_cast<LONG>(pMfcSQL->uDecimalPlaces) : 0;
            c->bCurrency = 0;
            sum += c->lWidth;
        }
        if (pMfcSQL && pMfcSQL->bOutputTitles) pMfcSQL->MfcSQLOutputTitle(name.GetBuffer(), b, column);
    }
    // Each column's part of the whole width: 10 and 30 give 0.25 and 0.75. If all widths are 0 the
    // shares are 0, which avoids a division by zero.
    for (LONG c = 0; c < std::min(column, BOOKREPORT_COLUMNS); ++c)
        reportColumns[c].dShare = sum > 0 ? static_cast<double>(reportColumns[c].lWidth) / sum : 0.0;
    return column;
}

LONG bookReport::reportOutput(char*, STR_BINDING* binding, LONG*, LONG column, void*) {
    _bookReportColumn* c = reportColumn(column);
    // One cell that is not bound as characters is enough to mark its column for a total; later
    // cells never take the mark away, but a layout entry can.
    if (c && binding && !binding->bIsChar) c->bTotal = 1;
    return S_OK;
}

// ---------------------------------------------------------------- layout

LONG bookReport::reportLayOut(std::span<const bookReportLayout> table, LONG columns, BOOL dollarSigns) {
    // Applies the layout entries first and the start positions after, because the starts depend on
    // the final widths. A table shorter than columns leaves the remaining columns as they were,
    // yet they still get a start.
    columns = std::clamp<LONG>(columns, 0, BOOKREPORT_COLUMNS);
    const LONG laidOut = std::min(columns, static_cast<LONG>(std::min<size_t>(table.size(), BOOKREPORT_COLUMNS)));
    for (LONG c = 0; c < laidOut; ++c) {
        const bookReportLayout& entry = table[static_cast<size_t>(c)];
        _bookReportColumn& column = reportColumns[c];
        column.bWrap = TRUE;
        if (entry.title) column.pszTitle = entry.title;
        if (entry.width) column.lWidth = std::max<LONG>(*entry.width, 0);
        // Has to follow the width, which is its upper limit: a narrowest of 12 in a column of 8
        // becomes 8. Without an entry the first width is the full one.
        column.lFirstWidth = std::clamp<LONG>(entry.narrowest.value_or(column.lWidth), 0, column.lWidth);
        if (entry.summed) column.bTotal = *entry.summed;
        column.lDateStyle = entry.shortDates;
        column.bCurrency = entry.dollar && dollarSigns;
        if (entry.decimals) {
            column.lDecimalPlaces = std::max<LONG>(*entry.decimals, 0);
            // The double total gets the same number of places, so that it agrees with the cells
            // above it.
            if (pMfcSQL) pMfcSQL->doubleTotals[c].lDecimalPlaces = column.lDecimalPlaces;
        }
        if (entry.blankTotal && pMfcSQL) pMfcSQL->longTotals[c].bNoTotal = pMfcSQL->doubleTotals[c].bNoTotal = TRUE;
    }
    // One blank separates neighbours: widths 10 and 5 start at 0 and 11, and the result is 17,
    // with the blank after the last column counted.
    LONG start = 0;
    for (LONG c = 0; c < columns; ++c) {
        reportColumns[c].lStart = start;
        start += reportColumns[c].lWidth + 1;
    }
    return start;
}

// ---------------------------------------------------------------- report lines

LONG bookReport::reportLineCreate(LONG count, LONG width, BOOL renew) {
    // Makes sure of count lines of this width by walking the list through the address of each
    // link, so that reusing a line and appending one are the same step. Lines beyond count are
    // kept. S_OK is returned even when memory runs out.
    width = std::max<LONG>(width, 0);
    _bookReportLine** link = &pReportLines;
    for (LONG n = 0; n < count; ++n) {
        if (!*link) {
            auto* line = static_cast<_bookReportLine*>(CoTaskMemAlloc(sizeof(_bookReportLine)));
            if (!line) break;  // the lines made so far stay usable
            std::memset(line, 0, sizeof *line);
            line->lNumber = ++lReportLinesMade;
            *link = line;
        }
        _bookReportLine* line = *link;
        // The old text is of use only at the same width; renew replaces it in any case.
        if (line->pszText && (renew || line->lWidth != width)) {
            CoTaskMemFree(line->pszText);
            line->pszText = nullptr;
        }
        if (!line->pszText) {
            line->pszText = static_cast<char*>(CoTaskMemAlloc(static_cast<size_t>(width) + 1));
            // A line whose text could not be allocated has width 0, so loops over its width do
            // nothing. The next call tries again.
            line->lWidth = line->pszText ? width : 0;
            line->bWritten = FALSE;
        }
        link = &line->pNext;
    }
    // New text is uninitialized until this point. The whole list is blanked, past count too, so no
    // line keeps a used mark from before.
    for (_bookReportLine* line = pReportLines; line; line = line->pNext) blankLine(*line);
    return S_OK;
}

void bookReport::reportLineDestroy() {
    while (pReportLines) {
        // The link is read before its line is freed. The counter goes back to 0 below, so the next
        // line made is number 1.
        _bookReportLine* next = pReportLines->pNext;
        if (pReportLines->pszText) CoTaskMemFree(pReportLines->pszText);
        CoTaskMemFree(pReportLines);
        pReportLines = next;
    }
    lReportLinesMade = 0;
}

void bookReport::blankLine(_bookReportLine& line) {
    if (line.pszText) {
        std::memset(line.pszText, ' ', static_cast<size_t>(line.lWidth));
        line.pszText[line.lWidth] = '\0';
    }
    line.bUsed = FALSE;
}

LONG bookReport::reportLineClear() {
    if (!pReportLines) return E_FAIL;
    // Only the lines a column's rest was copied into hold text, and they come
    // first (reportColumnInsert fills them from the first): a report of many
    // lines blanks none for a row that wrapped nothing.
    for (_bookReportLine* line = pReportLines; line && line->bUsed; line = line->pNext) blankLine(*line);
    return S_OK;
}

BOOL bookReport::reportLineIsClear(const _bookReportLine* line) {
    if (!line || !line->pszText) return TRUE;
    for (LONG i = 0; i < line->lWidth; ++i)
        if (line->pszText[i] != ' ') return FALSE;
    return TRUE;
}

// Spreads a column's remaining text downwards over the report lines, from the first line on and at
// the column's own start. Several columns can thus share the same lines side by side.
LONG bookReport::reportColumnInsert(LONG column) {
    _bookReportColumn* c = reportColumn(column);
    if (!pReportLines || !c || !c->pszRest) return E_FAIL;
    // The rest need not be terminated: lRestLength limits the search, and a negative length counts
    // as 0.
    std::string_view rest(c->pszRest, strnlen(c->pszRest, static_cast<size_t>(std::max<LONG>(c->lRestLength, 0))));
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    // At least 1, as a width of 0 would take nothing from the text and the loop below would not
    // end.
    const size_t width = static_cast<size_t>(std::max<LONG>(c->lWidth, 1));
    // Each line's piece breaks at a blank where it has one; when the lines
    // would not hold the text so, the pieces are cut at the width instead.
    auto piecesOf = [&](bool atBlanks) {
        std::vector<std::string_view> out;
        for (std::string_view r = rest; !r.empty();) {
            // The piece printed and the amount consumed are kept apart, since wrapPiece can change
            // next through the pointer while returning the length to print.
            size_t next = std::min(width, r.size());
            const size_t length = atBlanks ? brastow::celltext::wrapPiece(r, width, &next) : next;
            out.push_back(r.substr(0, length));
            r.remove_prefix(next);
        }
        return out;
    };
    size_t lines = 0;
    for (_bookReportLine* line = pReportLines; line; line = line->pNext) ++lines;
    std::vector<std::string_view> pieces = piecesOf(true);
    // With width 5 and two lines, "aaa bbb cc" breaks at blanks into three pieces, one too many,
    // and is cut into "aaa b" and "bb cc" instead. What still finds no line is dropped.
    if (pieces.size() > lines) pieces = piecesOf(false);
    _bookReportLine* line = pReportLines;
    for (std::string_view piece : pieces) {
        if (!line) break;
        // Never past the end of the line.
        const LONG room = line->pszText ? std::max<LONG>(line->lWidth - c->lStart, 0) : 0;
        if (c->lStart >= 0 && room > 0)
            std::memcpy(line->pszText + c->lStart, piece.data(), std::min(piece.size(), static_cast<size_t>(room)));
        // Marked even when nothing fitted, so that the used lines stay an unbroken run from the
        // first; reportLineClear and reportLineInsert stop at the first unused one.
        line->bUsed = TRUE;
        line = line->pNext;
    }
    // The rest counts as consumed: another call for this column fails until a new one is set.
    c->pszRest = nullptr;
    c->lRestLength = 0;
    return S_OK;
}

// Appends the used lines below the row. Blank ones are left out of the output but still marked
// written. The lines stay used, so reportLineClear must come before the next row's rests.
void bookReport::reportLineInsert(MfcSQLRichOutput* output) {
    for (_bookReportLine* line = pReportLines; line && line->bUsed; line = line->pNext) {
        if (output && !reportLineIsClear(line)) output->outputAppendKept(CString("\r\n") + line->pszText, FALSE);
        line->bWritten = TRUE;
    }
}

// ---------------------------------------------------------------- date texts

LONG bookReport::reportFormatDate(const char* text, CString* out) {
    // The result is S_OK with or without a date; a text that has none leaves out as it was.
    brastow::reportdates::format(text, brastow::reportdates::kReportLong, out);
    return S_OK;
}

LONG bookReport::reportFormatDateShort(const char* text, CString* out) {
    brastow::reportdates::format(text, brastow::reportdates::kReportShort, out);
    return S_OK;
}
