// Lookups by id and the share allocations they lead to.
#include "databaseobjecttest.h"
#include "quillard/quillard.h"

using namespace quillardtest;

namespace {

// Moab, Utah; a holder Dale in Moab; North Canal with Irrigation (allocation
// 0.8) as source type 1; a holding of Dale in category Class A (A).
class Lookups : public DatabaseObjectTest {
protected:
    // The literal ids of 1 in the inserts and in the tests rely on empty tables, where the first
    // row of each gets id 1. A row added here ahead of another of its kind would shift them.
    void SetUp() override {
        DatabaseObjectTest::SetUp();
        // A skip in the base SetUp does not end this function, so the rows are inserted only when
        // the test is going to run.
        if (IsSkipped()) return;
        const LONG utah = builder().state("Utah", "UT");
        builder().city("Moab", utah);
        // The last name is stored with two trailing spaces, which shows the lookups that trim it
        // apart from those that hand it out as stored.
        exec(
            "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID, phoneArea, phone, id, pw) "
            "values ('Dale  ', 'Ann', 'R', '12 Main St', '84532', 1, 1, '435', '5551234', 'D-17', 'secret')");
        District district = builder();
        district.source("North Canal");
        district.type("Irrigation", 0.8);
        // The source type's own 2.5 differs from the type's 0.8, so a result tells which of the
        // two was read.
        district.sourceType(1, 1, 2.5);
        district.category("Class A", "A");
        // 10 shares at the type's 0.8 make the 8 acre feet stored here.
        exec(
            "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, certificate, "
            "watersharecategoryID) values (1, 1, 10, 8, 'C-1', 1)");
    }
};

}  // namespace

// Follows one user through the text, id and buffer forms of the lookup, then through ids that lead
// nowhere.
TEST_P(Lookups, UsersByIdWithTheirAddressBlock) {
    CString address, city, state, zip, area, phone, ext, areaAlt, phoneAlt, extAlt, ident, pw;
    // The 1 after the state asks for its abbreviation, "UT"; GetState below is given 0 and answers
    // "Utah". The name loses the trailing spaces it is stored with.
    EXPECT_EQ(d().GetName(1, &address, &city, &state, 1, &zip, &area, &phone, &ext, &areaAlt, &phoneAlt, &extAlt,
                          &ident, &pw),
              "Dale, Ann R");
    EXPECT_EQ((std::vector<CString>{address, city, state, zip, area, phone, ident, pw}),
              (std::vector<CString>{"12 Main St", "Moab", "UT", "84532", "435", "5551234", "D-17", "secret"}));
    LONG cityID = 0, stateID = 0;
    // This overload gives the ids of city and state in place of their names, and takes null for
    // outs the caller does not want.
    EXPECT_EQ(d().GetName(1, nullptr, &cityID, &stateID, nullptr), "Dale, Ann R");
    EXPECT_EQ(cityID, 1);
    EXPECT_EQ(stateID, 1);
    EXPECT_EQ(d().GetState(1, 0), "Utah");

    // No user: empty text; the id 0 is not even looked up.
    CString untouched = "kept";
    EXPECT_EQ(d().GetName(0, &untouched, nullptr, nullptr, nullptr), "");
    EXPECT_EQ(untouched, "kept");
    // Id 9 is looked up and not found, which empties the outs, whereas id 0 leaves them as they
    // were. A caller cannot count on old text surviving.
    EXPECT_EQ(d().GetName(9, &untouched, &city, &state, 1, &zip), "");
    EXPECT_EQ((std::vector<CString>{untouched, city, state, zip}), (std::vector<CString>{"", "", "", ""}));
    EXPECT_EQ(d().GetCity(0), "");

    char last[256] = "x", first[256] = "x", middle[256] = "x";
    EXPECT_EQ(d().GetUserNames(1, last, first, middle), 0);
    // Here the last name keeps its stored spaces, unlike in GetName.
    EXPECT_EQ(std::string(last) + "|" + first + "|" + middle, "Dale  |Ann|R");
    EXPECT_EQ(d().GetUserNames(-5, last, first, middle), E_UNEXPECTED);
    // A missing user is an error and leaves the buffer alone, so the earlier "Dale  " is still in
    // it.
    EXPECT_EQ(d().GetUserNames(9, last, nullptr, nullptr), E_UNEXPECTED);
    EXPECT_STREQ(last, "Dale  ");
}

