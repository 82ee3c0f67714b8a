// Readers of one Inventory row: the full reads, whose water a row is (owner,
// source type and category), and the first row of an extra-inventory group.
#include "inventoryrows.h"

#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "detail.h"
#include "fillfacts.h"
#include "fillwalk.h"
#include "platform/dbconnection.h"

using namespace quillard::detail;

namespace quillard::detail {

// Cells are taken by position, so the eleven offsets must stay in step with the order of
// kInventoryRowColumns. With `at` 3 the group comes from cell 3 and bIncludeLeases from cell 13,
// which lets a wider select carry the row behind columns of its own.
std::optional<InventoryRow> inventoryRowOf(const Cells& c, size_t at) {
    // The last cell read is at + 10, so a result with fewer than at + 11 cells yields no row
    // rather than a partial one.
    if (c.size() < at + 11) return std::nullopt;
    const auto id = [&](size_t i) { return cellId(c, at + i); };
    const auto number = [&](size_t i) { return cellNumber(c, at + i); };
    const auto text = [&](size_t i) { return cellText(c, at + i); };
    InventoryRow row;
    row.grpID = id(0);
    row.watertypeuserID = id(1);
    row.waterleaseID = id(2);
    row.watersourcetypeID = id(3);
    row.strt_dt = text(4);
    row.end_dt = text(5);
    row.shareAllocation = number(6);
    row.Reason = text(7);
    row.inventory = number(8);
    row.waterShares = number(9);
    if (const auto includeLeases = id(10)) row.bIncludeLeases = static_cast<int>(*includeLeases);
    return row;
}

// A FillFacts found for this database is asked first. Once it has read the id, its answer is
// returned as it stands and no select runs; otherwise the row is selected singly. Loops over many
// ids depend on this to avoid a select per row.
std::optional<InventoryRow> readInventoryRow(kestraneCDatabase& d, LONG inventoryID) {
    if (const FillFacts* fill = FillFacts::of(d))
        if (auto found = fill->inventory(inventoryID); found.read) return found.facts;
    // Built on the first call and kept, so later calls reuse the text and the pointer from c_str()
    // stays valid.
    static const std::string sql =
        std::string("select ") + kInventoryRowColumns + " from inventory a where a.inventoryID = ?";
    const std::optional<Cells> cells = rowById(d, sql.c_str(), inventoryID);
    if (!cells) return std::nullopt;
    return inventoryRowOf(*cells, 0);
}

// A lease id above 0 decides the side, and the row's own holding id is then ignored. For example,
// a lease of type 5 drawn on a holding of type 2 gives 2 under Holding and 5 under
// LeaseWhenItNamesOne; the owner is the lessee both times.
InventorySide inventorySide(kestraneCDatabase& d, LONG watertypeuserID, LONG waterleaseID, SourceOf sourceOf,
                            bool withSourceAndType) {
    InventorySide side;
    LONG holding = watertypeuserID;
    bool lesseeOwns = false;
    if (waterleaseID > 0) {
        const std::optional<LeaseFacts> lease = leaseFacts(d, waterleaseID);
        // A lease that cannot be found ends the search with no owner, without falling back to
        // watertypeuserID.
        if (!lease) return side;
        // Set before the holding is looked up, so the lessee is still reported when that holding
        // is missing and `found` stays false.
        side.owner = lease->userID;
        lesseeOwns = true;
        // Type and category are taken from the lease as a pair, whatever its category is, and the
        // holding is not read at all. A lease with a type of 0 or less goes on to its holding.
        if (sourceOf == SourceOf::LeaseWhenItNamesOne && lease->watersourcetypeID > 0) {
            side.watersourcetypeID = lease->watersourcetypeID;
            side.watersharecategoryID = lease->watersharecategoryID;
            if (withSourceAndType)
                d.GetWaterSourceType(lease->watersourcetypeID, &side.watersourceID, &side.watertypeID);
            side.found = true;
            return side;
        }
        holding = lease->watertypeuserID;
    }
    // Callers pass -1 for a NULL cell, so a row with neither holding nor lease ends here with
    // nothing found.
    if (holding <= 0) return side;
    const std::optional<HoldingFacts> facts = holdingFacts(d, holding);
    if (!facts) return side;
    // On a lease row the holder is not the owner, so the lessee set above must not be overwritten.
    if (!lesseeOwns) side.owner = facts->userID;
    const LONG sourceType = facts->watersourcetypeID;
    side.watersourcetypeID = sourceType;
    side.watersharecategoryID = facts->watersharecategoryID;
    // A holding without a source type still counts as found; its source and type ids then keep
    // their -1.
    if (withSourceAndType && sourceType > 0) d.GetWaterSourceType(sourceType, &side.watersourceID, &side.watertypeID);
    side.found = true;
    return side;
}

}  // namespace quillard::detail

