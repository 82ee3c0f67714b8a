// The "Inventory Management" dialog as a clerk uses it from the
// Certificates page: inventories added within the certificate's shares, a
// change of water refused while orders draw on the holding, holdings of
// the holder imported through "Select User Inventory", the guarded delete,
// a deactivated certificate's attachments, and read-only mode.
#include "certificateinventory.h"
#include "bookpagewatercertificate.h"
#include "pagetest.h"
#include "platform/ui.h"
#include "watertypeuserselect.h"

using namespace quillardtest;

namespace {

using P = bookpageWaterCertificate;
using I = bookpageWaterCertificateInventory;
using S = watertypeuserSelect;
using Shown = std::vector<std::pair<std::string, std::string>>;
// The list inside the "Select User Inventory" dialog; its id comes from the list class, while the
// dialog's buttons and template come from S.
constexpr int kHoldings = watertypeuserSelectList::kListId;

// Seeds one river with two water types, two categories and two users before each test. The helpers
// come in two kinds: stored, holding and orderOn write rows straight to the database, behind the
// dialog's back, while chosen, opened and addInventory act through the controls. attachments then
// reads what the dialog really wrote, apart from what it displays.
class InventoryDialog : public PageTest {
protected:
    // The base must run first because insert needs its database. A skip raised in the base leaves
    // only the base's own function, so without the IsSkipped check the inserts below would still
    // run.
    void SetUp() override {
        PageTest::SetUp();
        if (IsSkipped()) return;
        river = insert("WaterSource", "watersourceID", "name", "'River'");
        // The allocation of 2 is what makes the tests expect acre-feet at twice the shares: 4
        // shares give 8.00.
        primary = insert("WaterType", "waterTypeID", "name, shareAllocation", "'Primary', 2");
        secondary = insert("WaterType", "waterTypeID", "name, shareAllocation", "'Secondary', 2");
        riverPrimary = insert("WaterSourceType", "watersourcetypeID", "watersourceID, watertypeID, shareAllocation",
                              s(river) + ", " + s(primary) + ", 2");
        // A second type on the same river lets a certificate of any type offer a real choice, and
        // supplies a holding whose type does not match a Primary certificate.
        riverSecondary = insert("WaterSourceType", "watersourcetypeID", "watersourceID, watertypeID, shareAllocation",
                                s(river) + ", " + s(secondary) + ", 2");
        // The abbreviation is what the import list shows after the source and type, as in "River
        // Primary UP"; Lower has none.
        upper = insert("WaterShareCategory", "watersharecategoryID", "name, abbrv", "'Upper', 'UP'");
        lower = insert("WaterShareCategory", "watersharecategoryID", "name, abbrv", "'Lower', ''");
        // Smith has a middle name so that the full form "Smith, John Quincy" can be checked; Jones
        // serves as the other holder.
        smith = insert("users", "userID", "nameL, nameF, nameM", "'Smith', 'John', 'Quincy'");
        jones = insert("users", "userID", "nameL, nameF, nameM", "'Jones', 'Mary', ''");
    }
    static std::string s(LONG v) { return std::to_string(v); }
    // A stored active certificate of the source, type and category (-1: none).
    LONG stored(LONG holder, const std::string& name, double shares, LONG type, LONG category) {
        // The name goes between SQL quotes unescaped, so it must hold no apostrophe. The previous
        // holder is -1, which means that a search finds the certificate by its present holder
        // alone.
        return insert("watercertificate", "watercertificateID",
                      "userIDTo, userIDFrom, dtTo, dtFrom, certificateName, certificateType, watersourceID, "
                      "watertypeID, watersharecategoryID, amtShares, amtVal, active, watercertificateIDSplitFrom, "
                      "watercertificateIDCombineTo",
                      s(holder) + ", -1, '2025-04-01 00:00:00', '2025-04-01 00:00:00', '" + name + "', 'Primary', " +
                          s(river) + ", " + s(type) + ", " + s(category) + ", " + std::to_string(shares) +
                          ", 500, 1, -1, -1");
    }
    LONG holding(LONG holder, LONG sourceType, double shares, LONG category) {
        // Writes the holding only: it belongs to no certificate until a watercertificateinventory
        // row names it. The acre-feet follow the allocation of 2, so 3 shares are stored with 6.
        return insert("WaterTypeUser", "watertypeuserID",
                      "userID, watersourcetypeID, waterShares, waterAcreFt, watersharecategoryID",
                      s(holder) + ", " + s(sourceType) + ", " + std::to_string(shares) + ", " +
                          std::to_string(shares * 2) + ", " + s(category));
    }
    void orderOn(LONG holding, double amount) {
        // The userID column of WaterOrder receives the key of the holding, not of a user. The
        // holding's own acre-feet are left as they were; only a later save through the dialog
        // takes the order into account.
        exec("insert into WaterOrder (userID, waterOrder, waterleaseID, inventoryID) values (" + s(holding) + ", " +
             std::to_string(amount) + ", -1, -1)");
    }
    // The Certificates page with the holder's certificate chosen.
    Dialog chosen(const std::string& holder) {
        // The certificate must be stored before this runs. When the holder has several, row 0 is
        // the one chosen, so a test that stores two relies on S-300 being listed ahead of S-301.
        Dialog p = page("Certificates");
        p.type(P::kFind, holder).click(P::kFindButton);
        p.selectAt(1641, 0);
        return p;
    }
    // Inventory(s) of the certificate chosen on the page.
    Dialog opened(Dialog& p) {
        // Needs a certificate chosen on the page, since the dialog shows that certificate's
        // holder, name and shares. The window is then looked up by its caption.
        p.click(P::kInventories);
        return desk.find("Inventory Management");
    }
    // The order is Add, Save, Delete, and the expected Buttons values in the tests are to be read
    // the same way.
    Buttons editing(const Dialog& i) { return {i.enabled(I::kAdd), i.enabled(I::kSave), i.enabled(I::kDelete)}; }
    // Reset comes first because a successful add leaves the new row selected, and with a row
    // selected Add is disabled. Without it a second call could not add.
    void addInventory(Dialog& i, const std::string& shares) {
        i.click(I::kReset);
        i.type(I::kRowShares, shares);
        i.click(I::kAdd);
    }
    // The join leaves out holdings no certificate has attached, and the order by attachment key
    // gives the rows in the order they were made, so tests can compare by position.
    Rows attachments() {
        // Amounts in hundredths: whole numbers read alike on both databases.
        return db().rows(
            "select b.watercertificateID, c.userID, c.watersourcetypeID, cast(c.waterShares * 100 as "
            "integer), cast(c.waterAcreFt * 100 as integer), "
            "c.ActionCD, c.watersharecategoryID, b.bValid from watercertificateinventory b, "
            "WaterTypeUser c where c.watertypeuserID = b.watertypeuserID order by "
            "b.watercertificateinventoryID");
    }