TEST_P(Lookups, NamesOfSourcesTypesGatesAndCategories) {
    builder().gate("North Gate");
    EXPECT_EQ(d().GetWaterSource(1), "North Canal");
    EXPECT_EQ(d().GetWaterSource(0), "");
    EXPECT_EQ(d().GetWaterType(1), "Irrigation");
    EXPECT_EQ(d().GetGateName(1), "North Gate");
    CString abbrv = "kept";
    // A category that is not found gives empty text but does not clear the abbreviation, so a
    // caller must set it beforehand.
    EXPECT_EQ(d().GetWaterShareCategoryName(9, &abbrv), "");
    EXPECT_EQ(abbrv, "kept");
    EXPECT_EQ(d().GetWaterShareCategoryName(1, &abbrv), "Class A");
    EXPECT_EQ(abbrv, "A");

    LONG source = -1, type = -1, sourceType = -1;
    EXPECT_EQ(d().GetWaterSourceType(1, &source, &type), "North Canal Irrigation");
    EXPECT_EQ(std::make_pair(source, type), std::make_pair(1, 1));
    // The other direction: source 1 and type 1 lead to the id of the source type that joins them.
    EXPECT_EQ(d().GetWaterSourceType(1, 1, &sourceType), "North Canal Irrigation");
    EXPECT_EQ(sourceType, 1);
    exec("delete from WaterSource");
    // The text is the source, a space and the type. With the source row gone, the space stays in
    // front.
    EXPECT_EQ(d().GetWaterSourceType(1, nullptr, nullptr), " Irrigation");
}

TEST_P(Lookups, HoldingsWithTheirHolderAndCategory) {
    LONG user = 0, sourceType = 0, source = 0, type = 0, category = 0;
    double shares = 0, acreFt = 0, allocation = 0;
    CString holder, sourceText, address, cityStateZip, certificate, name, abbrv;
    EXPECT_EQ(d().GetWaterTypeUser(1, &user, &sourceType, &shares, &acreFt, &allocation, &holder, &sourceText, &address,
                                   &cityStateZip, &source, &type, &certificate, &name, &abbrv, &category),
              0);
    EXPECT_EQ(holder, "Dale, Ann R");
    EXPECT_EQ(sourceText, "North Canal Irrigation");
    EXPECT_EQ(cityStateZip, "Moab, UT 84532");
    // The allocation is the type's 0.8 and not the source type's 2.5, as no setting asks for the
    // latter.
    EXPECT_EQ((std::vector<double>{shares, acreFt, allocation}), (std::vector<double>{10, 8, 0.8}));
    EXPECT_EQ((std::vector<CString>{certificate, name, abbrv}), (std::vector<CString>{"C-1", "Class A", "A"}));
    EXPECT_EQ(category, 1);

    // The user's holdings add to what the caller holds.
    double totalShares = 1, totalAcreFt = 0;
    EXPECT_EQ(d().GetWaterTypeUser(1, &totalShares, &totalAcreFt), 0);
    // The second call adds again: 1 + 10 + 10 = 21 shares and 0 + 8 + 8 = 16 acre feet. A caller
    // that wants plain totals has to start from 0.
    EXPECT_EQ(d().GetWaterTypeUser(1, &totalShares, &totalAcreFt), 0);
    EXPECT_EQ(std::make_pair(totalShares, totalAcreFt), std::make_pair(21.0, 16.0));
    // A user without holdings gives E_FAIL, while the lookup of a single missing holding further
    // down gives E_UNEXPECTED.
    EXPECT_EQ(d().GetWaterTypeUser(9, &totalShares, &totalAcreFt), E_FAIL);

    // A holding without a category gives its stored category id and no name.
    exec("update WaterTypeUser set watersharecategoryID = 0");
    name = "kept";
    // Preset to a value that is not stored, so the 0 below must have come from the row.
    category = 5;
    EXPECT_EQ(d().GetWaterTypeUser(1, /*userID=*/nullptr, /*watersourcetypeID=*/nullptr, /*waterShares=*/nullptr,
                                   /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr, &name,
                                   nullptr, &category),
              0);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(category, 0);
    EXPECT_EQ(
        d().GetWaterTypeUser(9, &user, /*watersourcetypeID=*/nullptr, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                             /*shareAllocation=*/nullptr, /*certificate=*/nullptr, /*categoryName=*/nullptr,
                             /*categoryAbbreviation=*/nullptr, /*watersharecategoryID=*/nullptr),
        E_UNEXPECTED);
}

