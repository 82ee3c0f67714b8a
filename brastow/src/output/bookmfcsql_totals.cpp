// bookMfcSQL: the totals and sub-totals blocks that close a result, in the
// list as a rule row and a totals row, in the text outputs as a rule line
// with its label in the middle and a line of totals under the columns.
#include <algorithm>
#include <string>

#include "brastow/bookmfcsql.h"
#include "brastow/mfcsqleditoutput.h"
#include "brastow/mfcsqllistoutput.h"
#include "brastow/mfcsqlreportrunner.h"
#include "brastow/mfcsqlrichoutput.h"
#include "platform/number.h"

namespace {

// What differs between the three blocks.
struct BlockKind {
    const char* label;
    bool subTotals;      // lSubTotal and dSubTotal instead of the totals
    bool honourNoTotal;  // columns with bNoTotal get none
    bool reportEnd;      // the block closes the report
};

constexpr BlockKind kTotals{" Totals ", false, true, true};
constexpr BlockKind kSubTotals{" Sub-Totals ", false, true, false};
constexpr BlockKind kSubTotalsOfSubTotals{" Sub-Totals ", true, false, false};

}  // namespace

LONG bookMfcSQL::MfcODBCTotals(void*) {
    LONG summed = 0;
    for (LONG c = 1; c < MFCSQL_COLUMNS; ++c) {
        const _MfcSQLLongTotals& l = longTotals[c];
        const _MfcSQLDoubleTotals& d = doubleTotals[c];
        if ((l.lColumn >= 0 && l.lWidth >= 1 && l.bSummed) || (d.lColumn >= 0 && d.lWidth >= 1 && d.bSummed)) ++summed;
    }
    return summed;
}

void bookMfcSQL::MfcSQLSupplyTotals(LONG* row) { writeTotals(row, Block::Totals); }

void bookMfcSQL::MfcSQLSupplySubTotals(LONG* row) { writeTotals(row, Block::SubTotals); }

void bookMfcSQL::MfcSQLSupplySubTotalsSubTotals(LONG* row) { writeTotals(row, Block::SubTotalsOfSubTotals); }

CString bookMfcSQL::columnTotal(LONG c, bool sub, bool honourNoTotal, bool* isLong, bool* isDouble) {
    *isLong = *isDouble = false;
    if (c < 0 || c >= MFCSQL_COLUMNS) return CString();
    const _MfcSQLLongTotals& l = longTotals[c];
    const _MfcSQLDoubleTotals& d = doubleTotals[c];
    *isLong = l.lColumn >= 0 && l.bSummed && !(honourNoTotal && l.bNoTotal);
    *isDouble = !*isLong && d.lColumn >= 0 && d.bSummed && !(honourNoTotal && d.bNoTotal);
    CString text;
    if (*isLong) {
        text.Format("%lld", sub ? l.lSubTotal : l.lTotal);
        MfcSQLFormatNumber(&text, static_cast<UINT>(std::max<LONG>(l.lWidth, 0)));
    } else if (*isDouble) {
        double value = sub ? d.dSubTotal : d.dTotal;
        const std::string rounded = plat::formatFixed(value, static_cast<int>(std::max<LONG>(d.lDecimalPlaces, 0)));
        const size_t point = rounded.find('.');
        const int digits = static_cast<int>(point == std::string::npos ? rounded.size() : point);
        const _bookReportColumn* layout = pBookReport ? pBookReport->reportColumn(c) : nullptr;
        // A width of 0 would leave the text as it is: a total always shows.
        MfcSQLFormatDecimalPlace(&text, digits, static_cast<UINT>(std::max<LONG>(d.lWidth, 1)), &value,
                                 static_cast<int>(std::max<LONG>(d.lDecimalPlaces, 0)), layout && layout->bCurrency,
                                 d.bParens);
    }
    return text;
}

