// The "Cities" page of the data book on the desktop: a state picked from the
// combo box with the mouse, a city typed with real keys and added with a
// click, then found in the page's list and in the database.
#include <gtest/gtest.h>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

TEST(CitiesPageOnScreen, ACityTypedAndAddedWithRealKeysAndClicksIsListedAndStored) {
    HostOnScreen host;
    {
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        ASSERT_TRUE(st.execute("insert into state (name, abbrv) values ('Utah', 'UT')"));
        ASSERT_TRUE(st.execute("insert into state (name, abbrv) values ('Idaho', 'ID')"));
    }
    host.clickTab("Cities");
    host.pick(host.control(1010), "Utah");
    host.screen.type(host.control(1060), "O'Neill; Bend");
    host.screen.click(host.control(1024));  // Add: the page then starts over
    EXPECT_EQ(host.screen.text(host.control(1060)), "");
    host.pick(host.control(1010), "Utah");
    EXPECT_EQ(host.screen.items(host.control(1061)), QStringList{"O'Neill; Bend"});

    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    ASSERT_TRUE(st.execute("select c.name, s.name from city c, state s where c.stateID = s.stateID"));
    ASSERT_TRUE(st.fetch());
    std::string city, state;
    st.text(1, city);
    st.text(2, state);
    EXPECT_EQ(city, "O'Neill; Bend");
    EXPECT_EQ(state, "Utah");
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(*host.frame, "cities.png");
}

// Qt closes every popup as the program is left inactive (another program
// taken up, or a window manager slow to give the focus back): the state's
// list, closed so the moment it opened, is closed in the model too, and the
// click that opens it again picks as before.
TEST(CitiesPageOnScreen, AStateIsPickedThoughTheProgramWasLeftAsItsListOpened) {
    HostOnScreen host;
    hosttest::execute("insert into state (name, abbrv) values ('Utah', 'UT'), ('Idaho', 'ID')");
    host.clickTab("Cities");
    struct LeaveOnce : QObject {
        int left = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && o->inherits("QComboBoxPrivateContainer") && left++ == 0)
                QCoreApplication::postEvent(qApp, new QEvent(QEvent::ApplicationDeactivate));
            return false;
        }
    } leave;
    qApp->installEventFilter(&leave);
    host.pick(host.control(1010), "Utah");
    qApp->removeEventFilter(&leave);
    EXPECT_EQ(leave.left, 2);  // the list opened twice
    EXPECT_EQ(host.screen.text(host.control(1010)), "Utah");
    EXPECT_FALSE(SendMessage(host.control(1010), CB_GETDROPPEDSTATE, 0, 0));
}
