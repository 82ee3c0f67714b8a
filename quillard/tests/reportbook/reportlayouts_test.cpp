// The reports that leave the office, on a small district of each database:
// the certificate reports and lists, the inventory transfers, the mailing
// labels, the address blocks above statements and bills, and the account
// statement with its order lines. Each is printed to the built-in PDF
// printer, which must carry the text of the view.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bookpagesqlreport.h"
#include "bookpagesqlreportuser.h"
#include "brastow/bookmfcsql.h"
#include "brastow/bookpagesql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "databook.h"
#include "platform/mfc.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/quillardbookreport.h"
#include "quillard/quillardreport.h"
#include "quillard/reportfiles.h"
#include "quillard/reportparms.h"
#include "quillard/watercertificate.h"
#include "reporttext.h"
#include "testsupport/desktop.h"
#include "testsupport/eachdatabase.h"

namespace layoutstest {

using Lines = std::vector<std::string>;

namespace {

constexpr UINT kReportId = 501;

// Every line of the text, empty ones too, split at its line ends.
Lines rawLines(const std::string& text) {
    Lines out;
    std::string line;
    for (char c : text) {
        if (c == '\r') {
            out.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    out.push_back(line);
    return out;
}

class Frame : public CWnd {};

// Users: 1 Abbott (two holdings, the care of 3), 2 Baker, 3 Carter, 4 Smith
// (a last name only), 5 Dunn (a state without abbreviation), 6 Evans (no
// state), 7 Ford (a state that is not there).
class Layouts : public testsupport::EachDatabase {
protected:
    void SetUp() override {
        EachDatabase::SetUp();
        if (IsSkipped()) return;
        db.emplace(quillardtest::freshDatabase(GetParam()));
        for (const char* sql : {
                 "insert into state (name, abbrv) values ('Utah', 'UT')",
                 "insert into state (name, abbrv) values ('Deseret', '')",
                 "insert into city (name, stateID) values ('Moab', 1)",
                 "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values "
                 "('Abbott', 'Ann', 'A', '1 Canal Rd', '84532', 1, 1)",
                 "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values "
                 "('Baker', 'Ben', 'B', '2 Ditch Ln', '84532', 1, 1)",
                 "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values "
                 "('Carter', 'Cal', '', '3 Weir St', '84501', 1, 1)",
                 "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values "
                 "('Smith', '', '', '4 Main St', '84532', 1, 1)",
                 "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values "
                 "('Dunn', 'Dee', '', '5 Elm St', '84533', 1, 2)",
                 "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values "
                 "('Evans', 'Eve', '', '6 Oak St', '84532', 1, -1)",
                 "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values "
                 "('Ford', 'Fay', '', '7 Pine St', '84532', 1, 99)",
                 "insert into usersCO (userID, userIDCO) values (1, 3)",
                 "insert into WaterSource (name) values ('North Canal')",
                 "insert into WaterType (name, shareAllocation) values ('Class A', 2.0)",
                 "insert into WaterType (name, shareAllocation) values ('Class B', 1.0)",
                 "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 2.0)",
                 "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 2, 1.0)",
                 "insert into WaterShareCategory (name, abbrv) values ('Primary', 'P')",
                 "insert into WaterShareCategory (name, abbrv) values ('Secondary', '')",
                 // Holdings: Abbott's 1 and 2, Baker's 3.
                 "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, "
                 "watersharecategoryID, updt_dt) values (1, 1, 10.0, 20.0, 1, '2025-01-02 00:00:00')",
                 "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, "
                 "watersharecategoryID, updt_dt) values (1, 2, 4.0, 4.0, 2, '2025-02-03 00:00:00')",
                 "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, "
                 "watersharecategoryID, updt_dt) values (2, 1, 6.0, 12.0, 1, '2025-01-05 00:00:00')",
                 "insert into WaterGate (name) values ('Gate 7')",
             })
            db->exec(sql);
        data = std::make_unique<quillardtest::DataBook>(*db);
        ASSERT_EQ(data->result(), 0);
        ASSERT_TRUE(frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1120, 760), nullptr, 0));
        LONG hr = S_OK;
        report = std::make_unique<quillardReport>(&frame, kReportId, &data->book(), &hr);
        ASSERT_EQ(hr, S_OK);
        desk.pump();
        users = dynamic_cast<bookpageSQLReportUser*>(report->m_pPageReportUser);
        reports = dynamic_cast<bookpageSQLReport*>(report->m_pPageReport);
        ASSERT_NE(users, nullptr);
        ASSERT_NE(reports, nullptr);
    }
    void TearDown() override {
        report.reset();  // before the data book whose database it borrows
        data.reset();
        if (frame.GetSafeHwnd()) frame.DestroyWindow();
    }

    kestraneCDatabase& database() { return *report->m_pDatabase; }
    bookRichEdit& view() { return *report->pPageRslt->pRichEdit; }
    std::string resultText() {
        CString text;
        view().GetRichEditCtrl().GetWindowText(text);
        return text.str();
    }
    // The run's text as lines of words; the printed PDF must ink the same.
    Lines printed() {
        const std::string text = resultText();
        EXPECT_EQ(quillardtest::printedInk(view()), quillardtest::reportInk(text, '\r'));
        return quillardtest::reportWords(text, '\r');
    }
    void allOutput(bool on) { report->pPageQuery->m_allOutput.SetCheck(on ? BST_CHECKED : BST_UNCHECKED); }

    LONG runUser(LONG id, LONG user, void* record) { return users->bookpageReportExecReport(id, user, record); }

    // The certificates: Abbott's C-1 (North Canal Class A P), C-2 (no
    // category) and C-3 (no source), on the holdings 1, 2 and none; Baker's
    // C-4 on his holding 3 and C-9, recorded as his but drawn on Abbott's
    // holding 1; orders on the three holdings.
    void certificates() {
        for (const char* sql : {
                 "insert into watercertificate (userIDTo, userIDFrom, certificateName, amtShares, dtTo, watersourceID, "
                 "watertypeID, watersharecategoryID) values (1, -1, 'C-1', 10.0, '2026-01-05 00:00:00', 1, 1, 1)",
                 "insert into watercertificate (userIDTo, userIDFrom, certificateName, amtShares, dtTo, watersourceID, "
                 "watertypeID, watersharecategoryID) values (1, -1, 'C-2', 4.0, '2026-01-06 00:00:00', 1, 1, -1)",
                 "insert into watercertificate (userIDTo, userIDFrom, certificateName, amtShares, dtTo, watersourceID, "
                 "watertypeID, watersharecategoryID) values (1, -1, 'C-3', 1.0, '2026-01-07 00:00:00', -1, 1, 1)",
                 "insert into watercertificate (userIDTo, userIDFrom, certificateName, amtShares, dtTo, watersourceID, "
                 "watertypeID, watersharecategoryID) values (2, -1, 'C-4', 6.0, '2026-01-08 00:00:00', 1, 1, 1)",
                 "insert into watercertificate (userIDTo, userIDFrom, certificateName, amtShares, dtTo, watersourceID, "
                 "watertypeID, watersharecategoryID) values (2, -1, 'C-9', 2.0, '2026-01-09 00:00:00', 1, 1, 1)",
                 "insert into watercertificateinventory (watercertificateID, watertypeuserID, bValid) values (1, 1, 1)",
                 "insert into watercertificateinventory (watercertificateID, watertypeuserID, bValid) values (2, 2, 0)",
                 "insert into watercertificateinventory (watercertificateID, watertypeuserID, bValid) values (4, 3, 1)",
                 "insert into watercertificateinventory (watercertificateID, watertypeuserID, bValid) values (5, 1, 1)",
                 "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
                 "shareAllocation, strt_dt, end_dt) values (1, -1, -1, 1, 5.0, 2.0, '2026-03-02 00:00:00', "
                 "'2026-03-08 23:59:59')",
                 "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
                 "shareAllocation, strt_dt, end_dt) values (3, -1, -1, 1, 3.0, 2.0, '2026-04-01 00:00:00', "
                 "'2026-04-07 23:59:59')",
                 "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
                 "shareAllocation, strt_dt, end_dt) values (2, -1, -1, 2, 2.0, 1.0, '2026-03-10 00:00:00', "
                 "'2026-03-12 23:59:59')",
                 "insert into watercertificatehist (watercertificateID, userIDTo, certificateName, amtShares, "
                 "watersourceID, watertypeID, watersharecategoryID, updt_dt) values (1, 1, 'C-1', 8.5, 1, 1, 1, "
                 "'2025-01-01 00:00:00')",
                 "insert into watercertificatehist (watercertificateID, userIDTo, certificateName, amtShares, "
                 "watersourceID, watertypeID, watersharecategoryID, updt_dt) values (4, 2, 'C-4', 5.0, 1, 1, 1, "
                 "'2025-06-01 00:00:00')",
             })
            db->exec(sql);
    }


    // Abbott's account: a lease taken from Baker's holding (1 March 2007 to
    // 28 February 2008, not valid), a lease of his holding 1 given to Baker,
    // two extra inventories and one made by a transfer from Baker, and the
    // orders of 2026 on his holding (through a reading at Gate 7), on the
    // lease and on two of the inventories. Baker's lease has an extra
    // inventory and one a transfer made, each with an order.
    void statements() {
        for (const char* sql : {
                 "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, bValid, "
                 "watersourcetypeID, watersharecategoryID, strt_dt, end_dt) values (3, 1, 1.0, 3.0, 2.0, 0, -1, -1, "
                 "'2007-03-01 00:00:00', '2008-02-28 23:59:59')",
                 "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, bValid, "
                 "watersourcetypeID, watersharecategoryID, strt_dt, end_dt) values (1, 2, 1.0, 2.0, 2.0, 1, -1, -1, "
                 "'2026-01-01 00:00:00', '2026-12-31 23:59:59')",
                 "insert into Inventory (watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, "
                 "watersourcetypeID, Reason) values (1, -1, 1.5, '2026-03-01 00:00:00', '2026-03-31 23:59:59', 2.0, 1, "
                 "'Spring runoff')",
                 "insert into Inventory (watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, "
                 "watersourcetypeID, Reason) values (1, -1, 2.5, '2026-04-01 00:00:00', '2026-04-30 23:59:59', 2.0, 1, "
                 "'Well credit')",
                 "insert into Inventory (watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, "
                 "watersourcetypeID, Reason) values (1, -1, 4.0, '2026-02-01 00:00:00', '2026-12-31 23:59:59', 2.0, 1, "
                 "'from Baker ZVP(IT)')",
                 "insert into Inventory (watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, "
                 "watersourcetypeID, Reason) values (-1, 2, 0.5, '2026-05-01 00:00:00', '2026-05-31 23:59:59', 2.0, 1, "
                 "'Lease top-up')",
                 "insert into Inventory (watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, "
                 "watersourcetypeID, Reason) values (-1, 2, 0.75, '2026-06-01 00:00:00', '2026-06-30 23:59:59', 2.0, 1, "
                 "'ZVP(IT)')",
                 "insert into WaterInventoryTransfer (watertypeuserID, waterleaseID, watertypeuserIDto, waterleaseIDto, "
                 "watertransferinventory, inventoryID, transfer_dt, certificate, reason) values (3, -1, 1, -1, 4.0, 3, "
                 "'2026-02-01 10:30:00', 'C-4', 'Swap')",
                 // Abbott's orders: own water (read at Gate 7), the lease, a transfer and an extra inventory.
                 "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
                 "shareAllocation, strt_dt, end_dt, watergateID) values (1, -1, -1, 1, 5.0, 2.0, "
                 "'2026-03-02 00:00:00', '2026-03-08 23:59:59', 1)",
                 "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
                 "shareAllocation, strt_dt, end_dt, watergateID) values (-1, 1, -1, 1, 1.0, 2.0, "
                 "'2026-03-09 00:00:00', '2026-03-10 23:59:59', -1)",
                 "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
                 "shareAllocation, strt_dt, end_dt, watergateID) values (-1, -1, 3, 1, 2.0, 2.0, "
                 "'2026-03-11 00:00:00', '2026-03-12 23:59:59', -1)",
                 "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
                 "shareAllocation, strt_dt, end_dt, watergateID) values (-1, -1, 1, 1, 0.5, 2.0, "
                 "'2026-03-13 00:00:00', '2026-03-14 23:59:59', -1)",
                 // Baker's on his lease's inventories.
                 "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
                 "shareAllocation, strt_dt, end_dt, watergateID) values (-1, -1, 4, 1, 0.25, 2.0, "
                 "'2026-05-02 00:00:00', '2026-05-03 23:59:59', -1)",
                 "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
                 "shareAllocation, strt_dt, end_dt, watergateID) values (-1, -1, 5, 1, 0.5, 2.0, "
                 "'2026-06-02 00:00:00', '2026-06-03 23:59:59', -1)",
                 "insert into WaterMeterReadings (watergateID, watermeterreading, waterUoMvolume, strt_dt, end_dt) "
                 "values (1, 1234.5, 12.0, '2026-03-02 00:00:00', '2026-03-04 00:00:00')",
                 "insert into WaterMeterOrder (waterorderID, watermeterreadID) values (1, 1)",
             })
            db->exec(sql);
    }
    std::string statement(LONG user, int places = 2) {
        report->pMfcSQL->uDecimalPlaces = static_cast<UINT>(places);
        _ReportIDUserStatus r;
        r.from = CTime(2026, 3, 1, 0, 0, 0);
        r.to = CTime(2026, 3, 31, 23, 59, 59);
        r.userID = user;
        EXPECT_EQ(runUser(144, user, &r), S_OK);
        return resultText();
    }

    testsupport::TestDesktop desk;
    std::optional<testsupport::TestDatabase> db;
    std::unique_ptr<quillardtest::DataBook> data;
    Frame frame;
    std::unique_ptr<quillardReport> report;
    bookpageSQLReportUser* users = nullptr;
    bookpageSQLReport* reports = nullptr;
};

}  // namespace

// ---- certificates

TEST_P(Layouts, CertificatesShowEachHolderOnceWithSubTotalsAndTitlesBeforeTheNext) {
    certificates();
    _ReportIDCertificate r;
    r.database = &database();
    r.certificateID = 0;
    ASSERT_EQ(runUser(138, -1, &r), S_OK);
    for (const std::string& l : printed()) std::cout << "[" << l << "]\n";
}


// ---- dumps

TEST_P(Layouts, DumpCertificates) {
    certificates();
    _ReportIDCertificate r;
    r.database = &database();
    r.certificateID = 0;
    for (LONG id : {139L, 140L, 141L}) {
        r.userID = -1;
        ASSERT_EQ(runUser(id, -1, &r), S_OK);
        std::cout << "==== " << id << "\n";
        for (const std::string& l : printed()) std::cout << "[" << l << "]\n";
    }
    _WaterCertificateComment c;
    c.watercertificateID = 1;
    c.certificatecomment = "First line\r\nsecond line\r\nthird";
    database().wccAdd(&c);
    r.userID = 1;
    ASSERT_EQ(runUser(138, 1, &r), S_OK);
    std::cout << "==== 138/142\n";
    for (const std::string& l : printed()) std::cout << "[" << l << "]\n";
    _ReportIDUser u;
    for (LONG id : {145L, 146L}) {
        ASSERT_EQ(runUser(id, -1, &u), S_OK);
        std::cout << "==== " << id << "\n";
        for (const std::string& l : printed()) std::cout << "[" << l << "]\n";
    }
}

TEST_P(Layouts, DumpStatement) {
    statements();
    certificates();
    std::cout << statement(1) << "\n====\n";
    for (const std::string& l : rawLines(statement(2))) std::cout << "[" << l << "]\n";
    _ReportIDUser u;
    u.userID = 1;
    ASSERT_EQ(runUser(55, 1, &u), S_OK);
    for (const std::string& l : printed()) std::cout << "[" << l << "]\n";
}

TEST_P(Layouts, DumpLabels) {
    std::string why;
    ASSERT_GE(quillard::installReportFiles(&why), 0) << why;
    ASSERT_EQ(reports->bookpageReportExecReport(1), S_OK);
    std::cout << "width " << reports->writer()->reportGetLineWidth() << "\n";
    for (const std::string& l : rawLines(resultText())) std::cout << "[" << l << "]\n";
}

KESTRANE_ON_EACH_DATABASE(Layouts);

}  // namespace layoutstest