    // Keys of the seeded rows, filled by SetUp; they stay 0 when the test is skipped.
    LONG river = 0, primary = 0, secondary = 0, riverPrimary = 0, riverSecondary = 0, upper = 0, lower = 0;
    LONG smith = 0, jones = 0;
};

// Follows one certificate of 10 shares through adding, over-asking, a clash with another
// workstation and two adds in a row. The steps build on each other: the first inventory of 4
// shares stays attached to the end, and the later figures count it.
TEST_P(InventoryDialog, InventoriesAreAddedWithinTheCertificatesShares) {
    const LONG key = stored(smith, "S-100", 10, primary, upper);
    Dialog p = chosen("Smith");
    Dialog i = opened(p);
    EXPECT_EQ(i.text(I::kHolder), "Smith, John Quincy");
    EXPECT_EQ(i.text(I::kName), "S-100");
    EXPECT_EQ(i.text(I::kShares), "10.00");
    EXPECT_EQ(i.text(I::kAvailable), "10.00");
    EXPECT_EQ(i.items(I::kSourceType), (Items{"River Primary"}));  // the certificate's water only
    EXPECT_EQ(i.items(I::kCategory), (Items{"Upper"}));
    EXPECT_EQ(i.selected(I::kSourceType), "River Primary");
    EXPECT_EQ(i.rows(I::kList), Rows{});

    // 4 is within the 10 free shares, so Add opens; Save and Delete wait for a selected row.
    i.type(I::kRowShares, "4");
    EXPECT_EQ(editing(i), (Buttons{true, false, false}));
    i.click(I::kAdd);
    // Read in hundredths: 4 shares are 400, and 4 times the allocation of 2 gives 8 acre-feet,
    // 800. The final 1 marks the attachment as valid.
    EXPECT_EQ(attachments(), (Rows{{s(key), s(smith), s(riverPrimary), "400", "800", "Cert", s(upper), "1"}}));
    // Adding also records the allocation the holding started with, in a table of its own, which
    // the delete test expects to be emptied along with the holding.
    EXPECT_EQ(db().scalarDouble("select a.shareAllocation from watertypeuseroriginal a, watercertificateinventory b "
                                "where a.watertypeuserID = b.watertypeuserID"),
              2.0);
    EXPECT_EQ(i.rows(I::kList), (Rows{{"01/07/2026", "S-100", "River", "Primary", "Upper", "4.00", "8.00", ""}}));
    // The new row is selected straight away, which is why the buttons turn from Add to Save and
    // Delete just below.
    EXPECT_EQ(i.selectedIndex(I::kList), 0);
    EXPECT_EQ(i.text(I::kRowShares), "4.00");
    EXPECT_EQ(i.text(I::kAvailable), "6.00");
    EXPECT_EQ(editing(i), (Buttons{false, true, true}));
    // A successful write pauses once for 1500; the failure tests use the absence of this pause to
    // show that no success was signalled.
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500}));

    // Reset drops the selection, so the next amounts are judged as a new inventory against the 6
    // shares left, not as a change of the existing 4.
    i.click(I::kReset);
    i.type(I::kRowShares, "7");
    EXPECT_EQ(editing(i), (Buttons{false, false, false}));  // more than the 6 left
    i.type(I::kRowShares, "six");
    EXPECT_EQ(editing(i), (Buttons{false, false, false}));

    // With the row selected its own 4 shares count as free again: 6 + 4 - 11 gives -1.00. Save
    // closes, but Delete does not depend on the typed amount.
    i.selectAt(I::kList, 0);
    i.type(I::kRowShares, "11");
    EXPECT_EQ(i.text(I::kAvailable), "-1.00");
    EXPECT_EQ(editing(i), (Buttons{false, false, true}));
    // Another workstation takes 5 shares meanwhile: the dialog still counts 6 free, the row may grow to 10.
    exec("insert into watercertificateinventory (watercertificateID, watertypeuserID, bValid) values (" + s(key) +
         ", " + s(holding(smith, riverPrimary, 5, upper)) + ", 1)");
    // Taken after the other workstation's row is in, so the later comparison shows that the
    // refused save changed neither attachment.
    const Rows before = attachments();
    // By the dialog's count 10 - 6 leaves 4, so Save stays enabled. In the database the other 5
    // shares are also taken, and 6 + 5 = 11 exceeds 10.
    i.type(I::kRowShares, "6");
    EXPECT_EQ(editing(i), (Buttons{false, true, true}));
    plat::ui::setAppName("Vantorel");  // the refusal is captioned with the application's name
    // Save has to count the attached shares afresh in the database; trusting the figure on screen
    // would let the certificate be overdrawn.
    i.click(I::kSave);
    EXPECT_EQ(shown(desk.boxes()), (Shown{{"Vantorel", "Please re-adjust Shares. Total shares have been exceeded."}}));
    // The box must belong to this dialog rather than to the page behind it.
    EXPECT_EQ(desk.boxes()[0].owner, i.hwnd());
    EXPECT_EQ(attachments(), before);
    desk.clearBoxes();

    // Two added in a row keep their own keys: the one selected is the one just added.
    exec(
        "delete from watercertificateinventory where watertypeuserID <> (select min(watertypeuserID) from "
        "WaterTypeUser)");
    // Only the first inventory of 4 is still attached, so the free shares run 10 - 4 = 6, then 4
    // after this add and 2.5 after the next.
    addInventory(i, "2");
    EXPECT_EQ(i.text(I::kRowShares), "2.00");
    addInventory(i, "1.5");
    EXPECT_EQ(i.rows(I::kList).size(), 3u);
    // The row is found through the selection and not by a fixed position, because the point is
    // that the selected row is the 1.5 just added, wherever the list puts it.
    EXPECT_EQ(i.rows(I::kList)[static_cast<size_t>(i.selectedIndex(I::kList))][5], "1.50");
    EXPECT_EQ(i.text(I::kRowShares), "1.50");
    EXPECT_EQ(i.text(I::kAvailable), "2.50");
    const Rows made = attachments();
    // Stops the test here if a row is missing, since the next check indexes three rows.
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ((Rows{made[0], made[1], made[2]}),
              (Rows{{s(key), s(smith), s(riverPrimary), "400", "800", "Cert", s(upper), "1"},
                    {s(key), s(smith), s(riverPrimary), "200", "400", "Cert", s(upper), "1"},
                    {s(key), s(smith), s(riverPrimary), "150", "300", "Cert", s(upper), "1"}}));
    EXPECT_TRUE(desk.boxes().empty());
}

