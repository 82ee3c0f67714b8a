// quillardbookReport: the field and closing blocks of the inventory, share
// and order summary reports of the "Reports" page.
//
//  2            one row per holding: the name once per user, the type marked,
//               shares and inventory from the page's figures
//  4 to 6       a holder's shares and inventory with leases and extra
//               inventories; "As User": the writer writes every line
//  7 to 9       a holder's shares net of leases; 115 to 117 primary shares
//  100          orders summed per user and source type, prorated to the range
//  106          one line per order, its texts rewritten
//  121, 122     orders summed per user within each source type or source
//  123          one line per order with a gate, gate by gate
//  135 to 137   orders summed per holder and source type
//
// The summing reports keep every query row from printing and write their
// own lines (summarylines.cpp) when the group changes, the last one from the
// closing hook. Every row's values start afresh; every run's too.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "brastow/bookmfcsql.h"
#include "platform/dbconnection.h"
#include "platform/winapi.h"
#include "quillard/dateranges.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "quillard/rounding.h"
#include "reportcells.h"
#include "pagefigures.h"
#include "reportcolumns.h"
#include "summarystate.h"

namespace reportid = quillard::reportid;
namespace cols = quillard::reportcolumns;
namespace orderowner = quillard::reportcolumns::orderowner;

namespace cells = quillard::reportcells;
using quillard::summary::amountText;
using quillard::summary::RowValues;
using State = quillardbookReport::SummaryState;

