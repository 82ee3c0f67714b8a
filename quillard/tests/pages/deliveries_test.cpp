// The "Sources/Types" page's deliveries as a clerk books them: a source or a
// source type chosen, its deliveries listed with their total, a delivery
// added, changed and deleted, each change in the log; what the page refuses.
#include "allocationdata.h"
#include "bookpagewatersourcetype.h"
#include "pagetest.h"

using namespace quillardtest;

namespace {

using Shown = std::vector<std::pair<std::string, std::string>>;

constexpr int kCalendar = 0;  // the page's month calendar has no id of its own
constexpr int kDeliverySource = 1070, kVolume = 1239, kDescription = 1246, kDeliveries = 1245, kTotal = 1247;
constexpr int kDeliveryAdd = 1025, kDeliverySave = 1031, kDeliveryDelete = 1030, kDeliveryReset = 3;
constexpr const char* kSeparator = "---------- Source & Types ----------";

// The order is add, save, delete. With an entry chosen the page shows {true, false, false}, and
// with a delivery in hand {false, true, true}.
Buttons deliveryButtons(const Dialog& page) {
    return {page.enabled(kDeliveryAdd), page.enabled(kDeliverySave), page.enabled(kDeliveryDelete)};
}
constexpr Buttons kNoneEnabled{false, false, false};

// The log between a section's start and end lines (which differ), or
// "<no section>".
std::string logSection(const std::string& log, const std::string& start, const std::string& end) {
    // The line end is part of the text searched for, so the section's content begins right after
    // it, at the first logged line.
    const std::string first = start + " - START LOGGING\r\n";
    // The log keeps growing during a test, so the search runs from the back and finds the latest
    // section of that name.
    const size_t from = log.rfind(first);
    if (from == std::string::npos) return "<no section>";
    // Searching from the start line on keeps the end line of an earlier section from being taken.
    const size_t to = log.find(end + " - END LOGGING", from);
    if (to == std::string::npos) return "<no section>";
    return log.substr(from + first.size(), to - from - first.size());
}

// The fixture sets up two sources and two types, joined as North with Irrigation, North with Stock
// and South with Irrigation. South without Stock lets a test add that pair itself.
class DeliveriesPage : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        if (IsSkipped()) return;
        north = data.source("North");
        south = data.source("South");
        irrigation = data.type("Irrigation", 0.8);
        stock = data.type("Stock", 0.5);
        northIrrigation = data.sourceType(north, irrigation, 0.8);
        data.sourceType(north, stock, 0.5);
        data.sourceType(south, irrigation, 0.8);
    }
    // A type of -1 books the delivery on the source as a whole. The volume goes into the statement
    // as a bare number and the description between quotes, so it must not contain an apostrophe.
    // The changed time decides the order among deliveries of the same date.
    void delivery(LONG source, LONG type, const std::string& volume, const std::string& day, const std::string& comment,
                  const std::string& changed = "2026-01-01 08:00:00") {
        exec("insert into Volumes (watersourceID, watertypeID, volume, volume_dt, comment, updt_dt) values (" +
             std::to_string(source) + ", " + std::to_string(type) + ", " + volume + ", '" + day + " 00:00:00', '" +
             comment + "', '" + changed + "')");
    }
    // Ordered by volumeID, a delivery keeps its place in the result even when its date is changed,
    // so the first row stays the one added first.
    Rows stored() {
        return db().rows(
            "select watersourceID, watertypeID, volume, volume_dt, comment from Volumes order by volumeID");
    }

    AllocationData data{db()};
    LONG north = 0, south = 0, irrigation = 0, stock = 0, northIrrigation = 0;
};

}  // namespace