// An order on a holding fixes its source, type and category but not its number of shares. The test
// tries each forbidden change in turn, then a permitted one on the same inventory.
TEST_P(InventoryDialog, TheWaterOfAnInventoryInUseStaysWhileItsSharesChange) {
    // A certificate of the river, any type and category: both source types and categories are offered.
    const LONG key = stored(smith, "S-200", 10, -1, -1);
    Dialog p = chosen("Smith");
    Dialog i = opened(p);
    // The entries come from the certificate's river; "<<None>>" is offered because the certificate
    // names no category, unlike the single "Upper" of the first test.
    EXPECT_EQ(i.items(I::kSourceType), (Items{"River Primary", "River Secondary"}));
    EXPECT_EQ(i.items(I::kCategory), (Items{"<<None>>", "Lower", "Upper"}));
    i.choose(I::kSourceType, "River Primary");
    i.choose(I::kCategory, "Upper");
    i.type(I::kRowShares, "3");
    i.click(I::kAdd);
    ASSERT_EQ(attachments().size(), 1u);
    // The dialog created the holding, so its key has to be read back before an order can be placed
    // on it.
    const LONG held = id("select watertypeuserID from watercertificateinventory");
    orderOn(held, 1.5);

    // Each case changes one combo only, so a refusal can be traced to that field alone.
    struct Change {
        const char* what;
        int combo;
        const char* entry;
    } changes[] = {{"source type", I::kSourceType, "River Secondary"}, {"category", I::kCategory, "Lower"}};
    for (const Change& c : changes) {
        // Boxes pile up on the desk, so they are cleared on every pass to leave just the warning
        // of this case.
        desk.clearBoxes();
        // Choosing the row again loads the stored values, so the second case does not start from
        // leftovers of the first.
        i.selectAt(I::kList, 0);
        i.choose(c.combo, c.entry);
        i.click(I::kSave);
        EXPECT_EQ(shown(desk.boxes()),
                  (Shown{{"WARNING : Changing Source/Type/Category",
                          "You are requesting a change in the combination of\nSource, and/or Type, and/or Category, "
                          "for this inventory.\n\nThe following exist for this inventory :\n\n\tOrders : "
                          "1.500000\n\tLeasor : 0.000000\n\tTransfers : 0.000000\n\nThis Source and Category cannot "
                          "be changed\nwhile the above items exist.\n"}}))
            << c.what;
        EXPECT_EQ(attachments(), (Rows{{s(key), s(smith), s(riverPrimary), "300", "600", "Cert", s(upper), "1"}}))
            << c.what;
        // After the refusal the combos show the stored water again; otherwise the next save, meant
        // to change shares only, would carry the refused choice along.
        EXPECT_EQ(i.selected(I::kSourceType), "River Primary") << c.what;
        EXPECT_EQ(i.selected(I::kCategory), "Upper") << c.what;
    }

    desk.clearBoxes();
    // The add above already paused once; clearing it lets the last line count the pause of this
    // save alone.
    desk.clearSleeps();
    // 4 shares at an allocation of 2 give 8 acre-feet, less the 1.5 ordered leaves 6.5, hence 650
    // below. The shares themselves are not reduced by the order.
    i.type(I::kRowShares, "4");
    i.click(I::kSave);
    EXPECT_TRUE(desk.boxes().empty());
    // The holding's inventory is what its shares give less what was ordered.
    EXPECT_EQ(attachments(), (Rows{{s(key), s(smith), s(riverPrimary), "400", "650", "Cert", s(upper), "1"}}));
    // The history keeps the shares as they were before the save, 3, not the new 4.
    EXPECT_EQ(db().scalarDouble("select waterShares from watertypeuserhist"), 3.0);
    EXPECT_EQ(i.rows(I::kList)[0][5], "4.00");
    EXPECT_EQ(i.text(I::kAvailable), "6.00");
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500}));
}