namespace {

bool isNullCell(const STR_BINDING* b) { return !b || b->lIndicator == STR_BINDING_NULL_DATA || !b->pBuffer; }
std::string textOf(const STR_BINDING* b) { return isNullCell(b) ? std::string() : std::string(b->pBuffer); }
LONG idOf(const STR_BINDING* b) { return isNullCell(b) ? -1 : static_cast<LONG>(std::atol(b->pBuffer)); }
double numberOf(const STR_BINDING* b) { return isNullCell(b) ? 0.0 : std::atof(b->pBuffer); }

// A cell's new text; an empty one blanks the cell rather than leave the
// query's placeholder in it.
void put(STR_BINDING* b, const std::string& text) { cells::setText(*b, text); }
void putName(STR_BINDING* b, const CString& text) {
    cells::setText(*b, text.str());
    if (!text.IsEmpty()) b->bIsChar = TRUE;
}
void blank(STR_BINDING* b) {
    cells::setText(*b, "");
    b->lIndicator = STR_BINDING_NULL_DATA;
}
// A number the engine right-aligns and sums.
void asNumber(STR_BINDING* b) {
    b->bIsChar = FALSE;
    b->siSqlType = brastow::sqltype::kDouble;
}

STR_BINDING* cellAt(STR_BINDING* first, LONG column) {
    for (LONG c = 0; first && c < column; ++c) first = first->pNext;
    return first;
}

bool scaleOrdersSetting() { return std::atol(QuillardApp.getProfileString("ScaleOrders", "0").GetString()) > 0; }

// ---- whose an order is

// A value read once per result: the first read of a key is kept for the
// rows after it.
template <class Map, class Key, class Read>
const typename Map::mapped_type& readOnce(Map& known, const Key& key, Read read) {
    auto it = known.find(key);
    if (it == known.end()) it = known.emplace(key, read()).first;
    return it->second;
}

using quillard::report::kLookUpsOneByOne;

// A holding's user, source type and category as GetWaterTypeUser reads
// them; false when there is no such holding.
bool holdingOwner(kestraneCDatabase& db, quillard::summary::OwnerCache& known, LONG holding, LONG* user, LONG* st,
                  LONG* category) {
    if (!known.everyHolding && ++known.holdingsLookedUp == kLookUpsOneByOne) {
        std::vector<kestraneCDatabase::HoldingShares> all;
        if (db.WaterTypeUserHoldingShares(&all)) {
            auto& every = known.everyHolding.emplace();
            every.reserve(all.size());
            for (const auto& h : all) {
                // Hundreds of thousands in a large district: the run's window
                // answers meanwhile, and a cancelled run stops here.
                if (!plat::db::runBeat()) {
                    known.everyHolding.reset();
                    break;
                }
                every[h.watertypeuserID] = {h.userID, h.watersourcetypeID, h.watersharecategoryID};
            }
        }
    }
    if (!known.everyHolding)
        return db.GetWaterTypeUser(holding, user, st, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                                   /*shareAllocation=*/nullptr, /*certificate=*/nullptr, /*categoryName=*/nullptr,
                                   /*categoryAbbreviation=*/nullptr, category) == 0;
    const auto found = known.everyHolding->find(holding);
    if (found == known.everyHolding->end()) return false;
    *user = found->second[0], *st = found->second[1], *category = found->second[2];
    return true;
}

// A source type's source and water type ids into the row, read once.
void putSourceAndType(kestraneCDatabase& db, quillard::summary::OwnerCache& known, LONG st, RowValues& r) {
    const auto& ids = readOnce(known.sourceTypeIds, st, [&] {
        std::optional<std::pair<LONG, LONG>> found;
        LONG source = -1, type = -1;
        if (!db.GetWaterSourceType(st, &source, &type).IsEmpty()) found.emplace(source, type);
        return found;
    });
    if (ids) r.source = ids->first, r.type = ids->second;
}

// Lease orders count under the lease's own source type when it names one
// (`deliver`), else under the leased holding's; the lessee is the user.
void resolveHolding(kestraneCDatabase& db, quillard::summary::OwnerCache& known, RowValues& r) {
    LONG user = -1, st = -1, category = -1;
    if (!holdingOwner(db, known, r.holding, &user, &st, &category)) return;
    r.user = user, r.sourceType = st, r.category = category;
    putSourceAndType(db, known, st, r);
}

void resolveLease(kestraneCDatabase& db, RowValues& r, bool deliver) {
    r.sourceType = deliver ? db.GetLeaseWaterSourceTypeDeliver(r.lease, &r.category, &r.source, &r.type, nullptr)
                           : db.GetLeaseWaterSourceType(r.lease, &r.category, &r.source, &r.type, nullptr);
    db.WaterLeaseGetLease(r.lease, nullptr, &r.user, /*strt_dt=*/nullptr, /*end_dt=*/nullptr, /*waterShares=*/nullptr,
                          /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                          /*watersourcetypeID=*/nullptr,
                          /*watersharecategoryID=*/nullptr, /*bValid=*/nullptr);
}

// An extra inventory's owner as GetInventoryActual (or its Deliver form)
// gives it; past kLookUpsOneByOne, from every inventory read at once.
void resolveInventory(kestraneCDatabase& db, quillard::summary::OwnerCache& known, RowValues& r, bool deliver) {
    auto& every = known.everyInventory[deliver ? 1 : 0];
    if (!every && ++known.inventoriesLookedUp[deliver ? 1 : 0] == kLookUpsOneByOne) {
        std::unordered_map<LONG, kestraneCDatabase::InventoryOwner> all;
        if (db.InventoryOwners(deliver, &all)) every = std::move(all);
    }
    const kestraneCDatabase::InventoryOwner* read = nullptr;
    if (every)
        if (const auto found = every->find(r.inventory); found != every->end()) read = &found->second;
    if (read) {
        if (read->userID) r.user = *read->userID;
        if (!read->watersourcetypeID) return;
        r.sourceType = *read->watersourcetypeID;
        if (read->watersharecategoryID) r.category = *read->watersharecategoryID;
    } else {
        LONG group = -1, st = std::numeric_limits<LONG>::min();
        if (deliver)
            db.GetInventoryActualDeliver(r.inventory, &group, &r.user, &st, &r.category, nullptr, nullptr);
        else
            db.GetInventoryActual(r.inventory, &group, &r.user, &st, &r.category, nullptr, nullptr);
        if (st == std::numeric_limits<LONG>::min()) return;
        r.sourceType = st;
    }
    putSourceAndType(db, known, r.sourceType, r);
}

// The owner fields of a row, in one order.
std::array<LONG*, 5> ownerFields(RowValues& r) { return {&r.user, &r.sourceType, &r.category, &r.source, &r.type}; }

// Resolves an id through `resolve` once per result: the fields it set are
// kept and set again for the next row with that id.
template <class Resolve>
void resolveOnce(std::unordered_map<LONG, quillard::summary::Owner>& known, LONG id, RowValues& r, Resolve resolve) {
    auto it = known.find(id);
    if (it == known.end()) {
        // Which fields the lookup sets: a value no lookup gives marks them.
        RowValues probe = r;
        constexpr LONG kUnset = std::numeric_limits<LONG>::min();
        const std::array<LONG*, 5> fields = ownerFields(probe);
        for (LONG* f : fields) *f = kUnset;
        resolve(probe);
        quillard::summary::Owner owner;
        for (size_t i = 0; i < fields.size(); ++i)
            if (*fields[i] != kUnset) owner.fields[i] = *fields[i];
        it = known.emplace(id, owner).first;
    }
    const std::array<LONG*, 5> fields = ownerFields(r);
    for (size_t i = 0; i < fields.size(); ++i)
        if (it->second.fields[i]) *fields[i] = *it->second.fields[i];
}

// An owner column of an order row (`part`: holding, lease, extra inventory),
// or its start and end texts. The owners are looked up once per id for the
// result.
void resolveOrder(kestraneCDatabase* db, quillard::summary::OwnerCache& owners, RowValues& r, LONG part, STR_BINDING* b,
                  bool deliver) {
    if (part == orderowner::Start) {
        r.startText = textOf(b);
        return;
    }
    if (part == orderowner::End) {
        r.endText = textOf(b);
        SYSTEMTIME s{}, e{};
        if (db && !isNullCell(b) && db->ConvertCStringTimeToSYSTEMTIMEDate(r.startText, r.endText, &s, &e) == 0) {
            r.start = CTime(s);
            r.end = CTime(e);
            r.timed = true;
        }
        return;
    }
    const LONG id = idOf(b);
    if (!db || id <= 0) return;
    if (part == orderowner::Holding) {
        r.holding = id;
        resolveOnce(owners.holdings, id, r, [&](RowValues& row) { resolveHolding(*db, owners, row); });
    } else if (part == orderowner::Lease) {
        r.lease = id;
        resolveOnce(owners.leases[deliver ? 1 : 0], id, r, [&](RowValues& row) { resolveLease(*db, row, deliver); });
    } else if (part == orderowner::ExtraInventory) {
        r.inventory = id;
        resolveOnce(owners.inventories[deliver ? 1 : 0], id, r,
                    [&](RowValues& row) { resolveInventory(*db, owners, row, deliver); });
    }
}

// The order's part in the range [from, to] over its own days, or whole over
// the range's days with `whole`; its per-day amount to r.perDay.
void prorate(RowValues& r, CTime from, CTime to, bool whole) {
    r.perDay = 0.0;
    if (!whole && !r.timed) return;
    LONG days = 0;
    r.prorated =
        quillard::GetDaysOrder(from, to, whole ? from : r.start, whole ? to : r.end, r.amount, &r.perDay, &days);
}

// A source type's name, "source type".
CString sourceTypeName(kestraneCDatabase& db, quillard::summary::OwnerCache& known, LONG sourceType) {
    return readOnce(known.sourceTypeNames, sourceType,
                    [&] { return db.GetWaterSourceType(sourceType, nullptr, nullptr); });
}

// "source type" and the share category's abbreviation (its name without one).
CString sourceTypeText(kestraneCDatabase& db, quillard::summary::OwnerCache& known, LONG sourceType, LONG category) {
    return readOnce(known.sourceTypeCategoryNames, std::make_pair(sourceType, category), [&] {
        CString text = sourceTypeName(db, known, sourceType);
        if (text.IsEmpty() || category <= 0) return text;
        CString abbreviation;
        const CString name = db.GetWaterShareCategoryName(category, &abbreviation);
        if (!abbreviation.IsEmpty())
            text += " " + abbreviation;
        else if (!name.IsEmpty())
            text += " " + name;
        return text;
    });
}

CString nameOf(kestraneCDatabase* db, quillard::summary::OwnerCache& known, LONG user) {
    if (!db || user <= 0) return CString();
    return known.userNames.get(
        user, [&](LONG id) { return db->GetName(id, nullptr, nullptr, nullptr, nullptr); },
        [&](auto* every) { return db->UserNames(every); });
}

CString gateNameOf(kestraneCDatabase* db, quillard::summary::OwnerCache& known, LONG gate) {
    if (!db || gate <= 0) return CString();
    return known.gateNames.get(
        gate, [&](LONG id) { return db->GetGateName(id); }, [&](auto* every) { return db->GateNames(every); });
}

}  // namespace

