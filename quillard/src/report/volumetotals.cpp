// quillardbookReport: the totals and sub-totals lines of the delivered-volume
// report, from the engine's running sums, in whichever output it writes.
#include <algorithm>
#include <string>

#include "brastow/bookmfcsql.h"
#include "brastow/mfcsqleditoutput.h"
#include "brastow/mfcsqllistoutput.h"
#include "brastow/mfcsqlrichoutput.h"
#include "platform/diaglog.h"
#include "platform/number.h"
#include "quillard/quillardbookreport.h"
#include "reportcolumns.h"

namespace volumes = quillard::reportcolumns::volumes;

namespace {

// A column takes part when it is assigned, has a width and is summed. Whether its total is also
// printed is a separate matter, decided by bNoTotal.
bool inUse(const _MfcSQLLongTotals& t) { return t.lColumn >= 0 && t.lWidth > 0 && t.bSummed; }
bool inUse(const _MfcSQLDoubleTotals& t) { return t.lColumn >= 0 && t.lWidth > 0 && t.bSummed; }

}  // namespace

LONG quillardbookReport::MfcODBCTotals(_ODBCItem*) { return pMfcSQL ? pMfcSQL->MfcODBCTotals() : 0; }

// Kind 1 writes the sub-totals and any other kind the grand totals. Nothing is written without an
// engine or when the engine reports no totals.
void quillardbookReport::MfcSQLSupplyTotalsVol(LONG* row, int kind) {
    if (!pMfcSQL || MfcODBCTotals(nullptr) == 0) return;
    bookMfcSQL& e = *pMfcSQL;
    const bool sub = kind == 1;
    const char rule = e.cTitleSeperator;
    const int places = static_cast<int>(e.uDecimalPlaces);

    auto doubleValue = [&](LONG c) {
        const auto value = [&](LONG k) { return sub ? e.doubleTotals[k].dSubTotal : e.doubleTotals[k].dTotal; };
        // The unused percentage is worked out from the two sums, because adding up the rows'
        // percentages would give no meaningful figure.
        if (c != volumes::PercentUnused) return value(c);
        // The share of the delivered volume that was not ordered.
        const double delivered = value(volumes::Volume);
        // Avoids dividing by zero: a group with nothing delivered shows 0 and leaves a note in the
        // log.
        if (delivered == 0.0) {
            plat::diag::log("report writer: no delivered volume; its unused percentage shows 0");
            return 0.0;
        }
        // With 200 delivered and 150 ordered this gives 100 - 75 = 25; orders above the delivered
        // volume make it negative.
        return 100.0 - value(volumes::Orders) / delivered * 100.0;
    };
    auto doubleText = [&](LONG c) {
        if (c < 0 || c >= MFCSQL_COLUMNS) return CString();
        const _MfcSQLDoubleTotals& d = e.doubleTotals[c];
        double value = doubleValue(c);
        // The digits are counted after rounding, since rounding can add one: 99.996 at two places
        // becomes 100.00 and needs three, not two.
        const std::string rounded = plat::formatFixed(value, places);
        const size_t point = rounded.find('.');
        // With no decimal places there is no point in the text, so its whole length counts.
        const int digits = static_cast<int>(point == std::string::npos ? rounded.size() : point);
        const _bookReportColumn* layout = reportColumn(c);
        CString text;
        e.MfcSQLFormatDecimalPlace(&text, digits, static_cast<UINT>(std::max<LONG>(d.lWidth, 1)), &value, places,
                                   layout && layout->bCurrency, d.bParens);
        return text;
    };
    auto longText = [&](LONG c, bool pad) {
        if (c < 0 || c >= MFCSQL_COLUMNS) return CString();
        const _MfcSQLLongTotals& l = e.longTotals[c];
        CString text;
        text.Format("%ld", static_cast<long>(sub ? l.lSubTotal : l.lTotal));
        // Padding is for the text outputs, which line up by characters; list cells have columns of
        // their own.
        if (pad) e.MfcSQLFormatNumber(&text, static_cast<UINT>(std::max<LONG>(l.lWidth, 0)));
        return text;
    };

    if (MfcSQLListOutput* list = e.pOutputList) {
        // The list gets two rows at its end, a rule and the values. A negative index means the row
        // was not inserted, and nothing more is written.
        const LONG ruleRow = list->listInsertItem(list->listItemCount(), " Volume Totals ", 0);
        if (ruleRow < 0) return;
        // Starts at 1 because column 0 already holds the caption.
        for (LONG c = 1; c < MFCSQL_COLUMNS; ++c) {
            const LONG width = inUse(e.longTotals[c])     ? e.longTotals[c].lWidth
                               : inUse(e.doubleTotals[c]) ? e.doubleTotals[c].lWidth
                                                          : 0;
            if (width > 0) list->listSetItemText(ruleRow, c, CString(rule, width));
        }
        const LONG totalsRow = list->listInsertItem(ruleRow + 1, "", 0);
        if (totalsRow < 0) return;
        for (LONG c = 0; c < MFCSQL_COLUMNS; ++c) {
            CString text;
            // A column with bNoTotal keeps its rule above but gets no value. Column 0 is included
            // here, unlike in the rule row.
            if (inUse(e.longTotals[c]) && !e.longTotals[c].bNoTotal)
                text = longText(c, false);
            else if (inUse(e.doubleTotals[c]) && !e.doubleTotals[c].bNoTotal)
                text = doubleText(c);
            if (!text.IsEmpty()) list->listSetItemText(totalsRow, c, text);
        }
        // The list is done here, so the caller's row count is not advanced for it.
        return;
    }
    if (!e.pOutputEdit && !e.pOutputRichEdit) return;

    std::string values;
    LONG positions = 0;
    bool written = false;
    for (LONG c = 0; c < MFCSQL_COLUMNS; ++c) {
        const _MfcSQLLongTotals& l = e.longTotals[c];
        const _MfcSQLDoubleTotals& d = e.doubleTotals[c];
        if (l.lColumn >= 0 && l.bSummed && !l.bNoTotal) {
            // Each value takes its column's width and one blank, and positions grows by the same
            // amount to give the length of the rule.
            values += longText(c, true).str() + ' ';
            positions += l.lWidth + 1;
            written = true;
        } else if (d.lColumn >= 0 && d.bSummed && !d.bNoTotal) {
            values += doubleText(c).str() + ' ';
            positions += d.lWidth + 1;
            written = true;
        } else if (l.lWidth > 0) {
            // A column that is not totalled still fills its place, so the values after it stay
            // under their own columns.
            values.append(static_cast<size_t>(l.lWidth) + 1, ' ');
            positions += l.lWidth + 1;
        } else {
            values += ' ';
        }
    }
    // If the line is all blanks the search returns npos, and adding 1 wraps it to 0, so the whole
    // line is erased.
    values.erase(values.find_last_not_of(' ') + 1);

    const std::string caption = sub ? " Sub-Totals " : " Totals ";
    std::string ruleLine(static_cast<size_t>(std::max<LONG>(positions, 0)), rule);
    if (written) {
        // Centres the caption over the rule: with 40 positions the 8 characters of " Totals "
        // start at 20 - 4 = 16.
        const LONG start = positions / 2 - static_cast<LONG>(caption.size()) / 2;
        for (size_t i = 0; i < caption.size(); ++i) {
            const LONG at = start + static_cast<LONG>(i);
            // On a rule shorter than the caption the characters that fall outside are dropped.
            if (at >= 0 && at < positions) ruleLine[static_cast<size_t>(at)] = caption[i];
        }
    }
    std::string text = "\r\n" + ruleLine + "\r\n" + values + "\r\n";
    if (!sub) {
        const size_t ruleChars = static_cast<size_t>(std::count(ruleLine.begin(), ruleLine.end(), rule));
        // For a captioned rule of 40 the caption covers 8 characters and 32 remain, so the closing
        // rule is 40 long again.
        text += std::string(caption.size() + ruleChars, rule);
    }
    text += "\r\n";

    if (e.pOutputEdit) e.pOutputEdit->outputAppend(CString(text), FALSE);
    // On a printed page they stay with the last row they sum.
    if (e.pOutputRichEdit) e.pOutputRichEdit->outputAppendTotals(CString(text), sub ? FALSE : TRUE);
    // The row count goes up by one for the whole block; a null or negative row is left alone.
    if (row && *row >= 0) ++*row;
}
