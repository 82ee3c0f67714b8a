// The Leases page in a contract book on a fresh database of each kind, the
// clock at its fixed start (Wednesday 01/07/26 09:00:00; the water week runs
// from Sunday 01/04/26 to Saturday 01/10/26). Rows are made with plain SQL
// after the book is open, so that it opens without waiting leases.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "allocationdata.h"
#include "bookpagelease.h"
#include "contractbooktest.h"
#include "district.h"

namespace leasetest {

using quillardtest::District;
using testsupport::Dialog;
using testsupport::TestDatabase;

class LeaseTest : public tamsetttest::ContractBookTest {
protected:
    void open() override {
        seedBeforeOpening();
        openBook();
        page_ = dynamic_cast<bookpageLease*>(book->book().m_pPageLease);
        ASSERT_NE(page_, nullptr);
    }
    // Rows a test needs before the book opens.
    virtual void seedBeforeOpening() {}

    bookpageLease& page() { return *page_; }
    HWND window() { return page_->window(); }
    Dialog pageDialog() { return Dialog(page_->window()); }

    static std::string n(long value) { return District::n(value); }
    LONG last(const std::string& table, const std::string& key) { return id("select max(" + key + ") from " + table); }

    // The district's rows, each with the fixture's defaults.
    District district() { return District(db(), District::kEmpty); }
    LONG user(const std::string& last, const std::string& first = "Ann") {
        return district().user(last, first, std::nullopt);
    }
    // A source type whose water type has the allocation (acre-feet per share).
    LONG sourceType(double allocation, const std::string& source = "North Canal",
                    const std::string& type = "Irrigation") {
        District d = district();
        const LONG s = d.source(source);
        const LONG t = d.type(type, allocation);
        return d.sourceType(s, t, allocation);
    }
    LONG holding(LONG user, LONG sourceType, double shares, double acreFt,
                 const std::string& updated = "2025-12-01 08:00:00") {
        return district().holding(
            user, sourceType, District::Holding{.shares = shares, .units = acreFt, .action = "C", .updated = updated});
    }
    LONG lease(LONG holding, LONG lessee, double shares, double acreFt, double allocation, const std::string& start,
               const std::string& end, int valid) {
        return district().lease(holding, lessee,
                                District::Lease{.shares = shares,
                                                .units = acreFt,
                                                .allocation = allocation,
                                                .start = start,
                                                .end = end,
                                                .valid = valid != 0,
                                                .action = "C",
                                                .updated = "2025-12-01 08:00:00"});
    }
    // An order on a lease on Monday and Tuesday of the week.
    void order(LONG lease, double amount, double allocation) {
        district().order(
            amount, "2026-01-05", "2026-01-06",
            District::Order{
                .holding = -1, .lease = lease, .inventory = -1, .sourceType = -1, .allocation = allocation});
    }

    // What a lease and a holding hold now.
    struct LeaseRow {
        double acreFt;
        bool valid;
        std::string action;
    };
    LeaseRow leaseRow(LONG id) {
        const auto rows =
            db().rows("select waterAcreFt, bValid, ActionCD from WaterLease where waterleaseID = " + n(id));
        if (rows.empty()) return {-1, false, "<none>"};
        const std::string& v = rows[0][1];
        return {std::stod(rows[0][0]), v == "1" || v == "t" || v == "true", rows[0][2]};
    }
    double holdingAcreFt(LONG id) {
        return db().scalarDouble("select waterAcreFt from WaterTypeUser where watertypeuserID = " + n(id));
    }
    std::string holdingAction(LONG id) {
        return db().scalarText("select ActionCD from WaterTypeUser where watertypeuserID = " + n(id)).value_or("");
    }

    // The part of the log between the start and end lines of the last run of
    // a process ("<no frame>" when none).
    static std::string logFrame(const std::string& process) {
        return quillardtest::logFrame(quillardtest::bookLogText(), process);
    }
    static size_t occurrences(const std::string& text, const std::string& what) {
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
        return count;
    }

private:
    bookpageLease* page_ = nullptr;
};

}  // namespace leasetest