bool quillardbookReport::isSummaryReport(LONG id) {
    return id == reportid::MasterUserInventory ||
           reportid::within(id, reportid::SourceTypeInventory, reportid::TypeShares) || id == reportid::UserOrders ||
           id == reportid::UserOrdersItemized ||
           reportid::within(id, reportid::SourceTypePrimaryShares, reportid::TypePrimaryShares) ||
           reportid::within(id, reportid::SourceTypeUserOrders, reportid::GateOrders) ||
           reportid::within(id, reportid::SourceTypeOrders, reportid::TypeOrders);
}

namespace {

// The blocks, one per family; each sees every field of a laid-out column
// while no made-up line passes, and answers as the field hook does.
struct Blocks {
    quillardbookReport& w;
    State& s;
    STR_BINDING* b;
    LONG* row;
    LONG column;
    void* hstmt;

    kestraneCDatabase* db() const { return w.pDatabase; }
    bookMfcSQL& engine() const { return *w.pMfcSQL; }

    // The row starts at its first field.
    void rowStart() {
        if (!s.rowPending && column != 0) return;
        s.row = RowValues{};
        s.first = b;
        s.rowPending = false;
    }
    // The column title line again; a line more when it was written.
    void titleAgain() {
        if (!w.reportShowTitle(s.first, hstmt).IsEmpty()) ++*row;
    }
    void subTotalsOf(std::initializer_list<LONG> columns) {
        engine().MfcSQLSupplySubTotalsSubTotals(row);
        for (LONG c : columns) {
            engine().doubleTotals[c].dSubTotal = 0.0;
            engine().longTotals[c].lSubTotal = 0;
        }
    }
    template <class Line>
    void line(Line write) {
        s.inLine = true;
        write();
        s.inLine = false;
    }

