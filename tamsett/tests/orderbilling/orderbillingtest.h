// The order billing tests' district and contract book: the district of the
// assessment tests (sources 1 "North Irrigation" and 2 "South Stock",
// categories 1 "Primary" and 2 "Secondary", users and holdings) with order
// bill rates, water orders, leases, extra inventories and order bills, and
// the User Billing page's order-billing dialogs opened as the page opens them.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "district.h"
#include "contractbooktest.h"
#include "platform/dbconnection.h"
#include "platform/files.h"
#include "quillard/kestranecdatabase.h"
#include "bookpagebillingperiods.h"
#include "bookpagecreateorderbilling.h"
#include "bookpageorderbillrate.h"
#include "orderbillingdialogs.h"
#include "orderbillingqueries.h"

namespace orderbillingtest {

using testsupport::Dialog;
using testsupport::Items;
using testsupport::Rows;
using testsupport::Sleeps;
using District = quillardtest::District;

inline constexpr int kCalendar = 1032;  // the date selector's month calendar

class OrderBillingTest : public tamsetttest::ContractBookTest {
protected:
    void SetUp() override {
        ContractBookTest::SetUp();
        if (IsSkipped()) return;
        district = std::make_unique<District>(db());
    }
    static std::string n(long value) { return District::n(value); }

    // Ann and Bob, each holding 100 shares of source 1 in category 1.
    void holders() {
        ann = district->user("Avery", "Ann");
        bob = district->user("Baker", "Bob");
        annHolding = district->holding(ann, 1, 1, 100);
        bobHolding = district->holding(bob, 1, 1, 100);
    }

    // A rate that bills neither leases nor extra inventories.
    LONG rate(int sourceType, int category, double price, double from, double to) {
        return district->rate(sourceType, category,
                              District::Rate{.perUoM = price,
                                             .from = from,
                                             .to = to,
                                             .includeLeases = false,
                                             .includeExtraInventories = false,
                                             .updated = "2026-01-02 08:00:00"});
    }
    void order(LONG holding, double uom, const std::string& start, const std::string& end, LONG lease = 0,
               LONG inventory = 0) {
        district->order(holding, uom, start, end, lease, inventory);
    }
    LONG lease(LONG holding, LONG lessee, int sourceType = 0, int category = 0) {
        return district->lease(holding, lessee, sourceType, category);
    }
    LONG inventory(LONG holding, LONG lease = 0) { return district->inventory(holding, lease); }
    // A stored bill of a period, without a payment method; dates as "YYYY-MM-DD".
    LONG bill(LONG rateID, LONG user, double amount, double balance, const std::string& start, const std::string& end,
              const std::string& due = "2036-12-31", double percent = 0.0) {
        return district->orderBill(user, rateID,
                                   District::Bill{.bill = amount,
                                                  .balance = balance,
                                                  .start = start + " 00:00:00",
                                                  .end = end + " 00:00:00",
                                                  .due = due + " 00:00:00",
                                                  .pastduePercent = percent,
                                                  .paymentMethod = std::nullopt});
    }
    void history(LONG orderbillID) { district->billHistory(orderbillID); }
    // Each bill: rate, user, UoM and bill in cents, in the order written.
    Rows bills() {
        return db().rows(
            "select orderbillrateID, userID, cast(round(UoM * 100) as integer), cast(round(bill * 100) as integer) "
            "from OrderBill order by orderbillID");
    }

    // The book opened for its dialogs, the boxes and pauses of the opening forgotten.
    void openForDialogs() {
        openBook();
        desk.clearBoxes();
        desk.clearSleeps();
    }
    tamsettbook& contractBook() { return book->book(); }
    kestraneCDatabase& database() { return *contractBook().m_pDatabase; }
    tamsett::OrderBillingDialogs& dialogs() { return tamsett::OrderBillingDialogs::of(contractBook()); }
    // The dialogs as buttons 1097 and 1100 of the User Billing page open them.
    Dialog openRates(int readOnly = 0) {
        dialogs().billrateCreateDlg(&database(), readOnly);
        return Dialog(dialogs().rates()->GetSafeHwnd());
    }
    Dialog openCreateBilling(int readOnly = 0) {
        dialogs().CreateOrderBillingCreateDlg(&database(), nullptr, readOnly);
        return Dialog(dialogs().createBilling()->GetSafeHwnd());
    }
    bookpageCreateOrderBilling& createBilling() { return *dialogs().createBilling(); }
    // Clicks a date button of the dialog and picks the day in the selector.
    void pick(Dialog& dialog, int button, int year, int month, int day) {
        dialog.click(button);
        Dialog selector = desk.find("Select a Date");
        selector.pickDate(kCalendar, year, month, day);
        selector.click(IDOK);
        desk.pump();
    }
    // The period picked as the office does: start and end through the selector.
    void period(Dialog& dialog, int y1, int m1, int d1, int y2, int m2, int d2) {
        pick(dialog, bookpageCreateOrderBilling::kPickStart, y1, m1, d1);
        pick(dialog, bookpageCreateOrderBilling::kPickEnd, y2, m2, d2);
    }
    // The book's log as written so far.
    std::string logText() {
        std::string text;
        if (!plat::files::readAll(contractBook().bookLogGetFile().str(), text)) return "<no log>";
        return text;
    }

    std::unique_ptr<District> district;
    LONG ann = 0, bob = 0, annHolding = 0, bobHolding = 0;
};

// With Ann and Bob's holdings and one rate of their pair: 1.00 from 0 to 1000.
class RatedTest : public OrderBillingTest {
protected:
    void SetUp() override {
        OrderBillingTest::SetUp();
        if (IsSkipped()) return;
        holders();
        rateID = rate(1, 1, 1.00, 0, 1000);
    }
    LONG rateID = 0;
};

}  // namespace orderbillingtest