TEST_P(Lookups, HoldingSourceNamesAndLeaseCategories) {
    // The last argument picks the form of the category: 0 its name, 1 its abbreviation.
    EXPECT_EQ(d().GetWaterTypeUserSourceName(1, 0), "North Canal Irrigation Class A");
    EXPECT_EQ(d().GetWaterTypeUserSourceName(1, 1), "North Canal Irrigation A");
    exec("update WaterTypeUser set watersharecategoryID = -1");
    // Without a category the text ends after the type, with no space left over.
    EXPECT_EQ(d().GetWaterTypeUserSourceName(1, 0), "North Canal Irrigation");
    EXPECT_EQ(d().GetWaterTypeUserSourceName(9, 0), "");

    // A lease of its own source type without a category; one of the holding's own water.
    exec("insert into WaterLease (watertypeuserID, watersourcetypeID, watersharecategoryID) values (1, 1, -1)");
    exec("insert into WaterLease (watertypeuserID, watersourcetypeID) values (1, 0)");
    exec("update WaterTypeUser set watersharecategoryID = 1");
    LONG category = 9;
    CString abbrv = "kept";
    // Lease 1 has a source type of its own, so its own category of -1 counts, and the abbreviation
    // is emptied although the holding is in Class A.
    EXPECT_EQ(d().GetLeaseWaterShareCategoryName(1, &category, &abbrv), "");
    EXPECT_EQ(category, -1);
    EXPECT_EQ(abbrv, "");
    // Lease 2 has source type 0 and takes the category from its holding.
    EXPECT_EQ(d().GetLeaseWaterShareCategoryName(2, &category, &abbrv), "Class A");
    EXPECT_EQ(category, 1);
    EXPECT_EQ(abbrv, "A");
}

TEST_P(Lookups, ShareAllocationsFollowTheTypeFlowSetting) {
    double allocation = -1;
    EXPECT_EQ(d().GetShareAllocation(1, &allocation), 0);  // no setting: the water type's
    EXPECT_EQ(allocation, 0.8);
    // "0" turns type flows off, and the source type's own 2.5 is used, also when the lookup starts
    // from a holding.
    QuillardApp.writeProfileString("WaterTypeFlow", "0");
    EXPECT_EQ(d().GetShareAllocation(1, &allocation), 0);
    EXPECT_EQ(allocation, 2.5);
    EXPECT_EQ(d().GetShareAllocationWaterTypeUser(1, &allocation), 0);
    EXPECT_EQ(allocation, 2.5);

    // With type flows a type without an allocation leaves the out alone, as
    // do a negative allocation and a missing source type.
    QuillardApp.writeProfileString("WaterTypeFlow", "1");
    exec("update WaterType set shareAllocation = 0");
    allocation = -1;
    // The result is 0 even though nothing was written, so a caller has to preset the out to notice
    // that no allocation was found.
    EXPECT_EQ(d().GetShareAllocation(1, &allocation), 0);
    EXPECT_EQ(allocation, -1);
    exec("update WaterType set shareAllocation = -2");
    EXPECT_EQ(d().GetShareAllocation(1, &allocation), 0);
    EXPECT_EQ(d().GetShareAllocation(9, &allocation), 0);
    EXPECT_EQ(allocation, -1);
    // By way of a holding, a missing row is reported as E_FAIL, unlike a missing source type
    // above.
    EXPECT_EQ(d().GetShareAllocationWaterTypeUser(9, &allocation), E_FAIL);

    exec("insert into WaterLease (shareAllocation) values (1.25)");
    // A lease carries its own allocation, which is read as stored.
    EXPECT_EQ(d().GetLeaseShareAllocation(1, &allocation), 0);
    EXPECT_EQ(allocation, 1.25);
}