    // A source's, type's and source type's id by the names in the row, and
    // a source's and type's name, each read once for the result.
    LONG sourceId(const char* name) {
        return readOnce(s.sourceIds, std::string(name), [&] { return w.pFigures->reportGetWaterSourceID(name); });
    }
    LONG typeId(const char* name) {
        return readOnce(s.typeIds, std::string(name), [&] { return w.pFigures->reportGetWaterTypeID(name); });
    }
    LONG sourceTypeId(LONG source, LONG type) {
        return readOnce(s.sourceTypeIds, std::make_pair(source, type),
                        [&] { return w.pFigures->reportGetWaterSourceTypeID(source, type); });
    }
    CString sourceName(LONG source) {
        return readOnce(s.sourceNames, source, [&] { return db()->GetWaterSource(source); });
    }
    CString typeName(LONG type) {
        return readOnce(s.typeNames, type, [&] { return db()->GetWaterType(type); });
    }
    // A holder's figures of a source type, every holder's read at the first
    // row that asks (`today`: the extra inventories in effect today, else
    // those that overlap from to to); none read gives 0.
    const HolderFigures::Of& figures(LONG user, LONG sourceType, bool today, CTime from = CTime(), CTime to = CTime()) {
        if (!s.holderFigures) {
            s.holderFigures = w.pFigures->reportHolderFigures(today, from, to);
            if (!s.holderFigures) s.holderFigures = std::make_shared<HolderFigures>();
        }
        return s.holderFigures->of(user, sourceType);
    }