TEST_P(DeliveriesPage, EachEntryListsOnlyItsOwnDeliveriesWithTheirTotal) {
    // The rows go in out of order on purpose. "Second" and "First" share 2 January, and "First" is
    // inserted later but was changed earlier, on the 3rd against the 6th, so it has to lead.
    delivery(north, -1, "100", "2026-01-05", "Spring run", "2026-01-05 10:00:00");
    delivery(north, -1, "50", "2026-01-02", "Second", "2026-01-06 10:00:00");
    delivery(north, -1, "25", "2026-01-02", "First", "2026-01-03 10:00:00");
    delivery(north, irrigation, "30", "2026-01-04", "Ditch");
    delivery(north, stock, "20", "2026-01-04", "Pond");
    delivery(south, -1, "7", "2026-01-04", "South run");
    Dialog page = this->page("Sources/Types");
    EXPECT_EQ(page.items(kDeliverySource),
              (Items{"North", "South", kSeparator, "North  Irrigation", "North  Stock", "South  Irrigation"}));
    EXPECT_EQ(deliveryButtons(page), kNoneEnabled);

    // The whole source: its own deliveries by date, the same date in the
    // order they were last changed; none of its source types'.
    page.choose(kDeliverySource, "North");
    EXPECT_EQ(page.items(kDeliveries),
              (Items{"01/02/26 First 25.00", "01/02/26 Second 50.00", "01/05/26 Spring run 100.00"}));
    // 25 + 50 + 100 = 175. The 30 of North's irrigation and the 20 of its stock are not part of
    // it.
    EXPECT_EQ(page.text(kTotal), "175.00");
    EXPECT_EQ(deliveryButtons(page), (Buttons{true, false, false}));
    EXPECT_EQ(page.defaultButton(), kDeliveryAdd);

    page.choose(kDeliverySource, "North  Irrigation");
    EXPECT_EQ(page.items(kDeliveries), (Items{"01/04/26 Ditch 30.00"}));
    EXPECT_EQ(page.text(kTotal), "30.00");
    page.choose(kDeliverySource, "South  Irrigation");
    // South has a delivery of 7, but on the source as a whole, so its source type lists nothing.
    EXPECT_EQ(page.items(kDeliveries), Items{});
    EXPECT_EQ(page.text(kTotal), "0.00");

    // A delivery chosen, then the separator: the right half is cleared.
    page.choose(kDeliverySource, "North").select(kDeliveries, "01/05/26 Spring run 100.00");
    EXPECT_EQ(page.text(kVolume), "100.00");
    EXPECT_EQ(page.text(kDescription), "Spring run");
    EXPECT_EQ(deliveryButtons(page), (Buttons{false, true, true}));
    page.choose(kDeliverySource, kSeparator);
    EXPECT_EQ(page.items(kDeliveries), Items{});
    // Cleared fields read "0.0", while the total of an entry without deliveries reads "0.00".
    EXPECT_EQ(page.text(kTotal), "0.0");
    EXPECT_EQ(page.text(kVolume), "0.0");
    EXPECT_EQ(page.text(kDescription), "");
    EXPECT_EQ(deliveryButtons(page), kNoneEnabled);
}