namespace {

// The cells of a row common to the full reads into their outs.
void putRow(kestraneCDatabase& d, const InventoryRow& row, LONG* grpID, LONG* watertypeuserID, LONG* waterleaseID,
            CTime* strt_dt, CTime* end_dt, double* shareAllocation, CString* Reason, double* inventory,
            double* waterShares, int* bIncludeLeases, LONG* userID) {
    // A NULL cell leaves the caller's value as it was, here and for the cells below, so callers
    // should set their defaults before the call.
    if (row.grpID) put(grpID, *row.grpID);
    if (row.watertypeuserID) put(watertypeuserID, *row.watertypeuserID);
    if (row.waterleaseID) put(waterleaseID, *row.waterleaseID);
    // The dates are written as a pair or not at all: if either out is null, or either cell is NULL
    // or empty, both keep their old values.
    if (strt_dt && end_dt && row.strt_dt && row.end_dt && !row.strt_dt->IsEmpty() && !row.end_dt->IsEmpty()) {
        *strt_dt = quillard::ctCreateYMDhms(*row.strt_dt);
        *end_dt = quillard::ctCreateYMDhms(*row.end_dt);
    }
    if (row.shareAllocation) put(shareAllocation, *row.shareAllocation);
    if (row.Reason) put(Reason, *row.Reason);
    if (row.inventory) put(inventory, *row.inventory);
    if (row.waterShares) put(waterShares, *row.waterShares);
    if (row.bIncludeLeases) put(bIncludeLeases, *row.bIncludeLeases);
    // The owner is not in the row and takes further lookups, so they are made just when it is
    // wanted. The choice of SourceOf does not matter here, as it does not change the owner.
    if (userID) {
        const InventorySide side =
            inventorySide(d, row.watertypeuserID.value_or(-1), row.waterleaseID.value_or(-1), SourceOf::Holding, false);
        if (side.owner) *userID = *side.owner;
    }
}

// The long forms: the row, with the source type and category its water
// counts under (a lease's own when it names one).
LONG readActual(kestraneCDatabase& d, LONG inventoryID, LONG* grpID, LONG* watertypeuserID, LONG* waterleaseID,
                LONG* watersourcetypeID, LONG* watersharecategoryID, CTime* strt_dt, CTime* end_dt,
                double* shareAllocation, CString* Reason, double* inventory, double* waterShares, int* bIncludeLeases,
                LONG* userID) {
    const std::optional<InventoryRow> row = readInventoryRow(d, inventoryID);
    // Fails before any out is written, so the caller's values are intact.
    if (!row) return E_FAIL;
    const bool water = watersourcetypeID || watersharecategoryID;
    // The owner is the same whichever source a lease row counts under: one
    // look at the holding and lease serves both.
    putRow(d, *row, grpID, watertypeuserID, waterleaseID, strt_dt, end_dt, shareAllocation, Reason, inventory,
           waterShares, bIncludeLeases, water ? nullptr : userID);
    if (water) {
        const InventorySide side = inventorySide(d, row->watertypeuserID.value_or(-1), row->waterleaseID.value_or(-1),
                                                 SourceOf::LeaseWhenItNamesOne, false);
        // Unlike the row's own cells, these outs are overwritten with -1 when the side is not
        // found, so a caller cannot mistake an earlier value for this row's. The row's own
        // watersourcetypeID cell is not consulted.
        put(watersourcetypeID, side.found ? side.watersourcetypeID : -1);
        put(watersharecategoryID, side.found ? side.watersharecategoryID : -1);
        // Tested apart from `found`, since a lease whose holding is missing still has its lessee.
        if (userID && side.owner) *userID = *side.owner;
    }
    return 0;
}

// The short forms.
LONG readOwner(kestraneCDatabase& d, LONG inventoryID, SourceOf sourceOf, LONG* grpID, LONG* userID,
               LONG* watersourcetypeID, LONG* watersharecategoryID, LONG* watersourceID, LONG* watertypeID) {
    const std::optional<InventoryRow> row = readInventoryRow(d, inventoryID);
    // A missing row is not an error in the short forms: the result is 0 and the outs are left
    // alone. A caller that must tell the cases apart has to preset them, as InventoryOwners does.
    if (!row) return 0;
    if (row->grpID) put(grpID, *row->grpID);
    // The further lookup of source and type is requested when at least one of the two outs is
    // given.
    const InventorySide side = inventorySide(d, row->watertypeuserID.value_or(-1), row->waterleaseID.value_or(-1),
                                             sourceOf, watersourceID || watertypeID);
    // Written before the `found` test, so a row with a known lessee but no holding still reports
    // its owner.
    if (side.owner) put(userID, *side.owner);
    if (!side.found) return 0;
    put(watersourcetypeID, side.watersourcetypeID);
    put(watersharecategoryID, side.watersharecategoryID);
    // One id above 0 is enough to write both: 4 and -1 are stored as 4 and -1, while -1 and -1
    // leave the caller's values.
    if (side.watersourceID > 0 || side.watertypeID > 0) {
        put(watersourceID, side.watersourceID);
        put(watertypeID, side.watertypeID);
    }
    return 0;
}

}  // namespace