    LONG report2();
    LONG inventory(bool asUser, _ReportIDWaterSourceType* r);
    LONG shares(bool asUser, bool primary);
    LONG userOrders(_ReportIDOrderWeekUsers* r);
    LONG itemized();
    LONG holderOrders(_ReportIDWaterSourceType* r);
    LONG sourceOrders(_ReportIDUserOrderTotalsSource* r);
    LONG gateOrders(_ReportIDGateOrder* r);
};

// ---- 2: the master user inventory list

LONG Blocks::report2() {
    namespace c = cols::userinventory;
    reportPageFigures* page = w.pFigures;
    rowStart();
    RowValues& r = s.row;
    switch (column) {
        case c::User:
            r.user = idOf(b);
            break;
        case c::Last:
        case c::First:
        case c::Middle:
            if (!isNullCell(b) && r.user == s.prevUser) put(b, "");
            if (column == c::Middle) s.prevUser = r.user;
            break;
        case c::Source:
            if (page && !isNullCell(b)) r.source = sourceId(b->pBuffer);
            break;
        case c::Type: {
            if (!page || isNullCell(b)) break;
            r.type = typeId(b->pBuffer);
            if (r.source <= 0 || r.type <= 0) break;
            r.sourceType = sourceTypeId(r.source, r.type);
            if (r.sourceType <= 0) break;
            // The current week, for the run: read with every holder's figures.
            CTime weekStart, weekEnd;
            if (!s.holderFigures && db()) db()->WaterGetCurrentWaterWeek(&weekStart, &weekEnd);
            const HolderFigures::Of& f = figures(r.user, r.sourceType, false, weekStart, weekEnd);
            r.extra = f.extra;
            r.shares = f.shares;
            r.hasLeases = f.leasesIn;
            r.leasedShares = f.leasedInShares;
            r.leasedAcreFt = f.leasedInAcreFt;
            const std::string type = textOf(b).substr(0, 49);
            put(b, (r.extra != 0.0 ? "*" : "") + (r.hasLeases ? "(" + type + ")" : type));
            break;
        }
        case c::Shares: {
            if (isNullCell(b) || r.sourceType <= 0 || !page) {
                blank(b);
                break;
            }
            const CString text = r.hasLeases && r.leasedShares > 0.0 ? CString(amountText(w.pMfcSQL, r.shares, 10))
                                                                     : quillard::twoDecimals(r.shares);
            if (!text.IsEmpty()) put(b, text.str());
            break;
        }
        case c::Inventory: {
            if (!isNullCell(b) && r.sourceType > 0 && page) {
                const double holdings = figures(r.user, r.sourceType, false).inventory;
                put(b, amountText(w.pMfcSQL, holdings + r.extra + (r.hasLeases ? r.leasedAcreFt : 0.0), 10));
            } else {
                blank(b);
            }
            s.rowPending = true;
            break;
        }
        default:
            break;
    }
    return 0;
}

// ---- 4 to 6: inventory with leases and extra inventories

LONG Blocks::inventory(bool asUser, _ReportIDWaterSourceType* r) {
    _ReportIDOrderWeekUsers* block = r ? r->dates : nullptr;
    if (block && block->firstRow) {
        block->showName = 1;
        block->firstRow = 0;
    }
    if (r && r->resetTotals) {
        r->shareTotal = r->inventoryTotal = 0.0;
        r->resetTotals = 0;
    }
    reportPageFigures* page = w.pFigures;
    rowStart();
    RowValues& v = s.row;
    namespace g = cols::inventory;
    namespace u = cols::inventoryasuser;
    const auto at = [asUser](LONG user, LONG general) { return asUser ? user : general; };
    const LONG sourceAt = at(u::Source, g::Source), typeAt = at(u::Type, g::Type), nameAt = at(u::Name, g::Name);
    const LONG sharesAt = at(u::PrimShares, g::PrimShares), inventoryAt = at(u::Inventory, g::Inventory);
    const LONG lastAt = g::Count - 1;
    if (column >= g::Last && column <= g::Middle) {
        blank(b);  // the hidden name parts: the Name column shows the name
    } else if (column == g::User) {
        v.user = idOf(b);
        if (asUser && s.prevUser > 0 && !isNullCell(b) && s.prevUser != v.user) {
            subTotalsOf({u::PrimShares, u::Inventory});
            titleAgain();
        }
        if (!isNullCell(b)) s.prevUser = v.user;
    } else if (column == sourceAt) {
        if (page && !isNullCell(b)) v.source = sourceId(b->pBuffer);
        if (asUser && db()) v.sourceText = v.source > 0 ? sourceName(v.source) : CString();
    } else if (column == typeAt) {
        if (page && !isNullCell(b)) v.type = typeId(b->pBuffer);
        if (asUser && db()) v.typeText = v.type > 0 ? typeName(v.type) : CString();
        if (page && !isNullCell(b) && v.source > 0 && v.type > 0) {
            v.sourceType = sourceTypeId(v.source, v.type);
            if (v.sourceType > 0) {
                const HolderFigures::Of& f = figures(v.user, v.sourceType, true);
                v.extra = f.extra;
                v.hasLeases = f.leasesIn;
                v.leasedShares = f.leasedInShares;
                v.leasedAcreFt = f.leasedInAcreFt;
            }
        }
    } else if (column == nameAt) {
        v.name = nameOf(db(), s.owners, v.user);
        putName(b, v.name);
    } else if (column == sharesAt) {
        asNumber(b);
        v.shares = numberOf(b) + v.leasedShares;
        if (v.sourceType > 0) {
            if (r) r->shareTotal += v.shares;
            put(b, amountText(w.pMfcSQL, v.shares, 10));
        } else {
            blank(b);
        }
    } else if (column == inventoryAt) {
        asNumber(b);
        if (!isNullCell(b) && v.sourceType > 0) {
            const double value = numberOf(b) + (v.hasLeases ? v.leasedAcreFt : 0.0) + v.extra;
            if (r) r->inventoryTotal += value;
            put(b, amountText(w.pMfcSQL, value, 10));
        } else {
            blank(b);
        }
    }
    if (column == lastAt) s.rowPending = true;
    if (!asUser) return 0;
    // "As User": the writer writes the holder's line itself, at its last cell.
    if (column == lastAt && block) {
        line([&] {
            w.reportInvUsersShowLineShowAsUser(s.first, row, &v.name, &v.sourceText, &v.typeText, 0, block, hstmt);
        });
    }
    return E_FAIL;
}

// ---- 7 to 9 and 115 to 117: shares

LONG Blocks::shares(bool asUser, bool primary) {
    reportPageFigures* page = w.pFigures;
    rowStart();
    RowValues& v = s.row;
    namespace g = cols::shares;
    namespace u = cols::sharesasuser;
    const auto at = [asUser](LONG user, LONG general) { return asUser ? user : general; };
    const LONG sourceAt = at(u::Source, g::Source), typeAt = at(u::Type, g::Type), nameAt = at(u::Name, g::Name);
    const LONG sharesAt = at(u::Shares, g::Shares);
    if (column >= g::Last && column <= g::Middle) {
        blank(b);  // the hidden name parts: the Name column shows the name
    } else if (column == g::User) {
        v.user = idOf(b);
        if (asUser && s.prevUser > 0 && !isNullCell(b) && s.prevUser != v.user) {
            subTotalsOf({u::Shares});
            titleAgain();
        }
        if (!isNullCell(b)) s.prevUser = v.user;
    } else if (column == sourceAt) {
        if (page && !isNullCell(b)) v.source = sourceId(b->pBuffer);
    } else if (column == typeAt) {
        if (page && !isNullCell(b)) v.type = typeId(b->pBuffer);
        if (page && v.source > 0 && v.type > 0) v.sourceType = sourceTypeId(v.source, v.type);
    } else if (column == nameAt) {
        putName(b, nameOf(db(), s.owners, v.user));
    } else if (column == sharesAt) {
        if (v.sourceType <= 0 || !page) {
            blank(b);
        } else if (primary) {
            put(b, amountText(w.pMfcSQL, numberOf(b), 10));
        } else {
            // The extra inventories' dates do not matter here.
            const HolderFigures::Of& f = figures(v.user, v.sourceType, true);
            put(b, amountText(w.pMfcSQL, f.shares - f.leasedOutShares + f.leasedInShares, 10));
        }
    }
    return 0;
}

// ---- 100: user orders, one line per user and source type

LONG Blocks::userOrders(_ReportIDOrderWeekUsers* r) {
    if (r && r->firstRow) {
        r->showName = 1;
        r->firstRow = 0;
    }
    namespace c = cols::userorders;
    rowStart();
    RowValues& v = s.row;
    if (column <= c::End) resolveOrder(db(), s.owners, v, column - c::Holding, b, true);
    if (column == c::Start && r) {
        const bool userEnds = s.prevUser > 0 && s.prevUser != v.user;
        const bool sourceEnds = !userEnds && s.prevSourceType > 0 && s.prevSourceType != v.sourceType;
        if (userEnds || sourceEnds) {
            line([&] {
                w.reportOrderWeekUsersShowLine(s.first, row, &s.groupName, &s.groupSource, userEnds ? 1 : 0, r, hstmt);
                r->showName = 0;
                if (userEnds) titleAgain();
            });
        }
        if (userEnds || sourceEnds || s.groupStartText.empty()) s.groupStartText = v.startText;
        if (v.user != s.prevUser) {
            r->showName = 1;
            r->groupUserID = v.user;
            s.groupName = nameOf(db(), s.owners, v.user);
        }
    } else if (column == c::Name) {
        s.prevUser = v.user;
    } else if (column == c::SourceType) {
        if (v.sourceType != s.prevSourceType || v.category != s.prevCategory)
            s.groupSource =
                db() && v.sourceType > 0 ? sourceTypeText(*db(), s.owners, v.sourceType, v.category) : CString();
        s.prevSourceType = v.sourceType;
        s.prevCategory = v.category;
    } else if (column == c::Orders && !isNullCell(b)) {
        v.amount = numberOf(b);
        if (r && v.sourceType > 0) {
            prorate(v, r->from, r->to, s.scaleOrders);
            r->totalOrders += v.prorated;
            r->groupOrders += v.prorated;
        }
    } else if (column == c::PerDay && !isNullCell(b) && r) {
        r->totalPerDay += v.perDay;
        r->groupPerDay += v.perDay;
    } else if (column == c::GroupStart) {
        s.rowPending = true;
    }
    return E_FAIL;
}

// ---- 106: one line per order

LONG Blocks::itemized() {
    namespace c = cols::itemized;
    rowStart();
    RowValues& v = s.row;
    if (column == c::Last) {
        // Whose order it is decides whether the last name repeats: the
        // row's holding, lease and inventory cells are read now.
        for (LONG part = orderowner::Holding; part <= orderowner::ExtraInventory; ++part)
            resolveOrder(db(), s.owners, v, part, cellAt(s.first, c::Holding + part), true);
        if (!isNullCell(b) && v.user > 0 && v.user == s.prevUser) blank(b);
        s.prevUser = v.user;
    } else if (column == c::Source) {
        if (v.sourceType > 0) {
            const CString text = db() ? sourceTypeText(*db(), s.owners, v.sourceType, v.category) : CString();
            if (text.IsEmpty())
                blank(b);
            else
                put(b, text.str());
        }
    } else if (column == c::Orders) {
        if (v.sourceType > 0 && !isNullCell(b)) {
            const double amount = numberOf(b);
            put(b, amountText(w.pMfcSQL, amount < 0.0 ? 0.0 : amount, 10));
        }
    } else if (column == c::Gate) {
        v.gate = idOf(b);
    } else if (column == c::GateName) {
        putName(b, gateNameOf(db(), s.owners, v.gate));
    } else if (column == c::Start) {
        s.rowPending = true;
    }
    return 0;
}

// ---- 135 to 137: orders per holder and source type

LONG Blocks::holderOrders(_ReportIDWaterSourceType* r) {
    _ReportIDOrderWeekUsers* block = r ? r->dates : nullptr;
    if (block && block->firstRow) {
        block->showName = 1;
        block->firstRow = 0;
    }
    const bool asUser = r && r->asUser;
    namespace g = cols::holderorders;
    namespace u = cols::holderordersasuser;
    rowStart();
    RowValues& v = s.row;
    const auto at = [asUser](LONG user, LONG general) { return asUser ? user : general; };
    const LONG nameAt = at(u::Name, g::Name), sourceAt = at(u::SourceType, g::SourceType);
    const LONG ordersAt = at(u::Orders, g::Orders), perDayAt = at(u::PerDay, g::PerDay);
    if (column <= g::End) resolveOrder(db(), s.owners, v, column - g::Holding, b, true);
    if (column == g::Start && block) {
        const bool userEnds = s.prevUser > 0 && s.prevUser != v.user;
        const bool sourceEnds = s.prevSourceType > 0 && s.prevSourceType != v.sourceType;
        if (asUser && (userEnds || sourceEnds)) {
            line([&] {
                w.reportOrderUsersShowLineShowAsUser(s.first, row, &s.groupName, &s.groupSource, userEnds ? 1 : 0,
                                                     block, hstmt);
                if (userEnds) titleAgain();
            });
        } else if (!asUser && (userEnds || sourceEnds)) {
            line([&] { w.reportOrderUsersShowLine(s.first, row, &s.groupName, &s.groupSource, 0, block, hstmt); });
        }
    } else if (column == sourceAt) {
        if (v.sourceType != s.prevSourceType)
            s.groupSource = db() && v.sourceType > 0 ? sourceTypeName(*db(), s.owners, v.sourceType) : CString();
        s.prevSourceType = v.sourceType;
    } else if (column == ordersAt && !isNullCell(b)) {
        v.amount = numberOf(b);
        if (v.sourceType > 0 && block) {
            // The "Order Date Range" box prorates to the range; without it
            // the order counts whole.
            if (r->dateRange)
                prorate(v, block->from, block->to, false);
            else
                prorate(v, v.start, v.end, false);
            block->groupOrders += v.prorated;
        }
    } else if (column == perDayAt && !isNullCell(b) && block) {
        block->groupPerDay += v.perDay;
    } else if (column == nameAt) {
        if (v.user != s.prevUser) s.groupName = nameOf(db(), s.owners, v.user);
        s.prevUser = v.user;
    }
    if (column == g::Count - 1) s.rowPending = true;
    return E_FAIL;
}

// ---- 121, 122: orders per user within each source type or source

LONG Blocks::sourceOrders(_ReportIDUserOrderTotalsSource* r) {
    if (r && r->firstRow) {
        r->lastUser.Empty();
        r->lastSource.Empty();
        r->firstRow = 0;
    }
    namespace c = cols::sourceorders;
    rowStart();
    RowValues& v = s.row;
    if (column <= c::End) resolveOrder(db(), s.owners, v, column - c::Holding, b, true);
    if (column == c::Start && r) {
        const bool groupEnds = r->bySource ? s.prevSource > 0 && s.prevSource != v.source
                                           : s.prevSourceType > 0 && s.prevSourceType != v.sourceType;
        const bool userEnds = s.prevUser > 0 && s.prevUser != v.user;
        if (groupEnds || userEnds) {
            line([&] {
                w.reportUserOrderTotalSourceShowLine(s.first, row, &s.groupName, &s.groupSource, groupEnds ? 1 : 0, r,
                                                     hstmt);
                if (groupEnds) {
                    r->lastSource.Empty();
                    titleAgain();
                }
            });
        }
    } else if (column == c::Source) {
        const bool changed = r && r->bySource ? v.source != s.prevSource : v.sourceType != s.prevSourceType;
        if (changed && db()) {
            if (r && r->bySource)
                s.groupSource = v.source > 0 ? db()->GetWaterSource(v.source) : CString();
            else
                s.groupSource = v.sourceType > 0 ? sourceTypeName(*db(), s.owners, v.sourceType) : CString();
        }
        s.prevSourceType = v.sourceType;
        s.prevSource = v.source;
    } else if (column == c::Name) {
        if (v.user != s.prevUser) s.groupName = nameOf(db(), s.owners, v.user);
        s.prevUser = v.user;
    } else if (column == c::Orders && !isNullCell(b) && r) {
        v.amount = numberOf(b);
        prorate(v, r->from, r->to, s.scaleOrders);
        r->totalOrders += v.prorated;
        r->orders += v.prorated;
    } else if (column == c::PerDay) {
        if (!isNullCell(b) && r) {
            r->totalPerDay += v.perDay;
            r->perDay += v.perDay;
        }
        s.rowPending = true;
    }
    return E_FAIL;
}

// ---- 123: orders with a gate, gate by gate

LONG Blocks::gateOrders(_ReportIDGateOrder* r) {
    if (r && r->firstRow) r->firstRow = 0;
    namespace c = cols::gateorders;
    rowStart();
    RowValues& v = s.row;
    if (column == c::Gate) {
        v.gate = idOf(b);
        v.gateName = gateNameOf(db(), s.owners, v.gate);
        if (s.prevGate > 0 && s.prevGate != v.gate) {
            subTotalsOf({c::Orders, c::PerDay});
            s.prevUser = s.prevGate = -1;
            titleAgain();
        }
    } else if (column <= c::End) {
        resolveOrder(db(), s.owners, v, column - c::Holding, b, false);
    } else if (column == c::GateName) {
        putName(b, v.gate != s.prevGate ? v.gateName : CString());
        s.prevGate = v.gate;
    } else if (column == c::Name) {
        if (v.user > 0 && v.user == s.prevUser)
            blank(b);
        else
            putName(b, nameOf(db(), s.owners, v.user));
        s.prevUser = v.user;
    } else if (column == c::Orders && !isNullCell(b) && r) {
        v.amount = numberOf(b);
        prorate(v, r->from, r->to, s.scaleOrders);
        put(b, amountText(w.pMfcSQL, v.prorated, 12));
    } else if (column == c::PerDay && !isNullCell(b)) {
        put(b, amountText(w.pMfcSQL, v.perDay, 12));
    } else if (column == c::Delivered) {
        // Nothing of the user's record belongs under "Delivered".
        put(b, "");
        s.rowPending = true;
    }
    return 0;
}

}  // namespace

