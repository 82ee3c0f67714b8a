// The database object with a small district for share certificates: a source
// type River Primary and a second one, Lake Secondary, two categories, three
// holders, and holdings of Smith's in each; certificates are added through
// the database object, attachments and leases with plain SQL.
#pragma once
#include <string>
#include <vector>

#include "brastow/booklistsql.h"
#include "inventoryfixture.h"
#include "quillard/watercertificate.h"

namespace certificatetest {

class CertificateTest : public inventorytest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        if (IsSkipped()) return;
        river = sourceType("River", "Primary");
        lake = sourceType("Lake", "Secondary");
        riverSource = id("select watersourceID from WaterSourceType where watersourcetypeID = " + n(river));
        riverType = id("select watertypeID from WaterSourceType where watersourcetypeID = " + n(river));
        lakeSource = id("select watersourceID from WaterSourceType where watersourcetypeID = " + n(lake));
        lakeType = id("select watertypeID from WaterSourceType where watersourcetypeID = " + n(lake));
        upper = category("Upper", "UP");
        lower = category("Lower", "");
        smith = insert("users", "userID", "nameL, nameF, nameM", "'Smith', 'John', 'Quincy'");
        jones = insert("users", "userID", "nameL, nameF, nameM", "'Jones', 'Mary', ''");
        smythe = insert("users", "userID", "nameL, nameF, nameM", "'Smythe', 'Anna', ''");
    }

    // A certificate of the holder in River Primary, Upper, as the page adds it.
    _WaterCertificate certificate(LONG holder, const char* name, double shares = 10) {
        _WaterCertificate c;
        d().wcReset(&c);
        c.userIDTo = holder;
        c.certificateName = name;
        c.certificateType = "Primary";
        c.watersourceID = riverSource;
        c.watertypeID = riverType;
        c.watersharecategoryID = upper;
        c.amtShares = shares;
        c.amtVal = 1200;
        c.active = 1;
        return c;
    }
    _WaterCertificate added(LONG holder, const char* name, double shares = 10) {
        _WaterCertificate c = certificate(holder, name, shares);
        EXPECT_EQ(d().wcAdd(&c), S_OK);
        return c;
    }
    _WaterCertificate stored(LONG key) {
        _WaterCertificate c;
        d().wcReset(&c);
        c.watercertificateID = key;
        EXPECT_EQ(d().wcGet(&c), 0);
        return c;
    }
    // Attaches a holding to a certificate; the attachment's key.
    LONG attach(LONG certificate, LONG holding, int valid = 1, const std::string& created = "'2026-01-07 09:00:00'") {
        return insert("watercertificateinventory", "watercertificateinventoryID",
                      "watercertificateID, watertypeuserID, waterleaseID, inventoryID, watertransferID, dtCreated, "
                      "bValid",
                      n(certificate) + ", " + n(holding) + ", -1, -1, -1, " + created + ", " + std::to_string(valid));
    }
    // A lease of a holding with its period and state.
    LONG leaseOf(LONG holding, const std::string& start, const std::string& end, int valid = 1) {
        return insert("WaterLease", "waterleaseID", "watertypeuserID, userID, waterShares, strt_dt, end_dt, bValid",
                      n(holding) + ", " + n(jones) + ", 1, '" + start + "', '" + end + "', " + std::to_string(valid));
    }

    LONG river = 0, lake = 0, riverSource = 0, riverType = 0, lakeSource = 0, lakeType = 0;
    LONG upper = 0, lower = 0, smith = 0, jones = 0, smythe = 0;
};

// A list view in a frame, as the certificate screens have one.
class ListTest : public CertificateTest {
protected:
    void SetUp() override {
        CertificateTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(frame_.CreateEx(0, "#32770", "Certificates", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0));
        ASSERT_EQ(list_.bookListSQLCreate(&frame_, 1641, CRect(0, 0, 700, 500)), S_OK);
        for (LONG column = 0; column < 11; ++column) list_.listInsertColumn(column, "c", FALSE, 40);
    }
    void TearDown() override {
        if (list_.GetSafeHwnd()) list_.listDeleteAllItems();
        CertificateTest::TearDown();
    }
    // The rows' cells, the first `columns` of each.
    std::vector<std::vector<std::string>> rows(LONG columns) {
        std::vector<std::vector<std::string>> out;
        for (LONG i = 0; i < list_.listItemCount(); ++i) {
            out.emplace_back();
            for (LONG column = 0; column < columns; ++column)
                out.back().push_back(list_.listGetItemText(i, column).GetString());
        }
        return out;
    }
    std::vector<LONG> keys() {
        std::vector<LONG> out;
        for (LONG i = 0; i < list_.listItemCount(); ++i)
            out.push_back(static_cast<LONG>(list_.GetListCtrl().GetItemData(i)));
        return out;
    }

    CWnd frame_;
    bookListSQL list_;
};

}  // namespace certificatetest