// Here the source type is the row's own cell, not the one derived from its holding or lease as in
// GetInventoryActual. The two can therefore differ for the same row.
LONG kestraneCDatabase::GetInventory(LONG inventoryID, LONG* grpID, LONG* watertypeuserID, LONG* waterleaseID,
                                     LONG* watersourcetypeID, CTime* strt_dt, CTime* end_dt, double* shareAllocation,
                                     CString* Reason, double* inventory, double* waterShares, int* bIncludeLeases,
                                     LONG* userID) {
    const std::optional<InventoryRow> row = readInventoryRow(*this, inventoryID);
    if (!row) return E_FAIL;
    putRow(*this, *row, grpID, watertypeuserID, waterleaseID, strt_dt, end_dt, shareAllocation, Reason, inventory,
           waterShares, bIncludeLeases, userID);
    if (row->watersourcetypeID) put(watersourcetypeID, *row->watersourcetypeID);
    return 0;
}

// The long form counts a lease row under the lease's own source type when it names one, unlike the
// short overload of the same name, which goes by the holding.
LONG kestraneCDatabase::GetInventoryActual(LONG inventoryID, LONG* grpID, LONG* watertypeuserID, LONG* waterleaseID,
                                           LONG* watersourcetypeID, LONG* watersharecategoryID, CTime* strt_dt,
                                           CTime* end_dt, double* shareAllocation, CString* Reason, double* inventory,
                                           double* waterShares, int* bIncludeLeases, LONG* userID) {
    return readActual(*this, inventoryID, grpID, watertypeuserID, waterleaseID, watersourcetypeID, watersharecategoryID,
                      strt_dt, end_dt, shareAllocation, Reason, inventory, waterShares, bIncludeLeases, userID);
}

