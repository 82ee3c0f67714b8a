// quillardbookReport: the inventory threshold report (134), the extra
// inventories (114) and the delivered volumes against the orders that used
// them (113).
#include <cstdio>
#include <cstdlib>

#include "brastow/bookmfcsql.h"
#include "brastow/booknumber.h"
#include "brastow/keyvaluepairlist.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/reportparms.h"
#include "quillard/rounding.h"
#include "reportcolumns.h"
#include "seasonblocks.h"

namespace threshold = quillard::reportcolumns::threshold;
namespace volumes = quillard::reportcolumns::volumes;

namespace quillard::season {

namespace {

// ---- report 134
constexpr LONG kThresholdKept = threshold::Name;  // the columns before the Name wait for the row's verdict
// What a row has given before its verdict. `kept` points at the engine's own cells and is emptied
// once the verdict is reached.
struct ThresholdRow {
    LONG userID = -1, watertypeuserID = -1;
    double allocation = 0.0, shares = 0.0, acreFt = 0.0;
    STR_BINDING* kept[kThresholdKept] = {};
    bool qualified = false;
};
struct ThresholdState {
    ThresholdRow row;
    // Kept outside the row because it is compared with the next row's name.
    CString previousName;
    bool writing = false;  // the writer hands the kept cells back to the engine
} g_threshold;

// ---- report 114
struct ExtraState {
    // The last text that was not null, whether it was shown or blanked.
    CString previous;
} g_extra;

// ---- report 113
struct VolumeState {
    LONG sourceID = -1, typeID = -1;
    // Starts at -2, unlike the -1 of a null source, so that the first row opens a group even when
    // its source is null.
    LONG previousSource = -2, previousType = -1;
    // Set when both IDs are positive; the source is then looked up by source and type together.
    bool sourceTypeMode = false;
    LONG watersourcetypeID = -1;
    CString source;
    CTime delivered;
    // Worked out at the Volume column and written by the three columns after it.
    double ordered = 0.0, unused = 0.0, percentUnused = 0.0;
    STR_BINDING* first = nullptr;  // the SourceID cell, written once the group is settled
    bool writing = false;
} g_volume;

}  // namespace

// Answers E_FAIL for each cell before the verdict and for the whole of a row that fails it. For a
// row that passes, the verdict column hands the held cells back to the engine, and from there on
// the answer is 0.
LONG thresholdField(quillardbookReport& w, STR_BINDING& cell, LONG* row, LONG column, void* hstmt) {
    ThresholdState& s = g_threshold;
    if (s.writing || !laidOut(w, column)) return 0;
    auto* parm = static_cast<_ReportIDThreshold*>(w.pReportParm);
    if (parm && parm->firstRow) {
        s.row = ThresholdRow{};
        s.previousName.Empty();
        parm->firstRow = 0;
    }
    ThresholdRow& r = s.row;
    const bool null = isNull(cell);
    LONG handled = 0;
    if (column < kThresholdKept) {
        // A null cell is neither read nor kept, so it is not handed back later.
        if (!null) {
            switch (column) {
                case threshold::User:
                    r.userID = cellLong(cell);
                    break;
                case threshold::Holding:
                    r.watertypeuserID = cellLong(cell);
                    break;
                case threshold::Allocation:
                    r.allocation = cellDouble(cell);
                    break;
                case threshold::Shares:
                    r.shares = cellDouble(cell);
                    break;
                case threshold::AcreFt:
                    r.acreFt = cellDouble(cell);
                    break;
                default:
                    break;
            }
            r.kept[column] = &cell;
        }
        // The last column before the Name decides, once the others are in. If it is null, the row
        // stays unqualified.
        if (column == kThresholdKept - 1 && !null && parm) {
            // Passes when the inventory is at or below the given percentage of the full amount.
            // With 10 shares, an allocation of 3 and a threshold of 50 the limit is 15: 15 passes,
            // 15.1 does not. Without an allocation or shares the row is dropped.
            r.qualified =
                r.allocation > 0.0 && r.shares > 0.0 && r.shares * r.allocation * parm->threshold / 100.0 >= r.acreFt;
            if (r.qualified) {
                // The held columns are written after all, as empty cells of no width.
                s.writing = true;
                for (LONG c = 0; c < kThresholdKept; ++c) {
                    if (_bookReportColumn* layout = w.reportColumn(c)) {
                        layout->bTotal = 0;
                        layout->lWidth = 0;
                        layout->lFirstWidth = 0;
                    }
                    if (!r.kept[c]) continue;
                    r.kept[c]->lIndicator = STR_BINDING_NULL_DATA;
                    // A copy, so that the engine's counting does not move the caller's row.
                    LONG counter = row ? *row : 0;
                    // The deciding column is left out: the engine is still handling that cell and
                    // goes on with it when this call returns 0.
                    if (c < column && w.pMfcSQL) w.pMfcSQL->MfcSQLOutput(nullptr, r.kept[c], &counter, c, hstmt);
                }
                s.writing = false;
            }
            // Dropped for a failed row too, so that a later row cannot hand back cells of this
            // one.
            for (STR_BINDING*& kept : r.kept) kept = nullptr;
        }
        if (!r.qualified) handled = E_FAIL;
    } else if (!r.qualified) {
        handled = E_FAIL;
    } else if (column == threshold::Name) {
        if (w.pDatabase) {
            const CString name = w.pDatabase->GetName(r.userID, nullptr, nullptr, nullptr, nullptr);
            // A name equal to the one before is blanked. Dropped rows do not get here, so the
            // comparison is with the last row that passed.
            if (name == s.previousName)
                cell.lIndicator = STR_BINDING_NULL_DATA;
            else
                textCell(cell, name);
            s.previousName = name;
        }
    } else if (column == threshold::Source) {
        if (w.pDatabase) textCell(cell, w.pDatabase->GetWaterTypeUserSourceName(r.watertypeuserID, 1));
    } else if (column == threshold::Inventory100) {
        // The full amount the threshold is a share of: 10 shares at 3 give 30. It takes this
        // column's decimal places, not the engine's.
        if (r.allocation > 0.0 && r.shares > 0.0) {
            double full = r.shares * r.allocation;
            const _bookReportColumn* layout = w.reportColumn(threshold::Inventory100);
            CString text;
            bookNumber::FormatDecimalPlace(&text, 0, 0, layout ? static_cast<int>(layout->lDecimalPlaces) : 2, 15,
                                           &full);
            text.Trim();
            textCell(cell, text);
        } else {
            cell.lIndicator = STR_BINDING_NULL_DATA;
        }
    } else if (column == threshold::Inventory && null) {
        textCell(cell, CString());
    }
    // Inventory ends the row, passed or dropped. Without the reset `qualified` would stay set and
    // the next row's leading cells would no longer be held back.
    if (column == threshold::Inventory) s.row = ThresholdRow{};
    return handled;
}

// Blanks a Last text that repeats the one before: A, A, B, A shows A, blank, B, A.
LONG extraInventoryField(quillardbookReport& w, STR_BINDING& cell, LONG*, LONG column) {
    ExtraState& s = g_extra;
    if (!laidOut(w, column)) return 0;
    // Stands before the column test so that it takes effect whichever laid-out column comes first.
    if (w.bReportFirstField) s.previous.Empty();
    // A null cell leaves `previous` as it was, so A, null, A still blanks the second A.
    if (column != quillard::reportcolumns::extrainventories::Last || isNull(cell)) return 0;
    const CString text = cell.pBuffer;
    if (text == s.previous) cell.lIndicator = STR_BINDING_NULL_DATA;
    s.previous = text;
    return 0;
}

namespace {

// The date alone is enough: "2021-04-03" gives midnight. Fewer than three numbers, or a year
// before 1970, where CTime begins, give the default CTime.
CTime deliveryDate(const char* text) {
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &m, &d, &hh, &mm, &ss) < 3 || y < 1970) return CTime();
    return CTime(y, m, d, hh, mm, ss);
}

