// The data book's "Meter" page on a small metered district: Baker holds 10
// shares of North Canal Irrigation (3 UoM a share), the meters "Gate 7" and
// "Gate 8" have Baker as their user, "Canal 1" has none. Readings and orders
// are made with plain SQL; the clock stands at 2026-07-20 09:00:00.
#pragma once
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bookpageordermeter.h"
#include "meterdisbursement.h"
#include "pagetest.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "quillard/quillardbook.h"

namespace metertest {

using namespace quillardtest;
using Page = bookpageOrderMeter;
using Shown = std::vector<std::pair<std::string, std::string>>;

class MeterPageTest : public PageTest {
protected:
    void SetUp() override {
        plat::clock::setFixed(plat::clock::localMillis(2026, 7, 20, 9, 0, 0));
        PageTest::SetUp();
        if (IsSkipped()) return;
        const LONG source = insert("WaterSource", "watersourceID", "name", "'North Canal'");
        const LONG type = insert("WaterType", "waterTypeID", "name, shareAllocation", "'Irrigation', 3");
        north = insert("WaterSourceType", "watersourcetypeID", "watersourceID, watertypeID, shareAllocation",
                       n(source) + ", " + n(type) + ", 3");
        baker = insert("users", "userID", "nameL, nameF", "'Baker', 'Ann'");
        gate7 = insert("WaterGate", "watergateID", "name", "'Gate 7'");
        gate8 = insert("WaterGate", "watergateID", "name", "'Gate 8'");
        canal = insert("WaterGate", "watergateID", "name", "'Canal 1'");
        for (LONG gate : {gate7, gate8})
            exec("insert into WaterGateUser (watergateID, userID) values (" + n(gate) + ", " + n(baker) + ")");
    }
    void TearDown() override {
        PageTest::TearDown();
        plat::clock::useReal();
    }

    static std::string n(long value) { return std::to_string(value); }
    static std::string num(double value) {
        std::ostringstream s;
        s << value;
        return s.str();
    }
    // A reading; times as stored ("2026-06-30 23:59:59").
    LONG reading(LONG gate, double value, double volume, const std::string& start, const std::string& end,
                 long flags = 0) {
        return insert("WaterMeterReadings", "watermeterreadID",
                      "watergateID, watermeterreading, waterUoMvolume, strt_dt, end_dt, flags, updt_dt",
                      n(gate) + ", " + num(value) + ", " + num(volume) + ", '" + start + "', '" + end + "', " +
                          n(flags) + ", '2026-07-01 08:00:00'");
    }
    // A holding of Baker's with this many UoM.
    LONG holding(double acreFt) {
        return insert("WaterTypeUser", "watertypeuserID",
                      "userID, watersourcetypeID, waterShares, waterAcreFt, ActionCD, watersharecategoryID",
                      n(baker) + ", " + n(north) + ", " + num(acreFt / 3) + ", " + num(acreFt) + ", 'C', -1");
    }
    // An order of `amount` from a reading, with its link.
    LONG meterOrder(LONG readingID, LONG holdingID, double amount) {
        const LONG order = insert("WaterOrder", "waterorderID",
                                  "userID, watersourcetypeID, waterOrder, shareAllocation, waterleaseID, inventoryID, "
                                  "strt_dt, end_dt, watergateID",
                                  n(holdingID) + ", " + n(north) + ", " + num(amount) +
                                      ", 3, -1, -1, '2026-07-01 00:00:00', '2026-07-15 23:59:59', " + n(gate7));
        exec("insert into WaterMeterOrder (watermeterreadID, waterorderID, updt_dt) values (" + n(readingID) + ", " +
             n(order) + ", '2026-07-16 08:00:00')");
        return order;
    }
    long count(const std::string& sql) { return id(sql); }
    double value(const std::string& sql) { return db().scalarDouble(sql); }
    std::string text(const std::string& sql) { return db().scalarText(sql).value_or(""); }

    Page& meter() { return *dynamic_cast<Page*>(book().m_pPageMeter); }
    Dialog meterPage() { return page("Meter"); }
    // A clerk types the first letters of a meter and picks it from the list.
    void chooseMeter(Dialog& p, const std::string& name) {
        p.type(Page::kMeter, name.substr(0, 2));
        p.choose(Page::kMeter, name);
    }
    // The first column of the reading list: each reading's date and marker.
    Items readingDates(const Dialog& p) { return p.items(Page::kReadings); }
    std::string day(const Dialog& p, int calendar) {
        const SYSTEMTIME st = p.date(calendar);
        char text[16];
        std::snprintf(text, sizeof text, "%02d-%02d-%02d", st.wMonth, st.wDay, st.wYear % 100);
        return text;
    }

    LONG north = 0, baker = 0, gate7 = 0, gate8 = 0, canal = 0;
};

}  // namespace metertest
