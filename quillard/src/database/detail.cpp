// The shared steps of the database object's reference operations.
#include "detail.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "fillfacts.h"

#include "brastow/sqlquery.h"
#include "platform/dbconnection.h"
#include "quillard/rounding.h"

namespace quillard::detail {

// Only a thrown failure is logged and cleaned up here. When Open returns FALSE without throwing,
// that result goes straight back to the caller.
bool openForAdding(CRecordset& set, const char* table) {
    const CString sql = CString("select * from ") + table;
    try {
        return set.Open(CRecordset::snapshot, sql, CRecordset::appendOnly) != FALSE;
    } catch (const CException& e) {
        plat::diag::log("data: \"%s\" did not open: %s", sql.GetString(), e.what());
        // The throw may come after the set counts as open, so it is closed before the caller gets
        // it back.
        if (set.IsOpen()) set.Close();
        return false;
    }
}

namespace {
// The database object's connection, or one of the connect string in use
// lent to `own`; null without either.
plat::db::Connection* connectionOf(kestraneCDatabase& d, plat::db::Lease& own) {
    // The object's own open connection comes first, so that a unit of work running on it also
    // covers these statements. The pool serves only when that connection is closed or absent.
    if (d.m_pDatabase && d.m_pDatabase->IsOpen()) return &d.m_pDatabase->connection();
    if (d.m_strConnect.IsEmpty()) return nullptr;
    // The lease is moved into the caller's variable because the returned pointer is good only
    // while that lease lives. Callers therefore declare `own` ahead of the pointer and keep both
    // to the end of their work.
    own = plat::db::Pool::checkout(d.m_strConnect.GetString());
    return &own.connection();
}

// The current row's cells.
void readCells(plat::db::Statement& st, Cells* row) {
    // Callers may pass the same row again and again, so the cells of the row before are dropped
    // first.
    row->clear();
    std::string text;
    // Statement columns count from 1 while the cells count from 0: column 1 lands in cell 0. A
    // NULL still adds an empty cell, so later cells keep their positions.
    for (int column = 1, n = st.columnCount(); column <= n; ++column) {
        if (st.text(column, text))
            row->emplace_back(text);
        else
            row->emplace_back();
    }
}
}  // namespace

bool eachCells(kestraneCDatabase& d, const CString& sql, const std::function<void(const Cells&)>& visit) {
    // Unlike rowById and writePrepared, this read does not fall back to a pooled connection.
    if (!d.m_pDatabase || !d.m_pDatabase->IsOpen()) return false;
    try {
        plat::db::Statement st(d.m_pDatabase->connection());
        if (st.execute(sql.str())) {
            // One row object is refilled for each fetch, so a visitor must copy whatever it wants
            // to keep after it returns.
            Cells row;
            while (st.fetch()) {
                readCells(st, &row);
                visit(row);
            }
            // The fetch loop ends the same way at the last row and on an error, and only the error
            // text tells them apart. After an error the result is false although the visitor may
            // already have seen some rows, so a caller must not treat its partial totals as
            // complete.
            if (st.error().message.empty()) return true;
        }
        plat::diag::log("data: \"%s\" did not run: %s", sql.GetString(), st.error().message.c_str());
    } catch (const CException& e) {
        plat::diag::log("data: \"%s\" did not run: %s", sql.GetString(), e.what());
    }
    return false;
}

std::optional<Cells> rowById(kestraneCDatabase& d, const char* sql, LONG id) {
    try {
        plat::db::Lease own;
        plat::db::Connection* connection = connectionOf(d, own);
        if (!connection) return std::nullopt;
        plat::db::Statement& st = connection->prepared(sql);
        st.bindLong(1, id);
        if (!st.run()) {
            plat::diag::log("data: \"%s\" (%d) did not run: %s", sql, static_cast<int>(id), st.error().message.c_str());
            return std::nullopt;
        }
        std::optional<Cells> row;
        if (st.fetch()) readCells(st, &row.emplace());
        // The cells are copied out before the result is closed. Closing it matters because the
        // prepared statement stays with the connection and is run again for the next id.
        st.closeResult();
        return row;
    } catch (const CException& e) {
        plat::diag::log("data: \"%s\" (%d) did not run: %s", sql, static_cast<int>(id), e.what());
        return std::nullopt;
    }
}

bool writePrepared(kestraneCDatabase& d, const char* sql, const std::function<void(plat::db::Statement&)>& bind,
                   const char* what) {
    try {
        plat::db::Lease own;
        plat::db::Connection* connection = connectionOf(d, own);
        if (!connection) {
            plat::diag::log("%s: nothing is open", what);
            return false;
        }
        plat::db::Statement& st = connection->prepared(sql);
        // The statement is shared between calls, so `bind` has to set every parameter each time.
        bind(st);
        if (st.run()) return true;
        plat::diag::log("%s: %s", what, st.error().message.c_str());
    } catch (const CException& e) {
        plat::diag::log("%s: %s", what, e.what());
    }
    return false;
}

LONG longOf(const Cells& row, size_t i) { return cellId(row, i).value_or(0); }

double doubleOf(const Cells& row, size_t i) { return cellNumber(row, i).value_or(0.0); }

// Cells are taken by position, so this order must match kHoldingFactsColumns. With `at` = 1,
// behind a leading id, the facts come from cells 1, 2 and 3.
HoldingFacts holdingFactsOf(const Cells& row, size_t at) {
    return HoldingFacts{longOf(row, at), longOf(row, at + 1), longOf(row, at + 2)};
}

// The order here must match kLeaseFactsColumns in the same way; with `at` = 1 the facts come from
// cells 1 to 4.
LeaseFacts leaseFactsOf(const Cells& row, size_t at) {
    return LeaseFacts{longOf(row, at), longOf(row, at + 1), longOf(row, at + 2), longOf(row, at + 3)};
}

// A fill running for this database object answers first. Once it has read the id its answer
// stands, even when there was no such row; an id it has not read goes to the single-row select.
std::optional<HoldingFacts> holdingFacts(kestraneCDatabase& d, LONG watertypeuserID) {
    if (const FillFacts* fill = FillFacts::of(d))
        if (auto found = fill->holding(watertypeuserID); found.read) return found.facts;
    static const std::string sql =
        std::string("select ") + kHoldingFactsColumns + " from WaterTypeUser where watertypeuserID = ?";
    const std::optional<Cells> row = rowById(d, sql.c_str(), watertypeuserID);
    if (!row) return std::nullopt;
    return holdingFactsOf(*row, 0);
}

std::optional<LeaseFacts> leaseFacts(kestraneCDatabase& d, LONG waterleaseID) {
    if (const FillFacts* fill = FillFacts::of(d))
        if (auto found = fill->lease(waterleaseID); found.read) return found.facts;
    static const std::string sql =
        std::string("select ") + kLeaseFactsColumns + " from WaterLease where waterleaseID = ?";
    const std::optional<Cells> row = rowById(d, sql.c_str(), waterleaseID);
    if (!row) return std::nullopt;
    return leaseFactsOf(*row, 0);
}

std::optional<double> firstNumber(const std::vector<Cells>& rows) {
    if (rows.empty()) return std::nullopt;
    return cellNumber(rows.front(), 0);
}

double reexpressed(const quillard::WaterOrderTable& order, double allocation) {
    // Written as a negated comparison so that a NaN allocation takes this branch too, along with
    // zero and negative ones.
    if (!(order.shareAllocation > 0.0)) {
        plat::diag::log("data: order %d has no share allocation; its %g acre-feet count as stored",
                        static_cast<int>(order.waterorderID), order.waterOrder);
        return order.waterOrder;
    }
    return quillard::dbSharesToAcreFt(quillard::dbAcreFtToShares(order.waterOrder, order.shareAllocation), allocation);
}

CString categoryLabel(kestraneCDatabase& d, LONG categoryID) {
    if (categoryID <= 0) return CString();
    CString abbreviation;
    const CString name = d.GetWaterShareCategoryName(categoryID, &abbreviation);
    return abbreviation.IsEmpty() ? name : abbreviation;
}

// ---- the facts of one fill

namespace {
// The fill reading now on this thread, innermost first.
thread_local FillFacts* t_reading = nullptr;
// Set and restored together with t_reading, so the pair always describes the same fill.
thread_local const kestraneCDatabase* t_readingFor = nullptr;

// A set of 1200 ids runs as three statements of 500, 500 and 200 ids.
constexpr size_t kIdsPerStatement = 500;

LONG idAt(const Cells& row) { return cellId(row, 0).value_or(0); }
}  // namespace

// `select` must end with an open "in ( ", since the id list and the closing bracket are added
// here. Ids 4, 7 and 9 give "in ( 4, 7, 9 )". The returned ids are those whose statement ran,
// whether or not a row was found.
std::vector<LONG> rowsOfIds(const CString& connect, const char* select, const std::set<LONG>& ids,
                            const std::function<void(const Cells&)>& row) {
    std::vector<LONG> covered;
    const std::vector<LONG> wanted(ids.begin(), ids.end());
    for (size_t at = 0; at < wanted.size(); at += kIdsPerStatement) {
        const size_t end = std::min(wanted.size(), at + kIdsPerStatement);
        CString sql = select;
        for (size_t i = at; i < end; ++i) sql += (i > at ? ", " : "") + CString(std::to_string(wanted[i]));
        sql += " )";
        // A batch is collected whole before `row` sees any of it, so a failed statement hands over
        // nothing.
        std::vector<Cells> rows;
        if (queryRows(connect, sql, &rows) != S_OK) continue;  // those ids are read alone when asked
        covered.insert(covered.end(), wanted.begin() + static_cast<std::ptrdiff_t>(at),
                       wanted.begin() + static_cast<std::ptrdiff_t>(end));
        for (const Cells& r : rows) row(r);
    }
    return covered;
}

// Fills nest like a stack on one thread: each remembers the one it covers, and must end on the
// same thread in reverse order of creation.
FillFacts::FillFacts(kestraneCDatabase& d) : d_(d), outer_(t_reading) {
    t_reading = this;
    t_readingFor = &d;
}

FillFacts::~FillFacts() {
    t_reading = outer_;
    t_readingFor = outer_ ? &outer_->d_ : nullptr;
}

// Only the innermost fill is looked at. While it belongs to another database object, an outer fill
// for `d` is not found and its facts are read singly.
FillFacts* FillFacts::of(const kestraneCDatabase& d) { return t_reading && t_readingFor == &d ? t_reading : nullptr; }

namespace {
// Reads the ids not read yet into `read`: the rows found, none for the ids
// the statements covered without a row.
template <class Facts, class Of>
void readInto(const kestraneCDatabase& d, std::map<LONG, std::optional<Facts>>& read, const std::string& select,
              const std::set<LONG>& ids, Of of) {
    // Tens of thousands of ids in a large district: a run's window answers
    // between them (a cancelled run ends at its next statement).
    std::set<LONG> wanted;
    for (LONG id : ids) {
        plat::db::runBeat();
        // Ids of 0 or below name no row, and ids already in `read` keep their first answer,
        // including "no row".
        if (id > 0 && !read.count(id)) wanted.insert(id);
    }
    if (wanted.empty()) return;
    std::map<LONG, std::optional<Facts>> found;
    const std::vector<LONG> covered = rowsOfIds(d.m_strConnect, select.c_str(), wanted, [&](const Cells& row) {
        plat::db::runBeat();
        found[idAt(row)] = of(row);
    });
    for (LONG id : covered) {
        plat::db::runBeat();
        const auto at = found.find(id);
        // If 4, 7 and 9 were covered and rows came back for 4 and 9, then 7 is stored as known to
        // be absent. An id from a failed batch gets no entry at all, which keeps it open for a
        // later read.
        read[id] = at == found.end() ? std::nullopt : at->second;
    }
}
}  // namespace

void FillFacts::readHoldings(const std::set<LONG>& ids) {
    static const std::string select = std::string("select watertypeuserID, ") + kHoldingFactsColumns +
                                      " from WaterTypeUser where watertypeuserID in ( ";
    // The id leads the select for idAt, so the facts start at cell 1.
    readInto(d_, holdings_, select, ids, [](const Cells& row) { return holdingFactsOf(row, 1); });
}

void FillFacts::readLeases(const std::set<LONG>& ids) {
    static const std::string select =
        std::string("select waterleaseID, ") + kLeaseFactsColumns + " from WaterLease where waterleaseID in ( ";
    readInto(d_, leases_, select, ids, [](const Cells& row) { return leaseFactsOf(row, 1); });
    std::set<LONG> holdings;
    // Holding ids are known only once the lease rows are in, hence this order. Leases read by an
    // earlier call are followed as well.
    for (LONG id : ids)
        if (const auto at = leases_.find(id); at != leases_.end() && at->second)
            holdings.insert(at->second->watertypeuserID);
    readHoldings(holdings);
}

void FillFacts::readInventories(const std::set<LONG>& ids) {
    static const std::string select =
        std::string("select a.inventoryID, ") + kInventoryRowColumns + " from inventory a where a.inventoryID in ( ";
    readInto(d_, inventories_, select, ids, [](const Cells& row) { return inventoryRowOf(row, 1); });
    std::set<LONG> leases, holdings;
    for (LONG id : ids) {
        plat::db::runBeat();
        if (const auto at = inventories_.find(id); at != inventories_.end() && at->second) {
            // A row with a lease reaches its holding through that lease, in readLeases. Without
            // one its own holding is used, and a NULL there becomes -1, which readInto drops.
            if (at->second->waterleaseID.value_or(-1) > 0)
                leases.insert(*at->second->waterleaseID);
            else
                holdings.insert(at->second->watertypeuserID.value_or(-1));
        }
    }
    readLeases(leases);
    readHoldings(holdings);
}

}  // namespace quillard::detail
