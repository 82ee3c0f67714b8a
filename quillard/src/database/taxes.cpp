// Taxes (WaterTax) and the entities that split a tax over source type and
// share category pairs (WaterTaxEntity): names, minimums, captions, the
// percent allocated, whether a tax is company-wide, and the lists of taxes,
// allocations and held pairs.
#include <cstdlib>
#include <optional>

#include "fillwalk.h"
#include "quillard/kestranelistwatertax.h"
#include "quillard/kestranelistwatertaxentity.h"
#include "quillard/rounding.h"

using namespace quillard::detail;

namespace {

std::optional<double> numberOf(const Cells& row, size_t column) { return quillard::rows::cellNumber(row, column); }

CString textAt(const Cells& row, size_t column) { return quillard::rows::cellText(row, column).value_or(CString()); }

// An allocation's percent as its list line starts it: rounded down to the
// decimal places, ending at the seventh character when it is shorter.
CString percentColumn(double percent, int places) {
    CString text;
    quillard::dbRoundDoubleRoundFloor(percent, places, &text, 1);
    const int length = text.GetLength();
    return length < 6 ? CString(std::string(static_cast<size_t>(7 - length), ' ')) + text : text;
}

}  // namespace

// ---- taxes

CString kestraneCDatabase::WaterTaxGetName(LONG watertaxID, double* tax, double* taxMin) {
    OneRow<kestraneListWaterTax> row(m_pDatabase, withNumber("select * from WaterTax where watertaxID = ", watertaxID));
    if (!row.found) return CString();
    if (tax) {
        if (row->tax > 0.0) *tax = row->tax;
        if (taxMin && row->taxMin > 0.0) *taxMin = row->taxMin;
    }
    return row->name;
}

CString kestraneCDatabase::WaterTaxGetMin(LONG watertaxID, double* tax, double* taxMin) {
    std::vector<Cells> rows;
    if (queryRows(m_strConnect, withNumber("select tax, taxMin from WaterTax where watertaxID = ", watertaxID),
                  &rows) != S_OK)
        return CString();
    CString text;
    for (const Cells& row : rows) {
        if (const auto amount = numberOf(row, 0)) put(tax, *amount);
        if (const auto minimum = numberOf(row, 1)) {
            put(taxMin, *minimum);
            quillard::dbRoundDoubleRoundFloor(*minimum, DecimalPlaces(), &text, 1);
        }
    }
    return text;
}

BOOL kestraneCDatabase::WaterTaxIsGlobal(LONG watertaxID) {
    OneRow<kestraneListWaterTaxEntity> entity(
        m_pDatabase, withNumber("select * from WaterTaxEntity where watertaxID = ", watertaxID));
    if (!entity.opened) {
        // Unknown is not company-wide: the tax keeps its allocations.
        plat::diag::log("taxes: whether tax %d is company-wide could not be read; taken as not", watertaxID);
        return FALSE;
    }
    return entity.found ? FALSE : TRUE;
}

bool kestraneCDatabase::WaterTaxMinimums(std::unordered_map<LONG, double>* minimums) {
    std::vector<Cells> rows;
    if (queryRows(m_strConnect, "select watertaxID, taxMin from WaterTax", &rows) != S_OK) return false;
    for (const Cells& row : rows)
        if (const auto minimum = numberOf(row, 1)) (*minimums)[idOf(row, 0)] = *minimum;
    return true;
}

// ---- entities

CString kestraneCDatabase::WaterTaxEntityGetName(LONG watertaxentityID, double* taxPercent, double* shares,
                                                 LONG* watertaxID, int useAbbreviation) {
    std::vector<Cells> rows;
    if (queryRows(m_strConnect,
                  withNumber("select watersourcetypeID, watersharecategoryID, taxPercent, watertaxID "
                             "from WaterTaxEntity where watertaxentityID = ",
                             watertaxentityID),
                  &rows) != S_OK)
        return CString();
    CString caption;
    for (const Cells& row : rows) {
        if (const auto percent = numberOf(row, 2)) put(taxPercent, *percent);
        if (!numberOf(row, 3)) continue;  // no tax: no caption
        put(watertaxID, idOf(row, 3));
        caption = WaterTaxEntityGetName(idOf(row, 0), idOf(row, 1), shares, useAbbreviation);
    }
    return caption;
}

CString kestraneCDatabase::WaterTaxEntityGetName(LONG watersourcetypeID, LONG watersharecategoryID, double* shares,
                                                 int abbreviate) {
    const CString source = watersourcetypeID > 0 ? GetWaterSourceType(watersourcetypeID, nullptr, nullptr) : CString();
    CString name, abbreviation;
    if (watersharecategoryID > 0) name = GetWaterShareCategoryName(watersharecategoryID, &abbreviation);
    if (shares && watersourcetypeID > 0) {
        CategoryShares counted;
        *shares = WaterTypeUserSharesByCategory(&counted, watersourcetypeID)
                      ? counted.shown(watersourcetypeID, watersharecategoryID)
                      : 0.0;
    }
    CString caption = source;
    if (!source.IsEmpty() && !name.IsEmpty()) caption += " ";
    if (watersharecategoryID > 0) caption += abbreviate ? abbreviation : name;
    return caption;
}