// Passes the same arguments to readActual as the long GetInventoryActual, so both give the same
// result. The deliver distinction exists between the short forms.
LONG kestraneCDatabase::GetInventoryActualDeliver(LONG inventoryID, LONG* grpID, LONG* watertypeuserID,
                                                  LONG* waterleaseID, LONG* watersourcetypeID,
                                                  LONG* watersharecategoryID, CTime* strt_dt, CTime* end_dt,
                                                  double* shareAllocation, CString* Reason, double* inventory,
                                                  double* waterShares, int* bIncludeLeases, LONG* userID) {
    return readActual(*this, inventoryID, grpID, watertypeuserID, waterleaseID, watersourcetypeID, watersharecategoryID,
                      strt_dt, end_dt, shareAllocation, Reason, inventory, waterShares, bIncludeLeases, userID);
}

// Goes by the holding even when the lease names a source type of its own, which is where it parts
// from the deliver form below.
LONG kestraneCDatabase::GetInventoryActual(LONG inventoryID, LONG* grpID, LONG* userID, LONG* watersourcetypeID,
                                           LONG* watersharecategoryID, LONG* watersourceID, LONG* watertypeID) {
    return readOwner(*this, inventoryID, SourceOf::Holding, grpID, userID, watersourcetypeID, watersharecategoryID,
                     watersourceID, watertypeID);
}

LONG kestraneCDatabase::GetInventoryActualDeliver(LONG inventoryID, LONG* grpID, LONG* userID, LONG* watersourcetypeID,
                                                  LONG* watersharecategoryID, LONG* watersourceID, LONG* watertypeID) {
    return readOwner(*this, inventoryID, SourceOf::LeaseWhenItNamesOne, grpID, userID, watersourcetypeID,
                     watersharecategoryID, watersourceID, watertypeID);
}

// The group is represented by its row with the lowest inventoryID; other rows of the group are not
// looked at. E_FAIL leaves the outs untouched.
LONG kestraneCDatabase::GetInventoryGrp(LONG grpID, LONG* watersourcetypeID, LONG* watersharecategoryID, CTime* strt_dt,
                                        CTime* end_dt, double* shareAllocation, int* bIncludeLeases, CString* Reason,
                                        CString* sourceTypeName, CString* categoryName, CString* categoryAbbreviation) {
    std::vector<Cells> rows;
    // The cells are read by position below, from watertypeuserID at 0 to shareAllocation at 6, so
    // a column added or moved here shifts those numbers and the size test.
    CString sql = withNumber(
        "select a.watertypeuserID, a.waterleaseID, a.Reason, a.strt_dt, a.end_dt, a.bIncludeLeases, "
        "a.shareAllocation from inventory a where a.grpID = ",
        grpID);
    sql += withNumber(" and a.inventoryID = ( select min( b.inventoryID ) from inventory b where b.grpID = ", grpID) +
           " )";
    queryRows(m_strConnect, sql, &rows);
    if (rows.empty() || rows.front().size() < 7) return E_FAIL;
    const Cells& c = rows.front();
    // A lease row counts under the holding the lease is drawn on.
    const InventorySide side = inventorySide(*this, idOf(c, 0), idOf(c, 1), SourceOf::Holding, false);
    const LONG sourceType = side.found ? side.watersourcetypeID : -1;
    const LONG category = side.found ? side.watersharecategoryID : -1;
    // Each date stands alone here: a NULL end does not keep the start from being written, as it
    // would in putRow.
    if (const auto start = cellText(c, 3)) put(strt_dt, quillard::ctCreateYMD(*start));
    if (const auto end = cellText(c, 4)) put(end_dt, quillard::ctCreateYMD(*end));
    // The name depends on the id's out: a caller passing null for watersourcetypeID gets no
    // sourceTypeName either. The category's name and abbreviation hang on watersharecategoryID in
    // the same way.
    if (watersourcetypeID) {
        *watersourcetypeID = sourceType;
        put(sourceTypeName, sourceType > 0 ? GetWaterSourceType(sourceType, nullptr, nullptr) : CString());
    }
    if (watersharecategoryID) {
        *watersharecategoryID = category;
        // Stays empty for a category of 0 or less, so the caller's abbreviation is cleared
        // together with the name.
        CString abbreviation;
        const CString name = category > 0 ? GetWaterShareCategoryName(category, &abbreviation) : CString();
        put(categoryName, name);
        put(categoryAbbreviation, abbreviation);
    }
    // Here NULL cells become 0.0, an empty reason and 0, where the full reads would leave the
    // caller's values.
    put(shareAllocation, cellNumber(c, 6).value_or(0.0));
    put(Reason, cellText(c, 2).value_or(CString()));
    put(bIncludeLeases, static_cast<int>(cellId(c, 5).value_or(0)));
    return 0;
}

