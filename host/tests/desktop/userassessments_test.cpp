// The User Assessments/Billing page of the contract book on the desktop:
// Create Assessments with a minimum, Create Billing, Generate Past Due and
// Switch Show, with the mouse and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::execute;
using hosttest::HostOnScreen;

namespace {

// The shown top-level dialog with this caption, or null.
HWND dialogNamed(const char* caption) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char text[128] = {};
        GetWindowText(w, text, sizeof text);
        if (IsWindowVisible(w) && std::string(text) == caption) return w;
    }
    ADD_FAILURE() << "no dialog " << caption;
    return nullptr;
}

// Clears the field with keys, then types the text.
void retype(HostOnScreen& host, HWND field, const QString& text) {
    host.screen.click(field);
    host.screen.key(Qt::Key_End);
    for (qsizetype i = host.screen.text(field).size(); i > 0; --i) host.screen.key(Qt::Key_Backspace);
    host.screen.type(field, text);
}

// While a run goes on: what the "Running" window said, and a real click on
// its Cancel once it has said how far the run is.
struct DuringRun {
    HostOnScreen* host = nullptr;
    QString said;
    bool cancelClicked = false;
};
DuringRun* g_run = nullptr;

void CALLBACK cancelWhenRunning(HWND, UINT, UINT_PTR, DWORD) {
    HWND running = FindWindow(nullptr, "Running");
    if (!g_run || g_run->cancelClicked || !running || !IsWindowVisible(running)) return;
    g_run->said = g_run->host->screen.text(GetDlgItem(running, 1031));
    QWidget* cancel = g_run->host->screen.widget(GetDlgItem(running, IDCANCEL));
    if (!cancel) return;
    const QPoint at = cancel->rect().center();
    if (QApplication::widgetAt(cancel->mapToGlobal(at)) != cancel) return;  // covered: a person could not
    QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, at);
    g_run->cancelClicked = true;
}

}  // namespace

// Create Assessments over 300 holders lasts past a second: the "Running"
// window says how far it is, a click on its Cancel stops the run, the dialog
// says nothing was changed, and no assessment was written.
TEST(UserAssessmentsOnScreen, ALongAssessmentRunIsCancelledFromItsRunningWindowAndChangesNothing) {
    HostOnScreen host;
    execute(
        "insert into users (nameL, nameF) with recursive n(i) as (select 1 union all select i + 1 from n where i < "
        "300) select 'Holder ' || i, 'Ann' from n");
    execute("insert into WaterSource (name) values ('North')");
    execute("insert into WaterType (name, shareAllocation) values ('Irrigation', 1)");
    execute("insert into WaterSourceType (watersourceID, watertypeID) values (1, 1)");
    execute("insert into WaterTypeUser (userID, watersourcetypeID, waterShares) select userID, 1, 10 from users");
    execute("insert into WaterTax (name, tax, taxMin) values ('Canal', 1000, 0)");
    execute(
        "insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal, updt_dt) "
        "values (1, 3000, 1, 1, '2026-01-02 08:00:00')");

    host.chooseMenu("Books", "Contracts");
    host.clickTab("User Assessments/Billing");
    host.screen.click(host.control(1));  // Create Assessments
    HWND assess = dialogNamed("Create Assessments");
    ASSERT_NE(assess, nullptr);
    DuringRun during{&host};
    g_run = &during;
    SetTimer(host.window, 78, 20, cancelWhenRunning);
    host.screen.click(GetDlgItem(assess, 1));  // OK: the run
    KillTimer(host.window, 78);
    g_run = nullptr;

    EXPECT_TRUE(during.cancelClicked);
    EXPECT_TRUE(during.said.startsWith("Holder ") && during.said.endsWith(" of 300")) << during.said.toStdString();
    EXPECT_EQ(FindWindow(nullptr, "Running"), nullptr);
    EXPECT_EQ(host.screen.items(GetDlgItem(assess, 1115)).last(), "Cancelled: nothing was changed.");
    EXPECT_EQ(hosttest::firstCell("select count(*) from WaterAssessmentInd"), "0") << "the run wrote nothing";
    EXPECT_TRUE(IsWindowEnabled(GetAncestor(assess, GA_ROOT)));
    host.screen.click(GetDlgItem(assess, 2));  // Done
}

TEST(UserAssessmentsOnScreen, CreateAssessmentsCreateBillingGeneratePastDueAndSwitchShow) {
    HostOnScreen host;
    hosttest::addAnAssessment();

    host.chooseMenu("Books", "Contracts");
    host.clickTab("User Assessments/Billing");
    host.screen.click(host.control(1));  // Create Assessments
    HWND assess = dialogNamed("Create Assessments");
    ASSERT_NE(assess, nullptr);
    retype(host, GetDlgItem(assess, 1114), "100");
    const auto done = host.screen.answerBox("OK", [&] { host.screen.click(GetDlgItem(assess, 1)); });
    EXPECT_EQ(done.title, "Payments exist");
    EXPECT_EQ(host.screen.items(GetDlgItem(assess, 1115)).last(), "Assessments Creation Completed.");
    const auto assessed = host.screen.rows(host.control(257));
    ASSERT_EQ(assessed.size(), 4u);
    EXPECT_EQ(assessed[0], (QStringList{"Avery, Ann", "Canal", "80.00", "80.00"}));
    EXPECT_EQ(assessed[1], (QStringList{"-", "AdjustToMinimum", "0.00", "20.00"}));
    EXPECT_EQ(assessed[3].value(3), "100.00");
    host.screen.click(GetDlgItem(assess, 2));  // Done

    host.screen.click(host.control(1060));  // Create Billing
    HWND billing = dialogNamed("Create Billing");
    ASSERT_NE(billing, nullptr);
    retype(host, GetDlgItem(billing, 1120), "10");
    host.screen.click(GetDlgItem(billing, 1));
    EXPECT_EQ(host.screen.items(GetDlgItem(billing, 1118)).last(), "Billing Records Created.");
    EXPECT_EQ(host.screen.text(host.control(1065)), "Billing");
    const auto billed = host.screen.rows(host.control(258));
    ASSERT_EQ(billed.size(), 4u);
    EXPECT_EQ(billed[3], (QStringList{"Totals............................", "", "100.00", "100.00", "0.00"}));

    // A month later nothing was paid: 10 % of 100.00 is charged.
    execute("update WaterBill set dateDue = '2025-12-01 00:00:00'");
    const auto asked = host.screen.answerBox("Yes", [&] { host.screen.click(GetDlgItem(billing, 1127)); });
    EXPECT_EQ(asked.title, "Generate Past Due Bills");
    EXPECT_EQ(hosttest::firstCell("select cast(round(waterAssessment * 100) as integer) from WaterAssessmentInd "
                                  "where watertaxID = -3"),
              "1000");
    host.screen.click(GetDlgItem(billing, 2));  // Done

    host.screen.click(host.control(1064));  // Show Billing: the charge is listed
    EXPECT_EQ(host.screen.rows(host.control(258))[2].value(1), "Past Due");
    host.screen.click(host.control(1061));  // Switch Show
    EXPECT_EQ(host.screen.text(host.control(1065)), "Assessments");
    EXPECT_EQ(host.screen.text(host.control(1061)), "Switch to Billing");
    EXPECT_TRUE(host.screen.shown(host.control(257)));
    host.screen.grab(*host.frame, "userassessments.png");
}
