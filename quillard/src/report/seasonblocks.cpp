// quillardbookReport: the field hook of the season reports and the cell
// writing their blocks share.
#include "seasonblocks.h"

#include <cstdlib>

#include "brastow/bookmfcsql.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/reportids.h"
#include "reportcells.h"

namespace reportid = quillard::reportid;

namespace quillard::season {

// Either sign makes a cell null: the indicator or a missing buffer. cellLong and cellDouble ask
// this before they read pBuffer.
bool isNull(const STR_BINDING& cell) { return cell.lIndicator == STR_BINDING_NULL_DATA || !cell.pBuffer; }

// A null cell reads as 0, and so does text that does not begin with a number, so a caller that
// must tell null from zero asks isNull first. atol stops at the first character that is no digit:
// "12.75" gives 12.
LONG cellLong(const STR_BINDING& cell) { return isNull(cell) ? 0 : static_cast<LONG>(std::atol(cell.pBuffer)); }

double cellDouble(const STR_BINDING& cell) { return isNull(cell) ? 0.0 : std::atof(cell.pBuffer); }

void textCell(STR_BINDING& cell, const CString& text) { reportcells::setTextCut(cell, text.str()); }

// Without an engine the amount is written at two decimal places.
void amountCell(quillardbookReport& w, STR_BINDING& cell, double value) {
    reportcells::setNumber(cell, value, w.pMfcSQL ? static_cast<int>(w.pMfcSQL->uDecimalPlaces) : 2);
}

// A column the report does not know counts as not laid out. The schedule, threshold, extra
// inventory and volume fields leave such a column before reading it, so nothing is gathered from
// it either.
bool laidOut(quillardbookReport& w, LONG column) {
    const _bookReportColumn* c = w.reportColumn(column);
    return c && c->bWrap;
}

// An ID of zero or below means none and is not looked up; without a database the text is empty.
CString sourceWithCategory(quillardbookReport& w, LONG watersourcetypeID, LONG watersharecategoryID) {
    if (!w.pDatabase) return CString();
    CString text;
    if (watersourcetypeID > 0) text = w.pDatabase->GetWaterSourceType(watersourcetypeID, nullptr, nullptr);
    if (watersharecategoryID > 0) {
        // Filled by the same call that returns the name, so one lookup serves both choices.
        CString abbreviation;
        const CString name = w.pDatabase->GetWaterShareCategoryName(watersharecategoryID, &abbreviation);
        if (!abbreviation.IsEmpty())
            text += " " + abbreviation;
        else if (!name.IsEmpty())
            text += " " + name;
    }
    return text;
}

// The reference points into `known` and holds until that map is cleared or replaced; adding
// further pairs does not move it. An empty text is kept too, so a pair without text is not looked
// up again.
const CString& sourceWithCategory(quillardbookReport& w, SourceTexts& known, LONG watersourcetypeID,
                                  LONG watersharecategoryID) {
    const std::pair<LONG, LONG> key{watersourcetypeID, watersharecategoryID};
    auto found = known.find(key);
    // Looked up before emplacing because the text is built as an argument: a bare emplace would
    // query the database on a hit as well.
    if (found == known.end())
        found = known.emplace(key, sourceWithCategory(w, watersourcetypeID, watersharecategoryID)).first;
    return found->second;
}

}  // namespace quillard::season

using namespace quillard::season;

// Keep this list in step with the switch in seasonOutput. An ID added only here would fall to that
// switch's default and leave its cell untouched.
bool quillardbookReport::isSeasonReport(LONG id) {
    switch (id) {
        case reportid::OrderBalances:
        case reportid::LeasesSummary:
        case reportid::LeasesInventory:
        case reportid::UsersGates:
        case reportid::InvalidLeaseInventory:
        case reportid::UsersCategory:
        case reportid::UsersCategoryNone:
        case reportid::CurrentLeasesSummary:
        case reportid::VolumeDeliveries:
        case reportid::ExtraInventories:
        case reportid::OrderSchedules:
        case reportid::ChronologicalSchedules:
        case reportid::InventoryThreshold:
        case reportid::UsageProjection:
        case reportid::HoldingsUsage:
        case reportid::HoldingsNoUsage:
        case reportid::LeasesUsage:
        case reportid::LeasesNoUsage:
            return true;
        default:
            return false;
    }
}

// The null test comes first because the families take the cell by reference. Their result goes
// back unchanged, such as the 1 of a held cell in volumeField or the E_FAIL of a dropped row in
// thresholdField.
LONG quillardbookReport::seasonOutput(STR_BINDING* binding, LONG* row, LONG column, void* hstmt) {
    if (!binding) return 0;
    switch (lReportID) {
        case reportid::OrderBalances:
            return balanceField(*this, *binding, row, column, hstmt);
        case reportid::LeasesSummary:
        case reportid::LeasesInventory:
        case reportid::UsersGates:
        case reportid::InvalidLeaseInventory:
        case reportid::UsersCategory:
        case reportid::UsersCategoryNone:
        case reportid::CurrentLeasesSummary:
            return leaseField(*this, *binding, row, column);
        case reportid::VolumeDeliveries:
            return volumeField(*this, *binding, row, column, hstmt);
        case reportid::ExtraInventories:
            return extraInventoryField(*this, *binding, row, column);
        case reportid::InventoryThreshold:
            return thresholdField(*this, *binding, row, column, hstmt);
        case reportid::OrderSchedules:
        case reportid::ChronologicalSchedules:
            return scheduleField(*this, *binding, row, column, hstmt);
        case reportid::UsageProjection:
            return projectionField(*this, *binding, row, column);
        case reportid::HoldingsUsage:
        case reportid::HoldingsNoUsage:
        case reportid::LeasesUsage:
        case reportid::LeasesNoUsage:
            return usageField(*this, *binding, column);
        default:
            return 0;
    }
}