TEST_P(DeliveriesPage, ADeliveryIsAddedChangedAndDeletedAndEachChangeIsLogged) {
    Dialog page = this->page("Sources/Types");
    page.choose(kDeliverySource, "North  Stock");
    // Only this add picks a date. The two that follow are stored on 7 January, so the calendar
    // doesn't stay on the picked day after an add.
    page.type(kVolume, "40").type(kDescription, "Spring run").pickDate(kCalendar, 2026, 1, 3).click(kDeliveryAdd);
    page.type(kVolume, "-5.5").type(kDescription, "Leak").click(kDeliveryAdd);
    // The next two deliveries share a date and are listed by when they were changed. Without
    // moving the clock both could carry the same time and their order would be open.
    desk.advance(1000);  // one delivery changed after the other
    // A volume of 0 is accepted, as a negative one was just before. Neither may be taken for an
    // empty field.
    page.type(kVolume, "0").type(kDescription, "Gauge check").click(kDeliveryAdd);
    EXPECT_TRUE(desk.boxes().empty());
    const std::string n = std::to_string(north), s = std::to_string(stock);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], n);
    EXPECT_EQ(rows[0][1], s);
    // Only the first 19 characters are compared, as the databases can differ in what they print
    // after the seconds.
    EXPECT_EQ(rows[0][3].substr(0, 19), "2026-01-03 00:00:00");
    EXPECT_EQ(rows[0][4], "Spring run");
    // The volumes are compared as numbers because the text of a stored number can differ between
    // databases.
    EXPECT_DOUBLE_EQ(std::stod(rows[1][2]), -5.5);
    EXPECT_DOUBLE_EQ(std::stod(rows[2][2]), 0.0);
    EXPECT_EQ(page.items(kDeliveries),
              (Items{"01/03/26 Spring run 40.00", "01/07/26 Leak -5.50", "01/07/26 Gauge check 0.00"}));
    // 40 - 5.5 + 0 = 34.50, so the negative delivery lowers the total.
    EXPECT_EQ(page.text(kTotal), "34.50");
    const std::string added = logSection(bookLogText(), "PROCESS SOURCE DELIVERY ADD", "PROCESS SOURCE DELIVERY ADD");
    // The section found is that of the last add. The log has the volume as typed, "0", where the
    // list shows 0.00.
    EXPECT_NE(added.find("01/07/26 00:00:00  North  Stock  0  Gauge check\r\n"), std::string::npos) << added;
    // The whole source has none of them.
    page.choose(kDeliverySource, "North");
    EXPECT_EQ(page.items(kDeliveries), Items{});

    // Changed: date, volume and description; source and type stay.
    page.choose(kDeliverySource, "North  Stock").select(kDeliveries, "01/03/26 Spring run 40.00");
    EXPECT_EQ(page.date(kCalendar).wDay, 3);
    page.type(kVolume, "42.5").type(kDescription, "Spring flow").pickDate(kCalendar, 2026, 1, 4).click(kDeliverySave);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(page.items(kDeliveries),
              (Items{"01/04/26 Spring flow 42.50", "01/07/26 Leak -5.50", "01/07/26 Gauge check 0.00"}));
    // 42.5 - 5.5 + 0 = 37.00.
    EXPECT_EQ(page.text(kTotal), "37.00");
    EXPECT_EQ(stored()[0][0], n);
    EXPECT_EQ(stored()[0][1], s);
    // The end line of a save doesn't contain the word SAVE. The trailing blank is needed, since
    // the log has two blanks in a row before the dash.
    const std::string saved = logSection(bookLogText(), "PROCESS SOURCE DELIVERY SAVE", "PROCESS SOURCE DELIVERY ");
    // The old values are logged as the list shows them, with a short date and two decimals; the
    // new ones carry the time and the volume as typed.
    EXPECT_NE(saved.find(" From : 01/03/26  North Stock  40.00  Spring run\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find(" To : 01/04/26 00:00:00  North Stock  42.5  Spring flow\r\n"), std::string::npos) << saved;

    // Deleted without a question.
    page.select(kDeliveries, "01/07/26 Leak -5.50").click(kDeliveryDelete);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(page.items(kDeliveries), (Items{"01/04/26 Spring flow 42.50", "01/07/26 Gauge check 0.00"}));
    EXPECT_EQ(page.text(kTotal), "42.50");
    EXPECT_EQ(db().count("Volumes"), 2);
    const std::string deleted =
        logSection(bookLogText(), "PROCESS SOURCE DELIVERY DELETE", "PROCESS SOURCE DELIVERY  DELETE");
    // The deleted delivery is logged in the list's form, so the entry can be matched with what was
    // on the screen.
    EXPECT_NE(deleted.find("01/07/26  North Stock  -5.50  Leak\r\n"), std::string::npos) << deleted;
    EXPECT_EQ(deliveryButtons(page), (Buttons{true, false, false}));
}

TEST_P(DeliveriesPage, AVolumeListsRoundedDownShowsRoundedAndSavedAsShownKeepsItsDigits) {
    // 10.006 separates the ways of showing a number: cut to two decimals it gives 10.00, rounded
    // it gives 10.01. The second delivery makes the same difference visible in the total.
    delivery(south, -1, "10.006", "2026-01-02", "Gauge");
    delivery(south, -1, "10.006", "2026-01-03", "Gauge");
    Dialog page = this->page("Sources/Types");
    page.choose(kDeliverySource, "South");
    EXPECT_EQ(page.items(kDeliveries), (Items{"01/02/26 Gauge 10.00", "01/03/26 Gauge 10.00"}));
    // 10.006 + 10.006 = 20.012, shown as 20.01. Adding the listed figures would give 20.00, and
    // adding the rounded ones 20.02.
    EXPECT_EQ(page.text(kTotal), "20.01");  // the stored volumes added
    page.select(kDeliveries, "01/02/26 Gauge 10.00");
    EXPECT_EQ(page.text(kVolume), "10.01");
    // Only the description is changed, while the volume field still reads 10.01. Writing that back
    // would alter the volume without anyone having touched it.
    page.type(kDescription, "Gauge read").click(kDeliverySave);
    EXPECT_DOUBLE_EQ(db().scalarDouble("select volume from Volumes where comment = 'Gauge read'"), 10.006);
    // Typing the very figure that was shown counts as no change, so 10.006 stays. The 10.02 typed
    // afterwards differs from it and is stored.
    page.select(kDeliveries, "01/02/26 Gauge read 10.00").type(kVolume, "10.01").click(kDeliverySave);
    EXPECT_DOUBLE_EQ(db().scalarDouble("select volume from Volumes where comment = 'Gauge read'"), 10.006);
    page.select(kDeliveries, "01/02/26 Gauge read 10.00").type(kVolume, "10.02").click(kDeliverySave);
    EXPECT_DOUBLE_EQ(db().scalarDouble("select volume from Volumes where comment = 'Gauge read'"), 10.02);
}

TEST_P(DeliveriesPage, WhatAddAndSaveRefuseIsSaidAndNothingIsStored) {
    delivery(north, -1, "12", "2026-01-02", "Gauge");
    Dialog page = this->page("Sources/Types");
    const auto before = stored();
    struct Case {
        const char* volume;
        const char* description;
        Shown boxes;  // after the first, the command's own failure
    };
    // An empty volume or description gets a box of its own before the command's. A volume that
    // isn't a number, such as "1,5" or "1.5.2", gets only the command's.
    const Case cases[] = {
        {"", "Spring run", {{"Delivery Volume Missing", "You must enter a Delivery UoM Volume.\n\n"}}},
        {"1,5", "Spring run", {}},
        {"1.5.2", "Spring run", {}},
        {"15", "", {{"Delivery Reason Missing", "You must enter a Delivery Reason.\n\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        // The refused save of the previous round leaves its delivery in hand, and Add is disabled
        // then. Reset drops it, and the source has to be chosen again afterwards.
        page.click(kDeliveryReset).choose(kDeliverySource, "North");
        desk.clearBoxes();
        page.type(kVolume, c.volume).type(kDescription, c.description).click(kDeliveryAdd);
        Shown expected = c.boxes;
        expected.emplace_back("Add Volume Failed", "Adding the new Volume failed.");
        EXPECT_EQ(shown(desk.boxes()), expected);
        // A refused add must not clear the fields as a successful one does.
        EXPECT_EQ(page.text(kVolume), c.volume);  // what was typed stays to be mended
        EXPECT_EQ(page.text(kDescription), c.description);

        // Selecting the delivery overwrites the fields with its own values, so the bad ones are
        // typed again before the save.
        page.select(kDeliveries, "01/02/26 Gauge 12.00");
        desk.clearBoxes();
        page.type(kVolume, c.volume).type(kDescription, c.description).click(kDeliverySave);
        expected = c.boxes;
        expected.emplace_back("Save Volume Failed", "Saving the Volume failed.");
        EXPECT_EQ(shown(desk.boxes()), expected);
        // Checked after both commands, so neither a partly stored add nor a changed row goes
        // unnoticed.
        EXPECT_EQ(stored(), before);
    }
}

TEST_P(DeliveriesPage, ADescriptionTakesTwentyCharacters) {
    Dialog page = this->page("Sources/Types");
    // The text has 21 characters, so the last letter of "dam" is refused.
    page.choose(kDeliverySource, "North").type(kDescription, "Spring run at the dam");
    EXPECT_EQ(page.text(kDescription), "Spring run at the da");
}

TEST_P(DeliveriesPage, ADeliveryGoneMeanwhileIsNeitherSavedNorDeleted) {
    delivery(north, -1, "12", "2026-01-02", "Gauge");
    Dialog page = this->page("Sources/Types");
    page.choose(kDeliverySource, "North").select(kDeliveries, "01/02/26 Gauge 12.00");
    // The row vanishes while the page still has it in hand. An update that touches no row is no
    // error to a database, so the page has to notice that itself.
    exec("delete from Volumes");
    page.type(kDescription, "Gauge read").click(kDeliverySave);
    EXPECT_EQ(shown(desk.boxes()), (Shown{{"Save Volume Failed", "Saving the Volume failed."}}));
    desk.clearBoxes();
    // The failed save keeps the delivery in hand, which is why Delete can still be clicked here.
    page.click(kDeliveryDelete);
    EXPECT_EQ(shown(desk.boxes()), (Shown{{"Delete Volume Failed", "Deleting the new Volume failed."}}));
    EXPECT_EQ(db().count("Volumes"), 0);
}

TEST_P(DeliveriesPage, TheChosenEntryStaysWhenThePageIsShownAgainAndNewSourcesJoinTheList) {
    delivery(north, -1, "12", "2026-01-02", "Gauge");
    Dialog page = this->page("Sources/Types");
    page.choose(kDeliverySource, "North");
    // East sorts before North and moves it from the first to the second place. The choice
    // therefore has to be restored by entry, as the old position would now give East.
    data.source("East");
    // Going to another page and back is what makes the page fill its list again.
    this->page("Types");
    page = this->page("Sources/Types");
    EXPECT_EQ(page.selected(kDeliverySource), "North");
    EXPECT_EQ(page.items(kDeliveries), (Items{"01/02/26 Gauge 12.00"}));
    EXPECT_EQ(page.items(kDeliverySource),
              (Items{"East", "North", "South", kSeparator, "North  Irrigation", "North  Stock", "South  Irrigation"}));
    page.click(kDeliveryReset);
    EXPECT_EQ(page.selected(kDeliverySource), "");
    EXPECT_EQ(page.items(kDeliveries), Items{});
    EXPECT_EQ(deliveryButtons(page), kNoneEnabled);
}

TEST_P(DeliveriesPage, TheStatisticsOfASourceGoToTheirHiddenFields) {
    delivery(north, -1, "100", "2026-01-02", "Spring run");
    delivery(north, -1, "50", "2026-01-03", "Late run");
    // Books an order of the given amount on a new holding of the source type; the value that
    // holding() returns goes into the order's userID.
    const auto order = [&](LONG sourceType, int amount) {
        exec("insert into WaterOrder (userID, waterOrder) values (" +
             std::to_string(data.holding(1, sourceType, 10, 5)) + ", " + std::to_string(amount) + ")");
    };
    order(northIrrigation, 60);
    // South's order is there to be left out. Counted in, it would turn the 60 ordered into 67.
    order(data.sourceType(south, stock, 0.5), 7);  // another source's
    Dialog page = this->page("Sources/Types");
    auto* sourceTypes = dynamic_cast<bookpageWaterSourceType*>(book().m_pPageWaterSourceType);
    // The cast gives null if the book holds another kind of page, and the next statement calls
    // through the pointer, so the test has to stop here.
    ASSERT_NE(sourceTypes, nullptr);
    // The figures are worked out by a direct call, since they go to hidden fields.
    sourceTypes->VolumesStats(page.hwnd(), north, 0);
    // 100 + 50 = 150 delivered and 60 ordered, which leaves 150 - 60 = 90 in the third field.
    EXPECT_EQ((Items{page.text(1241), page.text(1240), page.text(1243), page.text(1242)}),
              (Items{"150.00", "60.00", "90.00", "60.00"}));
    for (int id : {1241, 1240, 1243, 1242}) EXPECT_FALSE(page.visible(id)) << id;
}

KESTRANE_ON_EACH_DATABASE(DeliveriesPage);