double kestraneCDatabase::WaterTaxEntityGetTotal(_WaterTaxEntityListItem* entity, int wholeTax) {
    if (!entity) return 0.0;
    CString where;
    if (!wholeTax && entity->watertaxentityID > 0) {
        where = withNumber("watertaxentityID = ", entity->watertaxentityID);
    } else {
        where = withNumber("watertaxID = ", entity->watertaxID);
        if (!wholeTax)
            where += withNumber(" AND watersourcetypeID = ", entity->watersourcetypeID) +
                     withNumber(" AND watersharecategoryID = ", entity->watersharecategoryID);
    }
    return whole(sumRows<kestraneListWaterTaxEntity>(
        m_pDatabase, "select * from WaterTaxEntity where " + where,
        [](const kestraneListWaterTaxEntity& row) { return row.taxPercent > 0.0 ? row.taxPercent : 0.0; }));
}

// ---- lists

void kestraneCDatabase::bookpageShowWaterTaxFind(HWND dialog, UINT id, const char* sql, int reset, double* taxTotal,
                                                 double* shares) {
    static const FillSpec rule{.control = Control::ListBox, .clear = Clear::WhenRowsWithFlag};
    fill(
        m_pListWaterTax, m_pDatabase, dialog, id, sql, rule,
        [&](const kestraneListWaterTax& row, Filler& filler) {
            if (taxTotal) *taxTotal += row.tax;
            put(shares, WaterAssessmentIndGetShares(row.watertaxID));
            filler.add(row.name, LPARAM{row.watertaxID});
        },
        reset);
}

double kestraneCDatabase::bookpageShowWaterTaxEntityFind(HWND dialog, UINT id, const char* sql, int reset, double*) {
    static const FillSpec rule{
        .control = Control::ListBox, .clear = Clear::AfterOpenWithFlag, .data = ItemData::Blocks};
    double total = 0.0;
    const int places = DecimalPlaces();
    fill(
        m_pListWaterTaxEntity, m_pDatabase, dialog, id, sql, rule,
        [&](const kestraneListWaterTaxEntity& row, Filler& filler) {
            double percent = 0.0, shares = 0.0;
            const CString caption = WaterTaxEntityGetName(row.watertaxentityID, &percent, &shares, nullptr, 0);
            if (row.taxPercent > 0.0) total += row.taxPercent;
            const LRESULT index = filler.add(percentColumn(row.taxPercent, places) + "%  " + caption, LPARAM{0});
            if (index < 0) return;
            _WaterTaxEntityListItem item{
                row.watertaxentityID,        row.watertaxID, row.watersourcetypeID, row.watersharecategoryID, shares,
                static_cast<int32_t>(index), percent};
            bookpageShowWaterTaxEntityFindItemDataAlloc(dialog, static_cast<LONG>(id), static_cast<LONG>(index), &item);
        },
        reset);
    return total;
}

void kestraneCDatabase::bookpageShowWaterTaxEntities(HWND dialog, UINT id, const char*, int reset) {
    static const FillSpec rule{
        .control = Control::ComboBox, .clear = Clear::AfterOpenWithFlag, .data = ItemData::Blocks};
    if (!dialog || id < 1) reset = 0;
    fillRows(
        m_strConnect,
        "select distinct c.name, d.name, a.watersourcetypeID, a.watersharecategoryID "
        "from WaterTypeUser a, WaterSourceType b, WaterSource c, WaterType d "
        "where b.watersourcetypeID = a.watersourcetypeID and c.watersourceID = b.watersourceID "
        "and d.watertypeID = b.watertypeID order by c.name, d.name, a.watersharecategoryID;",
        dialog, id, rule,
        [&](const Cells& row, Filler& filler) {
            if (!numberOf(row, 3)) return;  // a holding without a category offers no pair
            const LONG category = idOf(row, 3);
            CString categoryText;
            if (category > 0) {
                CString abbreviation;
                const CString name = GetWaterShareCategoryName(category, &abbreviation);
                categoryText = abbreviation.IsEmpty() ? name : abbreviation;
            }
            CString line = trimmed(textAt(row, 0));
            const CString type = textAt(row, 1);
            if (!type.IsEmpty()) line += " " + type;
            if (!categoryText.IsEmpty()) line += " " + categoryText;
            filler.add(line, _WaterTaxEntityListItem{-1, -1, idOf(row, 2), category, 0.0, -1, 0.0});
        },
        reset);
}
