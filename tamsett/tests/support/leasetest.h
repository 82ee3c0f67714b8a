// The Leases page in a contract book on a fresh database of each kind, the
// clock at its fixed start (Wednesday 01/07/26 09:00:00; the water week runs
// from Sunday 01/04/26 to Saturday 01/10/26). Rows are made with plain SQL
// after the book is open, so that it opens without waiting leases.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "contractbook.h"
#include "platform/files.h"
#include "platform/sqlrewrite.h"
#include "bookpagelease.h"
#include "testsupport/desktop.h"
#include "testsupport/eachdatabase.h"

namespace leasetest {

using testsupport::Dialog;
using testsupport::TestDatabase;

class LeaseTest : public testsupport::EachDatabase {
protected:
    void SetUp() override {
        EachDatabase::SetUp();
        if (IsSkipped()) return;
        db_.emplace(quillardtest::freshDatabase(GetParam()));
        seedBeforeOpening();
        book_ = std::make_unique<tamsetttest::ContractBook>(*db_);
        ASSERT_EQ(book_->result(), 0);
        page_ = dynamic_cast<bookpageLease*>(book_->book().m_pPageLease);
        ASSERT_NE(page_, nullptr);
    }
    void TearDown() override { book_.reset(); }
    // Rows a test needs before the book opens.
    virtual void seedBeforeOpening() {}

    TestDatabase& db() { return *db_; }
    tamsetttest::ContractBook& book() { return *book_; }
    bookpageLease& page() { return *page_; }
    HWND window() { return page_->window(); }
    Dialog pageDialog() { return Dialog(page_->window()); }
    void exec(const std::string& sql) { db_->exec(sql); }

    static std::string q(const std::string& text) { return plat::db::quote(text); }
    static std::string n(long value) { return std::to_string(value); }
    static std::string num(double value) {
        std::ostringstream s;
        s << value;
        return s.str();
    }
    LONG last(const std::string& table, const std::string& key) {
        return db_->scalarLong("select max(" + key + ") from " + table);
    }

    LONG user(const std::string& last, const std::string& first = "Ann") {
        exec("insert into users (nameL, nameF) values (" + q(last) + ", " + q(first) + ")");
        return this->last("users", "userID");
    }
    // A source type whose water type has the allocation (acre-feet per share).
    LONG sourceType(double allocation, const std::string& source = "North Canal",
                    const std::string& type = "Irrigation") {
        exec("insert into WaterSource (name) values (" + q(source) + ")");
        const LONG s = last("WaterSource", "watersourceID");
        exec("insert into WaterType (name, shareAllocation) values (" + q(type) + ", " + num(allocation) + ")");
        const LONG t = last("WaterType", "waterTypeID");
        exec("insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (" + n(s) + ", " + n(t) +
             ", " + num(allocation) + ")");
        return last("WaterSourceType", "watersourcetypeID");
    }
    LONG holding(LONG user, LONG sourceType, double shares, double acreFt,
                 const std::string& updated = "2025-12-01 08:00:00") {
        exec(
            "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, updt_dt, ActionCD) "
            "values (" +
            n(user) + ", " + n(sourceType) + ", " + num(shares) + ", " + num(acreFt) + ", " + q(updated) + ", 'C')");
        return last("WaterTypeUser", "watertypeuserID");
    }
    LONG lease(LONG holding, LONG lessee, double shares, double acreFt, double allocation, const std::string& start,
               const std::string& end, int valid) {
        exec(
            "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, strt_dt, "
            "end_dt, updt_dt, bValid, ActionCD) values (" +
            n(holding) + ", " + n(lessee) + ", " + num(shares) + ", " + num(acreFt) + ", " + num(allocation) + ", " +
            q(start) + ", " + q(end) + ", '2025-12-01 08:00:00', " + n(valid) + ", 'C')");
        return last("WaterLease", "waterleaseID");
    }
    void order(LONG lease, double amount, double allocation) {
        exec(
            "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, "
            "waterleaseID, inventoryID) values (-1, -1, " +
            num(amount) +
            ", '2026-01-05 00:00:00', "
            "'2026-01-06 23:59:59', " +
            num(allocation) + ", " + n(lease) + ", -1)");
    }

    // What a lease and a holding hold now.
    struct LeaseRow {
        double acreFt;
        bool valid;
        std::string action;
    };
    LeaseRow leaseRow(LONG id) {
        const auto rows =
            db_->rows("select waterAcreFt, bValid, ActionCD from WaterLease where waterleaseID = " + n(id));
        if (rows.empty()) return {-1, false, "<none>"};
        const std::string& v = rows[0][1];
        return {std::stod(rows[0][0]), v == "1" || v == "t" || v == "true", rows[0][2]};
    }
    double holdingAcreFt(LONG id) {
        return db_->scalarDouble("select waterAcreFt from WaterTypeUser where watertypeuserID = " + n(id));
    }
    std::string holdingAction(LONG id) {
        return db_->scalarText("select ActionCD from WaterTypeUser where watertypeuserID = " + n(id)).value_or("");
    }

    // The log file as it stands, and the part of it between the start and
    // end lines of the last run of a process ("<no frame>" when none).
    static std::string logText() {
        std::string text;
        return plat::files::readAll("C:\\kestrane40\\Log\\Log.log", text) ? text : std::string();
    }
    static std::string logFrame(const std::string& process) {
        const std::string log = logText();
        const std::string start = process + " - START LOGGING\r\n";
        const size_t from = log.rfind(start);
        const size_t to = log.find("END - " + process + " - END LOGGING", from == std::string::npos ? 0 : from);
        if (from == std::string::npos || to == std::string::npos) return "<no frame>";
        return log.substr(from + start.size(), to - from - start.size());
    }
    static size_t occurrences(const std::string& text, const std::string& what) {
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
        return count;
    }

    testsupport::TestDesktop desk;

private:
    std::optional<TestDatabase> db_;
    std::unique_ptr<tamsetttest::ContractBook> book_;
    bookpageLease* page_ = nullptr;
};

}  // namespace leasetest
