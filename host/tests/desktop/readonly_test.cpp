// Read-only mode (-RO1) on the desktop: the editing buttons of the pages and
// of the dialogs they open are hidden, and Enter in a filled page or dialog
// presses none of them, so nothing is stored.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dbconnection.h"
#include "platform/paths.h"
#include "quillard/quillardreport.h"
#include "quillard/remotedialogs.h"
#include "support/hostscreen.h"

using hosttest::execute;
using hosttest::HostOnScreen;

namespace {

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
    hosttest::makeProgramDatabase();
    HostOnScreen host(host::libraryBooks(), {"-RO1"});
    execute("insert into state (name, abbrv) values ('Utah', 'UT')");
    execute("insert into city (name, stateID) select 'Moab', stateID from state");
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

namespace {

// A dialog opened in read-only mode, its editing buttons, and what it would
// change: each button is hidden, a click where it lies and Enter in the
// dialog change nothing.
struct ReadOnlyDialog {
    const char* name;
    // Opens the dialog, filled so that its default button would store; the dialog.
    std::function<HWND(HostOnScreen&)> open;
    std::vector<int> editing;
    int field;  // where Enter is pressed
    // What a press of an editing button would change.
    std::function<std::string()> state;
};

HWND scheduleOfSmith(HostOnScreen& host) {
    {
        const auto db = hosttest::programDatabase();
        quillardtest::District d(db, quillardtest::District::kEmpty);
        hosttest::addSmith(d);
        d.schedule(-1, 1, 1, -1, "2004-01-01 06:00:00", "2004-01-01 07:00:00");
    }
    host.clickTab("Order");
    host.lookUp(host.control(1020), "Smith", "Smith, Ann");
    host.screen.click(host.control(1269));  // Schedule(s)
    HWND dialog = FindWindow(nullptr, "Schedule Management");
    if (!dialog) return nullptr;
    host.screen.click(GetDlgItem(dialog, 2));  // Reset: the user's sources and schedules
    host.pick(GetDlgItem(dialog, 1281), "North Canal Irrigation");
    host.clickEntry(GetDlgItem(dialog, 1271), 0);  // the schedule: Save and Delete would take it
    return dialog;
}

HWND remoteManagement(HostOnScreen& host) {
    host.chooseMenu("Books", "Reports");
    auto* hosted = dynamic_cast<host::BookOf<quillardReport>*>(host.frame->current());
    if (!hosted) return nullptr;
    hosted->book()->remoteCreate(host.frame);
    host.screen.settle();
    HWND dialog = FindWindow(nullptr, "Remote File Management");
    if (dialog) host.screen.type(GetDlgItem(dialog, remoteCreate::kName), "orders");  // a name to save under
    return dialog;
}

std::string remoteDefinitions() {
    std::string names;
    const std::filesystem::path folder = plat::paths::toLinux("C:\\kestrane\\Remote");
    if (std::filesystem::exists(folder))
        for (const auto& f : std::filesystem::directory_iterator(folder)) names += f.path().filename().string() + " ";
    return names;
}

}  // namespace

TEST(ReadOnlyOnScreen, EveryDialogAPageOpensHidesItsEditingButtonsAndEnterPressesNone) {
    const ReadOnlyDialog dialogs[] = {
        {"Schedule Management",
         scheduleOfSmith,
         {1, 1029, 1028},
         1270,
         [] { return hosttest::firstCell("select count(*) || ' ' || min(strt_time) from Schedule"); }},
        {"Remote File Management",
         remoteManagement,
         {remoteCreate::kImport, remoteCreate::kSave, remoteCreate::kDelete},
         remoteCreate::kName,
         remoteDefinitions},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        hosttest::makeProgramDatabase();
        HostOnScreen host(host::libraryBooks(), {"-RO1"});
        HWND dialog = d.open(host);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(host.screen.shown(dialog));
        const std::string before = d.state();
        for (int id : d.editing) {
            HWND button = GetDlgItem(dialog, id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_FALSE(host.screen.shown(button)) << id;
            // A click where the button lies reaches the dialog beneath it.
            RECT r{};
            GetWindowRect(button, &r);
            POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ScreenToClient(dialog, &at);
            host.screen.clickPoint(dialog, at);
            EXPECT_EQ(d.state(), before) << id;
        }
        if (IsWindowVisible(dialog)) {
            host.screen.click(GetDlgItem(dialog, d.field));
            host.screen.key(Qt::Key_Return);
        }
        EXPECT_EQ(d.state(), before);
        EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    }
}