CString volumeText(double value, int places) {
    // Zero is written as "0.00" whatever the decimal places.
    if (value == 0.0) return "0.00";
    CString text;
    quillard::dbRoundDouble(value, places, &text);
    return text;
}

// The group's sub-totals (the carried volume counting as ordered, not
// unused), and the headings again before the next group.
void volumeGroupEnd(quillardbookReport& w, VolumeState& s, _ReportIDVolumes* parm, LONG* row, void* hstmt) {
    // carriedOrders keeps growing through the query, so each group must show only its own part.
    // The sum so far is added before the totals and taken off again as the next group's start.
    // With 5 carried at the first end and 7 at the second, the second group starts at -5, gains 7
    // and shows 2.
    bookMfcSQL* e = w.pMfcSQL;
    if (!e) return;
    // volumeField returns at once while this is set, so the cells written here do not disturb the
    // row in hand.
    s.writing = true;
    const double carried = parm ? parm->carriedOrders : 0.0;
    e->doubleTotals[volumes::Orders].dSubTotal += carried;
    e->doubleTotals[volumes::Unused].dSubTotal -= carried;
    // The percentages of single rows do not add up to one for the group.
    e->doubleTotals[volumes::PercentUnused].bSummed = FALSE;
    LONG counter = -1;
    w.MfcSQLSupplyTotalsVol(&counter, 1);
    e->doubleTotals[volumes::Volume].dSubTotal = 0.0;
    e->doubleTotals[volumes::Orders].dSubTotal = -carried;
    e->doubleTotals[volumes::Unused].dSubTotal = carried;
    // Before the first group there is no earlier source, so no second set of headings is written.
    if (s.previousSource > 0) {
        w.reportShowTitle(s.first, parm);
        w.reportPadLineTo(volumes::TypeID, s.first, row ? *row : 0, hstmt);
        s.first = nullptr;  // written by the padding
    }
    s.writing = false;
}

}  // namespace

