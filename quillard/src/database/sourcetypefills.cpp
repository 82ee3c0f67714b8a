// Combo and list fills whose entries name source types: the source types
// themselves, the source type and category pairs of holdings and deliveries,
// the holdings and the leases a user can draw water from. All run the fill
// walk of fillwalk.h.
#include <cstdlib>
#include <optional>
#include <string>

#include "fillwalk.h"
#include "quillard/kestranelistwatersharecategory.h"
#include "quillard/kestranelistwatersourcetype.h"
#include "quillard/kestranelistwatertypeuser.h"
#include "quillard/kestranewatersource.h"
#include "quillard/kestranewatersourcetype.h"
#include "quillard/kestranewatertype.h"

using namespace quillard::detail;

namespace {

// The names of a source type's source and water type without their trailing
// blanks; nothing for one whose row is missing.
struct Names {
    // An unset name means the row was not found; an empty string means it was found with a blank
    // name. Callers rely on the difference to drop an entry or keep it.
    std::optional<CString> source, type;
};

// Runs two selects on each call, so a fill that calls it for every row costs two more queries per
// entry.
Names namesOf(CDatabase* db, LONG watersourceID, LONG watertypeID) {
    Names names;
    OneRow<kestraneWaterSource> source(db,
                                       withNumber("select * from WaterSource where watersourceID = ", watersourceID));
    if (source.found) names.source = trimmed(source->name);
    OneRow<kestraneWaterType> type(db, withNumber("select * from WaterType where waterTypeID = ", watertypeID));
    if (type.found) names.type = trimmed(type->name);
    return names;
}

// "source  type", when both rows are there.
std::optional<CString> sourceTypeEntry(CDatabase* db, LONG watersourceID, LONG watertypeID) {
    const Names names = namesOf(db, watersourceID, watertypeID);
    // One missing row is enough to give no entry; callers then leave the source type out of the
    // control instead of showing half a name.
    if (!names.source || !names.type) return std::nullopt;
    return *names.source + "  " + *names.type;
}

// " abbreviation" of a category above 0 (its name when it has none); nothing
// for no category or one without name and abbreviation.
CString categorySuffix(kestraneCDatabase& d, LONG watersharecategoryID) {
    // Callers pass -1 or 0 for "no category", and those ids never reach the lookup.
    if (watersharecategoryID <= 0) return CString();
    CString abbrv;
    const CString name = d.GetWaterShareCategoryName(watersharecategoryID, &abbrv);
    // Without this check the text would gain a lone trailing blank.
    if (name.IsEmpty() && abbrv.IsEmpty()) return CString();
    // The leading blank is part of the suffix, so callers append it without a separator: name
    // "Farm" with abbreviation "FM" gives " FM", and without one " Farm".
    return " " + (abbrv.IsEmpty() ? name : abbrv);
}

CString decimal(LONG id) { return CString(std::to_string(id)); }

}  // namespace

// ---- source types

void kestraneCDatabase::bookpageShowWaterSourceTypeFind(HWND dialog, UINT id, const char* sql, int clear,
                                                        CString* suffix, LONG watersharecategoryID) {
    constexpr FillSpec rule{.control = Control::ListBox, .clear = Clear::AfterOpenWithFlag, .data = ItemData::Blocks};
    fill(
        m_pListWaterSourceType, m_pDatabase, dialog, id, sql, rule,
        [&](const kestraneListWaterSourceType& row, Filler& entries) {
            std::optional<CString> text = sourceTypeEntry(m_pDatabase, row.watersourceID, row.watertypeID);
            if (!text) return;
            if (suffix) *text += " " + *suffix;
            // The row supplies only the source type; the category is the caller's and is the same
            // in every entry of this fill.
            entries.add(*text, _WaterSourceTypeListItem{-1, row.watersourcetypeID, watersharecategoryID});
        },
        clear);
}

// Item data is a plain number here, not a block as in the list box fill above, so the two controls
// must be read differently.
void kestraneCDatabase::bookpageShowWaterSourceType(HWND dialog, UINT id, const char* sql, int clear, CString* text,
                                                    LONG, LONG itemData) {
    constexpr FillSpec rule{.control = Control::ComboBox, .clear = Clear::AfterOpenWithFlag};
    fill(
        m_pListWaterSourceType, m_pDatabase, dialog, id, sql, rule,
        [&](const kestraneListWaterSourceType& row, Filler& entries) {
            std::optional<CString> entry = sourceTypeEntry(m_pDatabase, row.watersourceID, row.watertypeID);
            if (!entry) return;
            // An empty text is left out together with its blank, so the entry does not end in a
            // separator.
            if (text && !text->IsEmpty()) *entry += " " + *text;
            // An itemData above 0 replaces the id in all entries: with 7, rows 3 and 5 both carry
            // 7 and can no longer be told apart by their data; with 0 they carry 3 and 5.
            entries.add(*entry, LPARAM{itemData > 0 ? itemData : row.watersourcetypeID});
        },
        clear);
}