// Each holding below differs from the certificate in one respect, so one that wrongly appears in
// the list points to the condition that failed.
TEST_P(InventoryDialog, TheHoldersFreeHoldingsAreImported) {
    const LONG key = stored(smith, "S-300", 10, primary, upper);
    // 3 and 8 each fit a certificate of 10 on their own, but not together; that makes the second
    // attach the one to be refused.
    const LONG small = holding(smith, riverPrimary, 3, upper);
    holding(smith, riverPrimary, 8, upper);
    holding(smith, riverPrimary, 1, lower);    // another category
    holding(smith, riverSecondary, 1, upper);  // another type
    holding(jones, riverPrimary, 1, upper);    // another holder
    // Matches the certificate in everything but is attached to another one. That attachment is
    // marked 2, not valid, and still keeps the holding from being free.
    const LONG elsewhere = holding(smith, riverPrimary, 2, upper);
    exec("insert into watercertificateinventory (watercertificateID, watertypeuserID, bValid) values (" +
         s(stored(smith, "S-301", 5, primary, upper)) + ", " + s(elsewhere) + ", 2)");
    Dialog p = chosen("Smith");
    Dialog i = opened(p);

    // Set inside the handler and asserted afterwards: if the dialog never opened, the checks in
    // the handler would be skipped without a failure.
    bool ran = false;
    // The handler is registered before Import is clicked because the dialog is modal: the click
    // does not return until the handler has worked it and pressed Done.
    desk.onModal(S::kTemplate, [&](Dialog& d) {
        ran = true;
        EXPECT_EQ(d.rows(kHoldings),
                  (Rows{{"River Primary UP", "3.00", "6.00", "2.00"}, {"River Primary UP", "8.00", "16.00", "2.00"}}));
        // An attached holding leaves the list at once, so index 0 means the 8-share holding the
        // second time.
        d.selectAt(kHoldings, 0).click(S::kAttach);
        EXPECT_EQ(d.rows(kHoldings), (Rows{{"River Primary UP", "8.00", "16.00", "2.00"}}));
        plat::ui::setAppName("Vantorel");
        d.selectAt(kHoldings, 0).click(S::kAttach);  // 3 + 8 is more than 10
        EXPECT_EQ(shown(desk.boxes()),
                  (Shown{{"Vantorel", "Please re-adjust Shares. Total shares have been exceeded."}}));
        EXPECT_EQ(desk.boxes()[0].owner, d.hwnd());
        // The refused holding stays listed, still free for another certificate.
        EXPECT_EQ(d.rows(kHoldings).size(), 1u);
        d.click(S::kDone);
    });
    i.click(I::kImport);
    ASSERT_TRUE(ran);
    // Only the 3-share holding is attached, under its existing key: import links the holding and
    // does not copy it.
    EXPECT_EQ(
        db().rows("select watertypeuserID, bValid from watercertificateinventory where watercertificateID = " + s(key)),
        (Rows{{s(small), "1"}}));
    EXPECT_EQ(i.rows(I::kList).size(), 1u);
    // The dialog has counted the import without being reopened: 10 - 3 = 7.
    EXPECT_EQ(i.text(I::kAvailable), "7.00");
}

