// quillardbookReport: the field hook of the season reports and the cell
// writing their blocks share.
#include "seasonblocks.h"

#include <cstdlib>

#include "brastow/bookmfcsql.h"
#include "quillard/kestranecdatabase.h"
#include "reportcells.h"

namespace quillard::season {

bool isNull(const STR_BINDING& cell) { return cell.lIndicator == STR_BINDING_NULL_DATA || !cell.pBuffer; }

LONG cellLong(const STR_BINDING& cell) { return isNull(cell) ? 0 : static_cast<LONG>(std::atol(cell.pBuffer)); }

double cellDouble(const STR_BINDING& cell) { return isNull(cell) ? 0.0 : std::atof(cell.pBuffer); }

void textCell(STR_BINDING& cell, const CString& text) { reportcells::setTextCut(cell, text.str()); }

void amountCell(quillardbookReport& w, STR_BINDING& cell, double value) {
    reportcells::setNumber(cell, value, w.pMfcSQL ? static_cast<int>(w.pMfcSQL->uDecimalPlaces) : 2);
}

bool laidOut(quillardbookReport& w, LONG column) {
    const _bookReportColumn* c = w.reportColumn(column);
    return c && c->bWrap;
}

CString sourceWithCategory(quillardbookReport& w, LONG watersourcetypeID, LONG watersharecategoryID) {
    if (!w.pDatabase) return CString();
    CString text;
    if (watersourcetypeID > 0) text = w.pDatabase->GetWaterSourceType(watersourcetypeID, nullptr, nullptr);
    if (watersharecategoryID > 0) {
        CString abbreviation;
        const CString name = w.pDatabase->GetWaterShareCategoryName(watersharecategoryID, &abbreviation);
        if (!abbreviation.IsEmpty())
            text += " " + abbreviation;
        else if (!name.IsEmpty())
            text += " " + name;
    }
    return text;
}

}  // namespace quillard::season

using namespace quillard::season;

bool quillardbookReport::isSeasonReport(LONG id) {
    switch (id) {
        case 102:
        case 103:
        case 104:
        case 105:
        case 107:
        case 108:
        case 109:
        case 126:
        case 113:
        case 114:
        case 118:
        case 119:
        case 134:
        case 147:
        case 148:
        case 149:
        case 150:
        case 151:
            return true;
        default:
            return false;
    }
}

LONG quillardbookReport::seasonOutput(STR_BINDING* binding, LONG* row, LONG column, void* hstmt) {
    if (!binding) return 0;
    switch (lReportID) {
        case 102:
            return balanceField(*this, *binding, row, column, hstmt);
        case 103:
        case 104:
        case 105:
        case 107:
        case 108:
        case 109:
        case 126:
            return leaseField(*this, *binding, row, column);
        case 113:
            return volumeField(*this, *binding, row, column, hstmt);
        case 114:
            return extraInventoryField(*this, *binding, row, column);
        case 134:
            return thresholdField(*this, *binding, row, column, hstmt);
        case 118:
        case 119:
            return scheduleField(*this, *binding, row, column, hstmt);
        case 147:
            return projectionField(*this, *binding, row, column);
        case 148:
        case 149:
        case 150:
        case 151:
            return usageField(*this, *binding, column);
        default:
            return 0;
    }
}