// The join serves only the order and leaves out source types without a source; the names shown are
// read again for each row. The source id in the order keeps two sources of the same name from
// mixing their water types.
void kestraneCDatabase::bookpageShowWaterSourceTypeS(HWND dialog, UINT id, int clear) {
    // By source name, then by water type: one select joined to the source.
    constexpr FillSpec rule{.control = Control::ComboBox, .clear = Clear::AfterOpenWithFlag};
    fill(
        m_pListWaterSourceType, m_pDatabase, dialog, id,
        "select a.* from WaterSourceType a, WaterSource b where b.watersourceID = a.watersourceID "
        "order by b.name, b.watersourceID, a.watertypeID",
        rule,
        [&](const kestraneListWaterSourceType& row, Filler& entries) {
            // The select does not join the water type, so a source type whose water type is
            // missing is dropped here.
            if (auto entry = sourceTypeEntry(m_pDatabase, row.watersourceID, row.watertypeID))
                entries.add(*entry, LPARAM{row.watersourcetypeID});
        },
        clear);
}

// Lists the pairs that holdings have, each once: holdings with (4,1), (4,1) and (4,2) give two
// entries. The two names are selected because many databases want the order columns of a distinct
// select in its column list; the entry text does not use them.
void kestraneCDatabase::bookpageShowWaterSourceTypeCat(HWND dialog, UINT id, int clear, LONG) {
    constexpr FillSpec rule{.control = Control::ComboBox, .clear = Clear::WhenRowsWithFlag, .data = ItemData::Blocks};
    fillRows(
        m_strConnect,
        "select distinct a.watersourcetypeID, a.watersharecategoryID, c.name, d.name "
        "from WaterTypeUser a, WaterSourceType b, WaterSource c, WaterType d "
        "where b.watersourcetypeID = a.watersourcetypeID "
        "and c.watersourceID = b.watersourceID "
        "and d.watertypeID = b.watertypeID "
        "order by c.name, d.name, a.watersourcetypeID, a.watersharecategoryID",
        dialog, id, rule,
        [&](const Cells& row, Filler& entries) {
            const LONG sourceType = idOf(row, 0), category = idOf(row, 1);
            // An id of 0 or below gets no source type name, but its entry is still added with
            // whatever the category contributes.
            CString text = sourceType > 0 ? GetWaterSourceType(sourceType, nullptr, nullptr) : CString();
            text += categorySuffix(*this, category);
            entries.add(text, _InventoryListItemCb{sourceType, category});
        },
        clear);
}

// Builds a two-level list in one combo box: each source type without a category, followed by the
// same text once for each category. With 5 source types and 4 categories that is 5 category
// selects and 25 entries.
void kestraneCDatabase::bookpageShowWaterSourceTypeCatDeliver(HWND dialog, UINT id, int clear, LONG watersourcetypeID,
                                                              LONG) {
    CString sql =
        "select b.name, c.name, a.watersourcetypeID "
        "from WaterSourceType a, WaterSource b, WaterType c "
        "where b.watersourceID = a.watersourceID "
        "and c.watertypeID = a.watertypeID ";
    // The given source type narrows the list to its water type, not to itself: if 12 has water
    // type 3, the source types of water type 3 are listed whatever their source. While watertypeID
    // stays -1 the list is not narrowed.
    if (watersourcetypeID > 0) {
        LONG watertypeID = -1;
        GetWaterSourceType(watersourcetypeID, nullptr, &watertypeID);
        // The closing blank keeps the number apart from the "order by" added next.
        if (watertypeID > 0) sql += withNumber("and c.watertypeID = ", watertypeID) + " ";
    }
    sql += "order by b.name, c.name, a.watersourcetypeID";
    constexpr FillSpec rule{.control = Control::ComboBox, .clear = Clear::WhenRowsWithFlag, .data = ItemData::Blocks};
    fillRows(
        m_strConnect, sql, dialog, id, rule,
        [&](const Cells& row, Filler& entries) {
            if (!cellAt(row, 2)) return;
            const LONG sourceType = idOf(row, 2);
            const CString text = cellText(row, 0).value_or(CString()) + " " + cellText(row, 1).value_or(CString());
            // The category -1 marks the plain entry. When it cannot be added its categories are
            // skipped too, so none stands without it.
            if (entries.add(text, _WaterSourceTypeListItem{-1, sourceType, -1}) < 0) return;
            bookpageShowWaterShareCategoryPerWaterSourceType(
                dialog, id, "select * from watersharecategory order by name, watersharecategoryID", text, sourceType);
        },
        clear);
}