// SourceID is held back, TypeID settles the group and the source's name, Volume works out the
// figures, and Orders, Unused and PercentUnused write them. The columns must come in that order.
LONG volumeField(quillardbookReport& w, STR_BINDING& cell, LONG* row, LONG column, void* hstmt) {
    VolumeState& s = g_volume;
    if (s.writing || !laidOut(w, column)) return 0;
    auto* parm = static_cast<_ReportIDVolumes*>(w.pReportParm);
    // Without the page's record and its carried orders the rows stay as the
    // query gives them.
    if (!parm || !parm->carried) return 0;
    if (w.bReportFirstField) {
        // Each of the two queries starts its groups afresh.
        s = VolumeState{};
        if (parm) parm->carriedOrders = 0.0;
    }
    const bool null = isNull(cell);
    const int places = w.pMfcSQL ? static_cast<int>(w.pMfcSQL->uDecimalPlaces) : 2;
    kestraneCDatabase* db = w.pDatabase;
    switch (column) {
        case volumes::SourceID:
            s.sourceID = null ? -1 : cellLong(cell);
            // Kept because a new group's sub-totals and headings have to go out before this cell
            // does.
            s.first = &cell;
            return 1;  // written once the row's group is settled (at its TypeID)
        case volumes::TypeID: {
            s.typeID = null ? -1 : cellLong(cell);
            s.sourceTypeMode = s.typeID > 0 && s.sourceID > 0;
            // A change of type opens a group only when both IDs are set; otherwise the source
            // alone decides.
            const bool newGroup = s.sourceID != s.previousSource || (s.sourceTypeMode && s.typeID != s.previousType);
            if (newGroup) {
                volumeGroupEnd(w, s, parm, row, hstmt);
                // Updated after volumeGroupEnd, which still needs the old source to decide on the
                // headings.
                s.previousSource = s.sourceID;
                s.previousType = s.typeID;
            }
            // Still set when the padding has not written the cell, as within a group or at the
            // first one. `writing` lets it through; without it the SourceID case would hold the
            // cell back again.
            if (s.first && w.pMfcSQL) {
                s.writing = true;
                LONG counter = row ? *row : 0;
                w.pMfcSQL->MfcSQLOutput(nullptr, s.first, &counter, volumes::SourceID, hstmt);
                s.writing = false;
            }
            s.first = nullptr;
            s.watersourcetypeID = -1;
            s.source.Empty();
            if (db && s.sourceTypeMode)
                s.source = db->GetWaterSourceType(s.sourceID, s.typeID, &s.watersourcetypeID);
            else if (db && s.sourceID > 0)
                s.source = db->GetWaterSource(s.sourceID);
            // Shown in the Source column and also the mark by which the Volume case leaves out a
            // row whose source has no name.
            if (s.source.IsEmpty()) s.source = "error";
            return 0;
        }
        case volumes::Delivered:
            s.delivered = null ? CTime() : deliveryDate(cell.pBuffer);
            return 0;
        case volumes::Source:
            textCell(cell, s.source);
            return 0;
        case volumes::Volume: {
            const double volume = cellDouble(cell);
            // Cleared before the early return, so that a row without figures shows zeros and not
            // those of the row before.
            s.ordered = s.unused = s.percentUnused = 0.0;
            if (s.source == "error" || !db || !parm) return 0;
            double carry = 0.0;
            // Starts as a failure so that nothing is carried when neither query applies.
            LONG hr = E_FAIL;
            if (s.sourceTypeMode && s.watersourcetypeID > 0)
                hr = db->volumesSourceTypeStatsReport(s.watersourcetypeID, parm->from, parm->to, volume, &s.ordered,
                                                      &s.unused, &s.percentUnused, s.delivered, parm->carried, &carry);
            else if (!s.sourceTypeMode && s.sourceID > 0)
                hr = db->volumesStatsReport(s.sourceID, parm->from, parm->to, volume, &s.ordered, &s.unused,
                                            &s.percentUnused, s.delivered, parm->carried, &carry);
            if (SUCCEEDED(hr)) parm->carriedOrders += carry;
            // Counted even when the figures could not be had, but not for a row whose source is
            // "error".
            parm->volumeTotal += volume;
            return 0;
        }
        case volumes::Orders:
            // A negative order is shown as zero and left out of the total.
            textCell(cell, volumeText(s.ordered > 0.0 ? s.ordered : 0.0, places));
            if (parm && s.ordered > 0.0) parm->orderTotal += s.ordered;
            return 0;
        case volumes::Unused:
            textCell(cell, volumeText(s.unused, places));
            // Unlike the orders, a negative unused amount is shown and totalled with its sign.
            if (parm && s.unused != 0.0) parm->unusedTotal += s.unused;
            return 0;
        case volumes::PercentUnused:
            textCell(cell, volumeText(s.percentUnused, places));
            return 0;
        default:
            return 0;
    }
}

}  // namespace quillard::season