TEST_P(InventoryDialog, OnlyAnInventoryNothingDrawsOnIsDeleted) {
    stored(smith, "S-400", 10, primary, upper);
    Dialog p = chosen("Smith");
    Dialog i = opened(p);
    addInventory(i, "4");
    addInventory(i, "2");
    const Rows made = attachments();
    // The lowest key is the first inventory made, the one of 4 shares; the test takes it to be row
    // 0 of the list.
    const LONG used = id("select min(watertypeuserID) from watercertificateinventory");
    orderOn(used, 1);
    // Drops the pauses of the two adds, so the single one expected at the end belongs to the
    // successful delete and the refused one is shown to have none.
    desk.clearSleeps();

    i.selectAt(I::kList, 0);
    i.click(I::kDelete);
    // The message names the tables that still draw on the holding; here an order is the only one.
    EXPECT_EQ(shown(desk.boxes()),
              (Shown{{"User's Water Exists in other tables",
                      "\n* Water Order\n\nYou MUST delete the User's Water from the above listed tables first."}}));
    EXPECT_EQ(attachments(), made);
    EXPECT_EQ(i.rows(I::kList).size(), 2u);

    i.selectAt(I::kList, 1);
    i.click(I::kDelete);
    // Deleting takes three rows together: the attachment, the holding and its original allocation.
    // The three checks would reveal any of them left behind.
    EXPECT_EQ(db().rows("select watertypeuserID from watercertificateinventory"), (Rows{{s(used)}}));
    EXPECT_EQ(db().rows("select watertypeuserID from WaterTypeUser"), (Rows{{s(used)}}));
    EXPECT_EQ(db().rows("select watertypeuserID from watertypeuseroriginal"), (Rows{{s(used)}}));
    EXPECT_EQ(i.rows(I::kList).size(), 1u);
    // Only the 2 shares of the deleted row came back: 10 less the 4 still in use.
    EXPECT_EQ(i.text(I::kAvailable), "6.00");
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500}));
}