void bookMfcSQL::writeTotals(LONG* row, Block block) {
    const BlockKind& kind = block == Block::Totals      ? kTotals
                            : block == Block::SubTotals ? kSubTotals
                                                        : kSubTotalsOfSubTotals;
    if (MfcODBCTotals() == 0) return;
    // A full view shows no sub-totals over rows it left out; the totals of
    // the whole result follow its notice of the cut.
    const bool leftOut = block == Block::Totals ? richIsCut() : richLeftRowsOut();
    if (!pOutputList && !pOutputEdit && (!pOutputRichEdit || leftOut)) {
        // Nothing would show the block: it is not made.
        if (pOutputRichEdit && row && *row >= 0) ++*row;
        return;
    }
    bool isLong = false, isDouble = false;

    if (pOutputList) {
        const LONG columns = std::min(pOutputList->listColumnCount(), MFCSQL_COLUMNS);
        const char rule = pOutputList->listRuleChar();
        // The rule row: each cell as wide as its column's recorded width, a
        // column without one as wide as the column before it.
        LONG width = std::max<LONG>(longTotals[0].lWidth, 0);
        const LONG ruleRow = pOutputList->listInsertItem(pOutputList->listItemCount(), CString(rule, width), 0);
        if (ruleRow < 0) return;
        for (LONG c = 1; c < columns; ++c) {
            if (longTotals[c].lColumn >= 0 && longTotals[c].lWidth >= 1)
                width = longTotals[c].lWidth;
            else if (doubleTotals[c].lColumn >= 0 && doubleTotals[c].lWidth > 0)
                width = doubleTotals[c].lWidth;
            pOutputList->listSetItemText(ruleRow, c, CString(rule, width));
        }
        const LONG totalsRow = pOutputList->listInsertItem(ruleRow + 1, "", 0);
        if (totalsRow < 0) return;
        for (LONG c = 0; c < columns; ++c) {
            if (!MfcSQLColumnTotal(c)) continue;
            CString text = columnTotal(c, kind.subTotals, kind.honourNoTotal, &isLong, &isDouble);
            const _MfcSQLLongTotals& l = longTotals[c];
            if (!isLong && !isDouble && l.lWidth > 0 && l.bSummed && !(kind.honourNoTotal && l.bNoTotal))
                text.Format("%lld", kind.subTotals ? l.lSubTotal : l.lTotal);
            if (!text.IsEmpty()) pOutputList->listSetItemText(totalsRow, c, text);
        }
        return;
    }
    if (!pOutputEdit && !pOutputRichEdit) return;

    std::string line;
    LONG width = 0;
    bool written = false;
    for (LONG c = 0; c < MFCSQL_COLUMNS; ++c) {
        const CString text = columnTotal(c, kind.subTotals, kind.honourNoTotal, &isLong, &isDouble);
        if (isLong || isDouble) {
            line += text.str();
            width += isLong ? longTotals[c].lWidth : doubleTotals[c].lWidth;
            written = true;
        } else if (longTotals[c].lWidth > 0) {
            line.append(static_cast<size_t>(longTotals[c].lWidth), ' ');
            width += longTotals[c].lWidth;
            written = true;
        }
        line += ' ';
        if (longTotals[c].lColumn >= 0 || doubleTotals[c].lColumn >= 0) ++width;
    }
    ++width;
    line.erase(line.find_last_not_of(' ') + 1);

    // The label stands in the middle of the rule.
    const std::string label = kind.label;
    std::string ruleLine(static_cast<size_t>(width), cTitleSeperator);
    const size_t labelStart = static_cast<size_t>(std::max<LONG>(width / 2 - static_cast<LONG>(label.size()) / 2, 0));
    if (written && labelStart < ruleLine.size())
        ruleLine.replace(labelStart, std::min(label.size(), ruleLine.size() - labelStart),
                         label.substr(0, ruleLine.size() - labelStart));

    const CString blockText("\r\n" + ruleLine + "\r\n" + line + "\r\n");
    if (pOutputEdit) pOutputEdit->outputAppend(blockText, FALSE);
    if (pOutputRichEdit && !leftOut) pOutputRichEdit->outputAppendTotals(blockText, kind.reportEnd);
    if (row && *row >= 0) ++*row;
}
