// The "Types" page of the data book on the desktop: a water type chosen in
// its list with the mouse, a new share allocation typed with real keys, Save
// clicked and the question answered Yes; the holding of the type is converted.
#include <gtest/gtest.h>

#include <QListWidget>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace {

void exec(plat::db::Statement& st, const char* sql) { ASSERT_TRUE(st.execute(sql)) << sql; }

double number(const char* sql) {
    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    EXPECT_TRUE(st.execute(sql)) << sql;
    std::string text;
    if (!st.fetch() || !st.text(1, text)) return -1.0;
    return std::stod(text);
}

}  // namespace

TEST(TypesPageOnScreen, AnAllocationChangedAndAnsweredYesConvertsTheHoldings) {
    HostOnScreen host;
    {
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        exec(st, "insert into users (nameL, nameF) values ('Dale', 'Ann')");
        exec(st, "insert into WaterSource (name) values ('North')");
        exec(st, "insert into WaterType (name, shareAllocation) values ('Irrigation', 0.8)");
        exec(st, "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 0.8)");
        exec(st,
             "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) values (1, 1, 50, 40)");
    }
    host.clickTab("Types");
    auto* list = host.screen.widgetAs<QListWidget>(host.control(1045));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    host.screen.clickAt(list->viewport(), list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(host.screen.text(host.control(1115)), "0.80");

    // The shown allocation is cleared with keys, then the new one typed.
    host.screen.type(host.control(1115), "");
    host.screen.key(Qt::Key_End);
    for (int i = 0; i < 4; ++i) host.screen.key(Qt::Key_Backspace);
    ASSERT_EQ(host.screen.text(host.control(1115)), "");
    host.screen.type(host.control(1115), "1.0");
    ASSERT_EQ(host.screen.text(host.control(1115)), "1.0");
    const desktoptest::ShownBox asked = host.screen.answerBox("Yes", [&] { host.screen.click(host.control(1029)); });
    EXPECT_EQ(asked.title, "Warning : Share Allocation change");

    EXPECT_DOUBLE_EQ(number("select shareAllocation from WaterType"), 1.0);
    EXPECT_DOUBLE_EQ(number("select waterAcreFt from WaterTypeUser"), 50.0);
    EXPECT_DOUBLE_EQ(number("select count(*) from watertypeuserhist"), 1.0);
    host.screen.grab(*host.frame, "types.png");
}
