// Read-only mode (-RO1) on the desktop: the editing buttons are hidden, and
// Enter in a filled page presses none of them, so nothing is stored.
#include <gtest/gtest.h>

#include <QAbstractItemView>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace {

void run(const char* sql) {
    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    ASSERT_TRUE(st.execute(sql)) << sql;
}

std::vector<std::string> cities() {
    std::vector<std::string> out;
    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    EXPECT_TRUE(st.execute("select name from city order by name"));
    while (st.fetch()) {
        std::string name;
        st.text(1, name);
        out.push_back(name);
    }
    return out;
}

}  // namespace

TEST(ReadOnlyOnScreen, EnterOnAFilledCitiesPageStoresNothing) {
    HostOnScreen host(host::libraryBooks(), {"-RO1"});
    run("insert into state (name, abbrv) values ('Utah', 'UT')");
    run("insert into city (name, stateID) select 'Moab', stateID from state");
    EXPECT_EQ(host.screen.text(*host.frame), "Vantorel Client");
    host.clickTab("Cities");
    for (int id : {1024, 1028, 1029}) EXPECT_FALSE(IsWindowVisible(GetDlgItem(GetParent(host.control(1060)), id)));

    // A new city typed and Enter: Add is hidden, so nothing is added.
    host.pick(host.control(1010), "Utah");
    host.screen.type(host.control(1060), "Ogden");
    host.screen.key(Qt::Key_Return);
    EXPECT_EQ(cities(), std::vector<std::string>{"Moab"});

    // The city listed, renamed and Enter: Save is hidden, so nothing is saved.
    HWND list = host.control(1061);
    auto* shown = host.screen.widgetAs<QAbstractItemView>(list);
    ASSERT_NE(shown, nullptr);
    host.screen.clickAt(shown->viewport(), shown->visualRect(shown->model()->index(0, 0)).center());
    EXPECT_EQ(host.screen.text(host.control(1060)), "Moab");
    host.screen.type(host.control(1060), "ville");
    host.screen.key(Qt::Key_Return);
    EXPECT_EQ(cities(), std::vector<std::string>{"Moab"});
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
}