void kestraneCDatabase::bookpageShowWaterShareCategoryPerWaterSourceType(HWND dialog, UINT id, const char* sql,
                                                                         const char* prefix, LONG watersourcetypeID) {
    // Must not clear: the deliver fill calls this in the middle of its own walk, with entries
    // already in the same combo box.
    constexpr FillSpec rule{.control = Control::ComboBox, .clear = Clear::Never, .data = ItemData::Blocks};
    // A null prefix counts as empty, and the entries then start with a blank.
    const CString lead = CString(prefix ? prefix : "") + " ";
    fill(m_pListWaterShareCategory, m_pDatabase, dialog, id, sql, rule,
         [&](const kestraneListWaterShareCategory& row, Filler& entries) {
             entries.add(lead + row.name, _WaterSourceTypeListItem{-1, watersourcetypeID, row.watersharecategoryID});
         });
}

// ---- holdings and leases

void kestraneCDatabase::bookpageShowWaterTypeUser(HWND dialog, UINT id, const char* sql) {
    constexpr FillSpec rule{.control = Control::ComboBox};
    fill(m_pListWaterTypeUser, m_pDatabase, dialog, id, sql, rule,
         [&](const kestraneListWaterTypeUser& holding, Filler& entries) {
             // A certificate that could not be read does not hide the holding.
             if (WaterTypeUserCertificate(holding.watertypeuserID) == Certificate::NotValid) return;
             CString abbrv;
             // Only the abbreviation is used; without a category it stays empty and the text ends
             // in its two separator blanks.
             if (holding.watersharecategoryID > 0) GetWaterShareCategoryName(holding.watersharecategoryID, &abbrv);
             OneRow<kestraneWaterSourceType> sourceType(
                 m_pDatabase,
                 withNumber("select * from WaterSourceType where watersourcetypeID = ", holding.watersourcetypeID));
             // The source and water type ids come from this row, so without it the holding has
             // nothing to show and is left out.
             if (!sourceType.found) return;
             const Names names = namesOf(m_pDatabase, sourceType->watersourceID, sourceType->watertypeID);
             // Unlike sourceTypeEntry, a missing name leaves its part empty and keeps the holding
             // listed, so it can still be chosen by its id.
             entries.add(names.source.value_or("") + "  " + names.type.value_or("") + "  " + abbrv,
                         LPARAM{holding.watertypeuserID});
         });
}

void kestraneCDatabase::bookpageShowWaterLease(HWND dialog, UINT id, const char* sql, int clear, int all) {
    CString statement = sql ? CString(sql) : CString();
    // A caller's select is run as it stands and "all" is then ignored. Cells are read by position,
    // so it must keep this column order: lease 0, source type 1, category 2, holding 3, bValid 11.
    if (!sql) {
        statement =  // the sixteen lease columns
            "select a.waterleaseID, a.watersourcetypeID, a.watersharecategoryID, a.watertypeuserID, a.userID, "
            "a.waterShares, a.waterAcreFt, a.shareAllocation, a.strt_dt, a.end_dt, a.updt_dt, a.bValid, "
            "a.certificate, a.ActionCD, a.watersourcetypeID, a.watersharecategoryID from WaterLease a ";
        if (!all) statement += "where a.bValid = TRUE";
    }
    // With its flag the combo box is emptied also when the select cannot run.
    constexpr FillSpec rule{.control = Control::ComboBox, .clear = Clear::BeforeRunWithFlag};
    fillRows(
        m_strConnect, statement, dialog, id, rule,
        [&](const Cells& row, Filler& entries) {
            // The columns up to ActionCD make a lease's entry.
            if (row.size() < 14) return;
            const LONG lease = idOf(row, 0), sourceType = idOf(row, 1);
            // A missing value counts as not valid. Such leases stay in the list, without name or
            // ID in the text.
            const bool valid = cellId(row, 11).value_or(0) != 0;
            CString text = "<<No Shares>>";
            if (valid) {
                // A lease without a source type of its own takes its text from its holding. The
                // category suffix belongs to the second branch only.
                text = sourceType <= 0
                           ? GetWaterTypeUserSourceName(idOf(row, 3), 1)
                           : GetWaterSourceType(sourceType, nullptr, nullptr) + categorySuffix(*this, idOf(row, 2));
                // The id tells apart leases of the same source type and category; lease 42 ends in
                // "  - ID :42".
                text += "  - ID :" + decimal(lease);
            }
            entries.add(text, LPARAM{lease});
        },
        clear);
}