TEST_P(InventoryDialog, ADeactivatedCertificatesInventoriesAreListedAndCanGo) {
    stored(smith, "S-500", 10, primary, upper);
    Dialog p = chosen("Smith");
    Dialog i = opened(p);
    addInventory(i, "4");
    i.click(I::kDone);
    EXPECT_FALSE(i.shown());

    // Deactivating happens on the page, not in the dialog; the save passes it on to the
    // attachments by marking them 2.
    p.setChecked(P::kActive, false);
    p.click(P::kSave);
    ASSERT_EQ(db().scalarLong("select bValid from watercertificateinventory"), 2);
    EXPECT_FALSE(p.enabled(P::kDelete));  // its shares are still in use
    i = opened(p);
    // The dialog still lists the attachment, with "Not valid" in the last column, and its 4 shares
    // still count as used, so 6 of 10 are free.
    EXPECT_EQ(i.rows(I::kList),
              (Rows{{"01/07/2026", "S-500", "River", "Primary", "Upper", "4.00", "8.00", "Not valid"}}));
    EXPECT_EQ(i.text(I::kAvailable), "6.00");
    i.selectAt(I::kList, 0);
    // Deleting remains possible on an inactive certificate, and it is the way to free the shares
    // that block deleting the certificate itself.
    i.click(I::kDelete);
    EXPECT_EQ(db().count("watercertificateinventory"), 0);
    EXPECT_EQ(i.text(I::kAvailable), "10.00");
    i.click(I::kDone);  // the page shows the certificate again: none of its shares used
    p.click(P::kDelete);
    EXPECT_EQ(db().count("watercertificate"), 0);
}

