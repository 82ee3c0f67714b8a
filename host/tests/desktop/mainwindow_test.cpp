// kestrane40's main window on the desktop: its menus as Qt shows them, books
// opened from the Books menu with the mouse, commands reaching the book on
// view, and a picture of the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "fakebook.h"
#include "platform/dbconnection.h"
#include "testsupport/printers.h"
#include "support/hostscreen.h"

using hosttest::calls;
using hosttest::HostOnScreen;

TEST(MainWindowOnScreen, OpensBooksFromTheMenuAndHandsTheBookOnViewItsCommands) {
    calls().clear();
    HostOnScreen host(hosttest::table());
    QWidget* window = host.screen.widget(*host.frame);
    EXPECT_EQ(window->windowTitle(), "Vantorel");
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (QAction* a : bar->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Books"}));

    host.chooseMenu("Books", "Reports");
    host.chooseMenu("Edit", "Copy");
    EXPECT_EQ(calls().back(), "report copy");
    // The report book's tab window is on view; the data book's is not.
    QStringList visibleTabs;
    for (QTabBar* tabs : window->findChildren<QTabBar*>())
        if (tabs->isVisible()) visibleTabs << tabs->tabText(0);
    EXPECT_EQ(visibleTabs, QStringList{"report"});

    std::string png = host.screen.grab(*host.frame, "mainwindow.png");
    QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.size(), window->size());
}

TEST(MainWindowOnScreen, ExitFromTheFileMenuEndsTheProgram) {
    calls().clear();
    HostOnScreen host(hosttest::table());
    host.chooseMenu("File", "Exit");
    EXPECT_FALSE(IsWindow(host.window));
    EXPECT_EQ(calls().back(), "data deleted");
    MSG m{};
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
}

TEST(MainWindowOnScreen, OnANewMachineTheProgramStartsOnItsDataBookWithoutAQuestion) {
    HostOnScreen host;  // the program's own books
    QStringList tabs;
    for (QTabBar* bar : host.screen.widget(*host.frame)->findChildren<QTabBar*>())
        if (bar->isVisible())
            for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
    EXPECT_EQ(tabs.size(), 14);
    EXPECT_EQ(tabs.value(0), "Meter");
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.clickTab("States");
    host.screen.grab(*host.frame, "databook.png");
}

TEST(MainWindowOnScreen, AStateTypedAndAddedWithRealKeysAndClicksIsStored) {
    HostOnScreen host;
    host.clickTab("States");
    host.screen.type(host.control(1053), "Utah");
    host.screen.type(host.control(1054), "UT");
    host.screen.click(host.control(1024));  // Add
    EXPECT_EQ(host.screen.items(host.control(1058)), QStringList{"UT  Utah"});
    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    ASSERT_TRUE(st.execute("select name, abbrv from state"));
    ASSERT_TRUE(st.fetch());
    std::string name, abbrv;
    st.text(1, name);
    st.text(2, abbrv);
    EXPECT_EQ(name + " " + abbrv, "Utah UT");
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(*host.frame, "states.png");
}

TEST(MainWindowOnScreen, TypedSqlRunsInTheConsoleAndItsRowsShowOnTheResultPage) {
    HostOnScreen host;
    {
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        ASSERT_TRUE(st.execute("insert into state (name, abbrv) values ('Utah', 'UT')"));
        ASSERT_TRUE(st.execute("insert into state (name, abbrv) values ('Idaho', 'ID')"));
    }
    host.chooseMenu("Books", "SQL Console");
    host.clickTab("Query");
    host.screen.click(host.control(2030));  // All Output off: the result is a list
    // A statement runs when its ";" closes it.
    host.screen.type(host.control(2026), "select name, abbrv from state order by name;");
    host.screen.click(host.control(2028));  // Execute
    // The console turns to its Result page by itself.
    std::vector<QStringList> rows = host.screen.rows(host.control(2035));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].value(0).trimmed(), "Idaho");
    EXPECT_EQ(rows[0].value(1).trimmed(), "ID");
    EXPECT_EQ(rows[1].value(0).trimmed(), "Utah");
    EXPECT_EQ(rows[1].value(1).trimmed(), "UT");
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(*host.frame, "console.png");
}

// The report the console made is printed from the File menu to the built-in
// PDF printer, and the clerk is told the file's full path.
TEST(MainWindowOnScreen, TheConsolesResultPrintsToPdfAndTellsWhereTheFileWent) {
    testsupport::PrintedJobs printed;
    HostOnScreen host;
    {
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        ASSERT_TRUE(st.execute("insert into state (name, abbrv) values ('Utah', 'UT')"));
    }
    host.chooseMenu("Books", "SQL Console");
    host.clickTab("Query");
    host.screen.type(host.control(2026), "select name, abbrv from state;");
    host.screen.click(host.control(2028));  // Execute, All Output on: a report on the Result page
    EXPECT_NE(host.screen.text(host.control(2035)).indexOf("Utah"), -1);

    hosttest::okThePrintDialogWhenOpen();
    desktoptest::ShownBox told = host.screen.answerBox("OK", [&] { host.chooseMenu("File", "Print..."); });

    ASSERT_EQ(printed.all().size(), 1u);
    const auto& job = printed.last();
    EXPECT_TRUE(job.ok) << job.error;
    EXPECT_EQ(job.printer, "Print to PDF");
    EXPECT_TRUE(std::filesystem::exists(job.file));
    EXPECT_EQ(told.title, "Print");
    EXPECT_TRUE(told.text.endsWith(QString::fromStdString(job.file))) << told.text.toStdString();
    // The built-in printer's folder, a full path a clerk can open.
    EXPECT_EQ(std::filesystem::path(job.file).parent_path(),
              std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "kestrane40" / "PDF");
}
