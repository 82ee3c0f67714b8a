// The holdings, leases and extra inventories one fill's rows name, read
// together a few hundred a statement instead of a statement a row.
//
//   FillFacts facts(d);
//   facts.readHoldings(holdings);      // one select per few hundred ids
//   holdingFacts(d, id);               // answered from what was read
//
// While it lives, holdingFacts, leaseFacts and readInventoryRow answer the
// ids it read from it (an id the database has no row for is none, as a read
// alone finds it); any other id is read alone. It serves the time of one
// fill only: another desk may change the rows between two.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "detail.h"
#include "inventoryrows.h"

namespace quillard::detail {

// Runs `select` (which ends in "in ( ") with the ids, a few hundred a
// statement, and hands each row to `row`; the ids of the statements that ran.
std::vector<LONG> rowsOfIds(const CString& connect, const char* select, const std::set<LONG>& ids,
                            const std::function<void(const Cells&)>& row);

class FillFacts {
public:
    explicit FillFacts(kestraneCDatabase& d);
    ~FillFacts();
    FillFacts(const FillFacts&) = delete;
    FillFacts& operator=(const FillFacts&) = delete;

    void readHoldings(const std::set<LONG>& ids);
    // Also the leases and holdings they are drawn on.
    void readLeases(const std::set<LONG>& ids);
    // Also their leases and holdings.
    void readInventories(const std::set<LONG>& ids);

    // What was read for the object's database, when a fill is reading.
    static FillFacts* of(const kestraneCDatabase& d);
    // Found: the id was read (the row, or none when the database has none).
    template <class Facts>
    struct Found {
        bool read = false;
        std::optional<Facts> facts;
    };
    Found<HoldingFacts> holding(LONG id) const { return find(holdings_, id); }
    Found<LeaseFacts> lease(LONG id) const { return find(leases_, id); }
    Found<InventoryRow> inventory(LONG id) const { return find(inventories_, id); }

private:
    template <class Facts>
    static Found<Facts> find(const std::map<LONG, std::optional<Facts>>& read, LONG id) {
        const auto at = read.find(id);
        if (at == read.end()) return {};
        return {true, at->second};
    }
    kestraneCDatabase& d_;
    FillFacts* outer_;
    std::map<LONG, std::optional<HoldingFacts>> holdings_;
    std::map<LONG, std::optional<LeaseFacts>> leases_;
    std::map<LONG, std::optional<InventoryRow>> inventories_;
};

}  // namespace quillard::detail