namespace {

// Every row's id, read into `ids`; false when they could not be.
bool everyInventoryID(kestraneCDatabase& d, std::set<LONG>* ids) {
    std::vector<Cells> rows;
    // The status separates a failed select from an empty table, which gives true and no ids.
    if (queryRows(d.m_strConnect, "select inventoryID from inventory", &rows) != S_OK) return false;
    for (const Cells& c : rows)
        if (const auto id = cellId(c, 0)) ids->insert(*id);
    return true;
}

}  // namespace

// Reads the ids, loads their rows into one FillFacts, then calls GetInventory for each id. `facts`
// has to live through the loop, because readInventoryRow looks for it before turning to a select.
bool kestraneCDatabase::InventoryReasons(std::unordered_map<LONG, InventoryReason>* reasons) {
    std::set<LONG> ids;
    if (!reasons || !everyInventoryID(*this, &ids)) return false;
    FillFacts facts(*this);
    facts.readInventories(ids);
    reasons->reserve(ids.size());
    for (LONG id : ids) {
        if (!plat::db::runBeat()) return false;  // a long run's Cancel
        // A fresh record for each id, since GetInventory skips NULL cells and a reused one would
        // carry the previous row's values over. An id whose row cannot be read gets no entry.
        InventoryReason r;
        if (GetInventory(id, /*grpID=*/nullptr, /*watertypeuserID=*/nullptr, /*waterleaseID=*/nullptr,
                         /*watersourcetypeID=*/nullptr, /*strt_dt=*/nullptr, /*end_dt=*/nullptr,
                         /*shareAllocation=*/nullptr, &r.reason, &r.inventory, /*waterShares=*/nullptr,
                         /*bIncludeLeases=*/nullptr, &r.userID) == 0)
            reasons->emplace(id, r);
    }
    return true;
}

// Like InventoryReasons, but each id gets an entry, as readOwner returns 0 even for a missing row.
// Outs left unwritten become empty optionals: a lease whose holding is missing has a user but no
// source type or category.
bool kestraneCDatabase::InventoryOwners(bool deliver, std::unordered_map<LONG, InventoryOwner>* owners) {
    std::set<LONG> ids;
    if (!owners || !everyInventoryID(*this, &ids)) return false;
    FillFacts facts(*this);
    facts.readInventories(ids);
    // A value no row has marks an out the short form left.
    constexpr LONG kLeft = std::numeric_limits<LONG>::min();
    const auto given = [](LONG v) { return v == kLeft ? std::nullopt : std::optional<LONG>(v); };
    // Cleared after the ids are read, so a failure up to there keeps the caller's old map; a later
    // cancel leaves a partly filled one.
    owners->clear();
    owners->reserve(ids.size());
    for (LONG id : ids) {
        // A run's window answers through a large district's inventories; a
        // cancelled run stops here.
        if (!plat::db::runBeat()) return false;
        // Reset for each id, or an out left unwritten would show the previous row's value.
        LONG grp = kLeft, user = kLeft, sourceType = kLeft, category = kLeft;
        readOwner(*this, id, deliver ? SourceOf::LeaseWhenItNamesOne : SourceOf::Holding, &grp, &user, &sourceType,
                  &category, nullptr, nullptr);
        (*owners)[id] = {given(grp), given(user), given(sourceType), given(category)};
    }
    return true;
}
