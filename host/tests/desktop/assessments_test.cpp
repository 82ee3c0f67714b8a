// The assessment pages of the contract book on the desktop: an entity typed
// and added, two allocations spread by Auto-Calc with the mouse, then Create
// Assessments on the Company Assessments page and its list.
#include <gtest/gtest.h>

#include <QListWidget>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::execute;
using hosttest::HostOnScreen;

namespace {

std::vector<std::string> column(const char* sql) {
    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    EXPECT_TRUE(st.execute(sql)) << sql;
    std::vector<std::string> values;
    std::string value;
    while (st.fetch() && st.text(1, value)) values.push_back(value);
    return values;
}

// Clears the field with keys, then types the text.
void retype(HostOnScreen& host, int id, const QString& text) {
    const HWND field = host.control(id);
    host.screen.click(field);
    host.screen.key(Qt::Key_End);
    for (qsizetype i = host.screen.text(field).size(); i > 0; --i) host.screen.key(Qt::Key_Backspace);
    host.screen.type(field, text);
}

void clickEntry(HostOnScreen& host, int id, int row) {
    auto* list = host.screen.widgetAs<QListWidget>(host.control(id));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), row);
    host.screen.clickAt(list->viewport(), list->visualItemRect(list->item(row)).center());
}

}  // namespace

TEST(AssessmentsOnScreen, AnEntityWithTwoAllocationsThenCreateAssessments) {
    HostOnScreen host;
    // Two pairs of source type and category, holding 10 and 30 shares.
    execute("insert into WaterSource (name) values ('North'), ('South')");
    execute("insert into WaterType (name, shareAllocation) values ('Irrigation', 1), ('Stock', 1)");
    execute("insert into WaterSourceType (watersourceID, watertypeID) values (1, 1), (2, 2)");
    execute("insert into WaterShareCategory (name, abbrv) values ('Primary', 'PR'), ('Secondary', 'SE')");
    execute(
        "insert into WaterTypeUser (userID, watersourcetypeID, watersharecategoryID, waterShares) values "
        "(3, 1, 1, 10), (3, 2, 2, 30)");

    host.chooseMenu("Books", "Contracts");
    host.clickTab("Assessment Entity(s)");
    retype(host, 1036, "Canal upkeep");
    retype(host, 1037, "1000");
    const auto added = host.screen.answerBox("OK", [&] { host.screen.click(host.control(1015)); });
    EXPECT_EQ(added.title, "Assessments Out of Sync !");
    EXPECT_EQ(host.screen.items(host.control(1039)), QStringList{"Canal upkeep"});

    // Loaded, the entity takes its allocations; Auto-Calc spreads them by shares.
    clickEntry(host, 1039, 0);
    const QStringList pairs = host.screen.items(host.control(1043));
    ASSERT_EQ(pairs.size(), 2);
    host.pick(host.control(1043), pairs[0]);
    const auto saved = host.screen.answerBox("OK", [&] { host.screen.click(host.control(1045)); });
    EXPECT_EQ(saved.title, "Assessments Out of Sync !");
    host.pick(host.control(1043), pairs[1]);
    host.screen.click(host.control(1045));
    EXPECT_EQ(host.screen.items(host.control(1042)).size(), 2);
    EXPECT_EQ(column("select cast(round(taxPercent) as integer) from WaterTaxEntity order by watersourcetypeID"),
              (std::vector<std::string>{"25", "75"}));

    // The entity was made yesterday: entering the company page warns that
    // its rows are behind the allocations.
    execute("update WaterTax set updt_dt = '2020-01-01 00:00:00'");
    const auto behind = host.screen.answerBox("OK", [&] { host.clickTab("Company Assessments"); });
    EXPECT_EQ(behind.title, "Assessments Out of Sync !");
    const auto created = host.screen.answerBox("OK", [&] { host.screen.click(host.control(1)); });
    EXPECT_EQ(created.title, "Assessments Out of Sync !");
    EXPECT_EQ(column("select cast(waterShares as integer) from WaterAssessment order by watertaxentityID"),
              (std::vector<std::string>{"10", "30"}));

    const auto rows = host.screen.rows(host.control(256));
    ASSERT_EQ(rows.size(), 7u);  // the entity, two allocations, sub-total, two empty rows, totals
    EXPECT_EQ(rows[0].value(0), "Canal upkeep");
    EXPECT_EQ(rows[1].value(0), "-");
    EXPECT_EQ(rows[3].value(0), "Sub-Total.........................");
    EXPECT_EQ(rows[6].value(0), "Totals............................");
    EXPECT_EQ(rows[6].value(4), "1000.00");
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 4);  // the four notices answered above, no other
    host.screen.grab(*host.frame, "assessments.png");
}
