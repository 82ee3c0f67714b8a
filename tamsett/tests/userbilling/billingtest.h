// The User Billing page on a test database: a district with John Smith,
// his bills and the page opened in the contract book.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "brastow/brastowapp.h"
#include "contractbooktest.h"
#include "district.h"
#include "platform/dbconnection.h"
#include "bookpagebillingctrct.h"

namespace userbillingtest {

using Page = bookpageBillingCTRCT;
using testsupport::Dialog;
using testsupport::Items;
using testsupport::Rows;

inline const char* const kCaption = "User Billing";
inline const char* const kInvalidApplyToAll = "Apply-To-All invalid payment";

class UserBilling : public tamsetttest::ContractBookTest {
protected:
    void SetUp() override {
        ContractBookTest::SetUp();
        if (IsSkipped()) return;
        district = std::make_unique<quillardtest::District>(db());
        smith = district->user("Smith", "John");
        canal = district->entity("Canal", 1000);
        ditch = district->entity("Ditch", 500);
    }
    static void applyToAll(bool on) { BrastowApp.writeProfileString("billpayApplyToAll", on ? "1" : "0"); }
    Dialog openPage() { return openOn(kCaption); }
    Page& page() { return *dynamic_cast<Page*>(book->book().m_pPageBilling); }
    // Types part of the name and picks the holder from the list it drops down.
    void pick(Dialog& page, const std::string& typed, const std::string& entry) {
        page.type(Page::kUser, typed);
        page.choose(Page::kUser, entry);
    }
    void pickSmith(Dialog& page) { pick(page, "Smith", "Smith, John"); }
    void pay(Dialog& page, const std::string& amount, const std::string& method = "") {
        page.type(Page::kPayment, amount);
        page.type(Page::kMethod, method);
        page.click(Page::kSave);
    }
    // Balances as text with two decimals, the same on every database.
    std::string money(const std::string& sql) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", db().scalarDouble(sql));
        return text;
    }
    std::string waterBalance(LONG waterbillID) {
        return money("select waterbillBalance from WaterBill where waterbillID = " + std::to_string(waterbillID));
    }
    std::string orderBalance(LONG orderbillID) {
        return money("select balance from OrderBill where orderbillID = " + std::to_string(orderbillID));
    }

    std::unique_ptr<quillardtest::District> district;
    LONG smith = -1, canal = -1, ditch = -1;
};

}  // namespace userbillingtest