LONG quillardbookReport::summaryOutput(STR_BINDING* binding, LONG* row, LONG column, void* hstmt) {
    if (!binding || !row || !pMfcSQL) return 0;
    if (!summaryState) summaryState = std::make_shared<SummaryState>();
    if (summaryState->inLine) return 0;  // a made-up line's own cells
    const _bookReportColumn* laid = reportColumn(column);
    if (!laid || !laid->bWrap) return 0;
    const LONG id = lReportID;
    auto* selection = static_cast<_ReportIDWaterSourceType*>(pReportParm);
    const bool asUser = selection && selection->asUser;
    // A result's first field starts the run afresh, whatever the record
    // kept from a run before.
    if (bReportFirstField) {
        *summaryState = SummaryState{};
        summaryState->scaleOrders = scaleOrdersSetting();
        _ReportIDOrderWeekUsers* block = nullptr;
        if (id == reportid::UserOrders) block = static_cast<_ReportIDOrderWeekUsers*>(pReportParm);
        if ((reportid::within(id, reportid::SourceTypeInventory, reportid::TypeInventory) ||
             reportid::within(id, reportid::SourceTypeOrders, reportid::TypeOrders)) &&
            selection)
            block = selection->dates;
        if (block) {
            block->totalOrders = block->groupOrders = block->totalPerDay = block->groupPerDay = 0.0;
            block->showName = 1;
            block->lastName.Empty();
            block->lastSource.Empty();
        }
        if ((id == reportid::SourceTypeUserOrders || id == reportid::SourceUserOrders) && pReportParm) {
            auto* r = static_cast<_ReportIDUserOrderTotalsSource*>(pReportParm);
            r->orders = r->perDay = r->totalOrders = r->totalPerDay = 0.0;
            r->lastUser.Empty();
            r->lastSource.Empty();
        }
    }
    Blocks blocks{*this, *summaryState, binding, row, column, hstmt};
    if (id == reportid::MasterUserInventory) return blocks.report2();
    if (reportid::within(id, reportid::SourceTypeInventory, reportid::TypeInventory))
        return blocks.inventory(asUser, selection);
    if (reportid::within(id, reportid::SourceTypeShares, reportid::TypeShares) ||
        reportid::within(id, reportid::SourceTypePrimaryShares, reportid::TypePrimaryShares))
        return blocks.shares(asUser, id >= reportid::SourceTypePrimaryShares);
    if (id == reportid::UserOrders) return blocks.userOrders(static_cast<_ReportIDOrderWeekUsers*>(pReportParm));
    if (id == reportid::UserOrdersItemized) return blocks.itemized();
    if (id == reportid::SourceTypeUserOrders || id == reportid::SourceUserOrders)
        return blocks.sourceOrders(static_cast<_ReportIDUserOrderTotalsSource*>(pReportParm));
    if (id == reportid::GateOrders) return blocks.gateOrders(static_cast<_ReportIDGateOrder*>(pReportParm));
    if (reportid::within(id, reportid::SourceTypeOrders, reportid::TypeOrders)) return blocks.holderOrders(selection);
    return 0;
}