// The original allocation is sought in three places: the holding's own record, then the type's
// earliest history row, then the type's current value. The inventory is the shares times what was
// found.
TEST_P(Lookups, OriginalAllocationsAndInventories) {
    // Nothing recorded: the water type's current allocation.
    EXPECT_EQ(d().GetWaterTypeUserOriginalShareAllocation(1), 0.0);
    EXPECT_EQ(d().GetWaterTypeOriginalShareAllocation(1), 0.8);
    double allocation = -1;
    // 10 shares at the current 0.8 make 8.
    EXPECT_DOUBLE_EQ(d().GetWaterTypeUserOriginalInventory(1, &allocation), 8.0);
    EXPECT_EQ(allocation, 0.8);

    // The type's earliest history row; a holding's record of 0.0 counts as none.
    exec("insert into watertypehist (watertypeID, shareAllocation) values (1, 0.5), (1, 0.6)");
    exec("insert into watertypeuseroriginal (watertypeuserID, shareAllocation) values (1, 0)");
    EXPECT_EQ(d().GetWaterTypeOriginalShareAllocation(1), 0.5);
    // The record of 0 is passed over for the history's 0.5, so 10 shares make 5.
    EXPECT_DOUBLE_EQ(d().GetWaterTypeUserOriginalInventory(1, &allocation), 5.0);

    // The holding's own record, the earliest of several.
    exec("delete from watertypeuseroriginal");
    exec("insert into watertypeuseroriginal (watertypeuserID, shareAllocation) values (1, 1.5), (1, 1.7)");
    EXPECT_EQ(d().GetWaterTypeUserOriginalShareAllocation(1), 1.5);
    // The holding's record now wins over the type's history: 10 shares at 1.5 make 15.
    EXPECT_DOUBLE_EQ(d().GetWaterTypeUserOriginalInventory(1, &allocation), 15.0);
    EXPECT_EQ(allocation, 1.5);

    // A lease of 4 shares on that holding, whatever the holding's own shares.
    exec("insert into WaterLease (watertypeuserID, waterShares) values (1, 4)");
    exec("delete from watertypeuseroriginal");
    exec("insert into watertypeuseroriginal (watertypeuserID, shareAllocation) values (1, 2.0)");
    // The lease's 4 shares at the holding's recorded 2.0 make 8; the holding's own 10 shares would
    // have made 20.
    EXPECT_DOUBLE_EQ(d().GetWaterLeaseOriginalInventory(1, &allocation), 8.0);

    // No shares, or no source type: nothing, and the out untouched.
    allocation = -1;
    exec("update WaterTypeUser set waterShares = 0");
    EXPECT_EQ(d().GetWaterTypeUserOriginalInventory(1, &allocation), 0.0);
    exec("update WaterTypeUser set waterShares = 10, watersourcetypeID = 0");
    EXPECT_EQ(d().GetWaterTypeUserOriginalInventory(1, &allocation), 0.0);
    EXPECT_EQ(allocation, -1);

    // Without a connect string in use nothing is read.
    d().m_strConnect.Empty();
    // The type's history still holds 0.5 and 0.6, so the 0.0 comes from the missing connection and
    // not from missing rows.
    EXPECT_EQ(d().GetWaterTypeOriginalShareAllocation(1), 0.0);
    EXPECT_EQ(d().GetWaterTypeUserSourceName(1, 0), "");
}

KESTRANE_ON_EACH_DATABASE(Lookups);