// Dropping a table makes one write of several fail, which shows whether the others are undone. The
// first inventory is added while everything still works, so there is something that must survive.
TEST_P(InventoryDialog, AFailedAddOrSaveIsToldAndRefreshesNothing) {
    const LONG key = stored(smith, "S-700", 10, primary, upper);
    Dialog p = chosen("Smith");
    Dialog i = opened(p);
    addInventory(i, "4");
    desk.clearSleeps();

    // A holding's original allocation that cannot be written fails the whole inventory.
    exec("drop table watertypeuseroriginal");
    addInventory(i, "2");
    EXPECT_EQ(shown(desk.boxes()),
              (Shown{{"Inventory Management", "The inventory could not be added; nothing was written."}}));
    // Still 1 and 1: neither a holding nor an attachment remains from the add that failed on the
    // third table.
    EXPECT_EQ(db().count("WaterTypeUser"), 1);
    EXPECT_EQ(db().count("watercertificateinventory"), 1);
    EXPECT_EQ(i.rows(I::kList).size(), 1u);
    // Nothing is selected because the Reset in addInventory cleared the selection and the failed
    // add did not choose a row.
    EXPECT_EQ(i.selectedIndex(I::kList), -1);
    EXPECT_TRUE(desk.sleeps().empty());

    // A history row that cannot be written fails the save.
    desk.clearBoxes();
    exec("drop table watertypeuserhist");
    // The row must be chosen again before the change, as the failed add left none selected and
    // Save needs one.
    i.selectAt(I::kList, 0);
    i.type(I::kRowShares, "5");
    i.click(I::kSave);
    EXPECT_EQ(shown(desk.boxes()),
              (Shown{{"Inventory Management", "The inventory could not be saved; nothing was written."}}));
    // The new 5 shares were not kept without their history row; both the table and the list still
    // say 4.
    EXPECT_EQ(attachments(), (Rows{{s(key), s(smith), s(riverPrimary), "400", "800", "Cert", s(upper), "1"}}));
    EXPECT_EQ(i.rows(I::kList)[0][5], "4.00");
    EXPECT_TRUE(desk.sleeps().empty());
}

TEST_P(InventoryDialog, AHoldingThatCannotBeReadIsNotAttached) {
    stored(smith, "S-800", 10, primary, upper);
    const LONG gone = holding(smith, riverPrimary, 3, upper);
    Dialog p = chosen("Smith");
    Dialog i = opened(p);
    // The list is filled before the handler runs, so a row deleted from inside it is still on
    // screen and can be selected.
    desk.onModal(S::kTemplate, [&](Dialog& d) {
        d.selectAt(kHoldings, 0);
        // Done after the selection, so that Attach works on a row whose holding no longer exists.
        exec("delete from WaterTypeUser where watertypeuserID = " + s(gone));  // by another workstation
        d.click(S::kAttach);
        EXPECT_EQ(shown(desk.boxes()),
                  (Shown{{"Select User Inventory", "The holding could not be read; it was not attached."}}));
        d.click(S::kDone);
    });
    i.click(I::kImport);
    EXPECT_EQ(db().count("watercertificateinventory"), 0);
    EXPECT_EQ(i.rows(I::kList), Rows{});
}

// Repeats the setup of the editing fixture with the program in read-only mode; the seed rows still
// go in, since they are written directly to the database.
class ReadOnlyInventoryDialog : public InventoryDialog {
protected:
    void SetUp() override {
        // Set before the base SetUp, which prepares the program the pages are opened in; set
        // later, it could come too late to be seen.
        readOnly_ = true;
        InventoryDialog::SetUp();
    }
};

TEST_P(ReadOnlyInventoryDialog, OnlyLookingButtonsAreShown) {
    stored(smith, "S-600", 10, primary, upper);
    Dialog p = chosen("Smith");
    Dialog i = opened(p);
    // Import is hidden along with the editing buttons, because it too attaches holdings.
    for (int id : {I::kAdd, I::kSave, I::kDelete, I::kImport}) EXPECT_FALSE(i.visible(id)) << id;
    for (int id : {I::kUserStats, I::kReset, I::kDone}) EXPECT_TRUE(i.visible(id)) << id;
    // A visible button must also work: the statistics open for the holder of the certificate.
    i.click(I::kUserStats);
    EXPECT_TRUE(desk.find("Stats for : Smith, John Quincy").shown());
}

// A parameterized suite runs only once it is instantiated, and the instantiation of a base fixture
// does not cover a derived one, so each has its own line.
KESTRANE_ON_EACH_DATABASE(InventoryDialog);
KESTRANE_ON_EACH_DATABASE(ReadOnlyInventoryDialog);

}  // namespace