LONG quillardbookReport::summaryOutputLast(STR_BINDING* binding, LONG* row, LONG column, void* hstmt) {
    // Only a result with rows reaches here with its last row's cells; the
    // last group's line, or the last holder's sub-totals, close it.
    if (!binding || !row || !pMfcSQL || !summaryState) return 0;
    State& s = *summaryState;
    if (column == 0) s.first = binding;
    if (binding->pNext) return 0;  // once, at the last column
    const LONG id = lReportID;
    auto* selection = static_cast<_ReportIDWaterSourceType*>(pReportParm);
    const bool asUser = selection && selection->asUser;
    Blocks blocks{*this, s, binding, row, column, hstmt};
    if (reportid::within(id, reportid::SourceTypeInventory, reportid::TypeShares) ||
        reportid::within(id, reportid::SourceTypePrimaryShares, reportid::TypePrimaryShares)) {
        if (asUser) {
            if (id <= reportid::TypeInventory)
                blocks.subTotalsOf({cols::inventoryasuser::PrimShares, cols::inventoryasuser::Inventory});
            else
                blocks.subTotalsOf({cols::sharesasuser::Shares});
        }
    } else if (id == reportid::UserOrders) {
        auto* r = static_cast<_ReportIDOrderWeekUsers*>(pReportParm);
        if (r)
            blocks.line([&] { reportOrderWeekUsersShowLine(s.first, row, &s.groupName, &s.groupSource, 1, r, hstmt); });
    } else if (id == reportid::SourceTypeUserOrders || id == reportid::SourceUserOrders) {
        auto* r = static_cast<_ReportIDUserOrderTotalsSource*>(pReportParm);
        if (r)
            blocks.line(
                [&] { reportUserOrderTotalSourceShowLine(s.first, row, &s.groupName, &s.groupSource, 1, r, hstmt); });
    } else if (reportid::within(id, reportid::SourceTypeOrders, reportid::TypeOrders)) {
        _ReportIDOrderWeekUsers* block = selection ? selection->dates : nullptr;
        if (block)
            blocks.line([&] {
                if (asUser)
                    reportOrderUsersShowLineShowAsUser(s.first, row, &s.groupName, &s.groupSource, 1, block, hstmt);
                else
                    reportOrderUsersShowLine(s.first, row, &s.groupName, &s.groupSource, 0, block, hstmt);
            });
    }
    s.rowPending = true;
    return 0;
}
