// The database object with a small district for the Inventory row
// operations: source types, categories, users, holdings, leases, Inventory
// rows and orders, each made through the district builder and its key given
// back.
#pragma once
#include <optional>
#include <string>

#include "district.h"
#include "filltest.h"

namespace inventorytest {

using quillardtest::District;

class InventoryTest : public quillardtest::FillTest {
protected:
    // One source type with two categories (the second without an
    // abbreviation), a holder with a holding of 10 shares and 30 UoM in the
    // first, and a user to lease to.
    void district() {
        north = sourceType("North Canal", "Irrigation");
        senior = category("Senior", "SR");
        junior = category("Junior", "");
        holder = user("Baker");
        lessee = user("Cole");
        holdingId = holding(holder, north, 10, 30, senior);
    }
    LONG north = 0, senior = 0, junior = 0, holder = 0, lessee = 0, holdingId = 0;

    static std::string q(const std::string& text) { return District::q(text); }
    static std::string n(long value) { return District::n(value); }
    static std::string num(double value) { return District::d(value); }

    // Inserts a row (values as SQL) and gives its key.
    LONG insert(const std::string& table, const std::string& key, const std::string& columns,
                const std::string& values) {
        return builder().insert(table, key, columns, values);
    }
    // A source type of a new source and a new water type.
    LONG sourceType(const std::string& source, const std::string& type) {
        District d = builder();
        const LONG s = d.source(source);
        const LONG t = d.type(type);
        return d.sourceType(s, t);
    }
    LONG category(const std::string& name, const std::string& abbrv) { return builder().category(name, abbrv); }
    LONG user(const std::string& last) { return builder().user(last, "Ann", std::nullopt); }
    // A holding; its category (0 or -1 stored as given, none: null).
    LONG holding(LONG user, LONG sourceType, double shares, double acreFt, std::optional<LONG> category = 0) {
        return builder().holding(user, sourceType,
                                 District::Holding{.shares = shares, .units = acreFt, .category = category});
    }
    // A valid lease of a holding's shares to a lessee, drawn on the holding's
    // source type unless it names one of its own.
    LONG lease(LONG holding, LONG lessee, double shares, double acreFt, LONG sourceType = -1, LONG category = -1) {
        return builder().lease(holding, lessee,
                               District::Lease{.shares = shares,
                                               .units = acreFt,
                                               .allocation = 1.5,
                                               .start = "2026-01-01 00:00:00",
                                               .end = "2026-12-31 23:59:59",
                                               .sourceType = sourceType,
                                               .category = category});
    }
    // An Inventory row of a holding (lease -1) or of a lease (holding -1).
    LONG row(LONG grp, LONG holding, LONG lease, double inventory, const std::string& reason = "Spring run",
             double shares = 10, const std::string& start = "2026-04-01 00:00:00",
             const std::string& end = "2026-09-30 23:59:59") {
        return builder().inventory(holding, lease,
                                   District::Inventory{.amount = inventory,
                                                       .group = grp,
                                                       .start = start,
                                                       .end = end,
                                                       .allocation = 1.25,
                                                       .updated = "2026-01-07 09:00:00",
                                                       .includeLeases = true,
                                                       .reason = reason,
                                                       .sourceType = -1,
                                                       .shares = shares});
    }
    // An order of `amount` drawn on a holding's own water, a lease or an
    // Inventory row (the other two -1), from the first to the third of May.
    LONG order(double amount, LONG holding, LONG lease, LONG inventory) {
        return builder().order(amount, "2026-05-01", "2026-05-03",
                               District::Order{.holding = holding, .lease = lease, .inventory = inventory});
    }
};

}  // namespace inventorytest
