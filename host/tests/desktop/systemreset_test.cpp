// "System Reset" on the "User Shares" page on the desktop: the clerk clicks
// the button and answers its three questions with the mouse; the season's
// orders go, the holding gets its full inventory again, and a last box says
// what was reset.
#include <gtest/gtest.h>

#include <QMessageBox>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace {

// Runs `action`, during which message boxes open one after another: each is
// answered with a real click on the next of `buttons`. The boxes as shown.
std::vector<desktoptest::ShownBox> answerBoxes(desktoptest::Screen& screen, const QStringList& buttons,
                                               const std::function<void()>& action) {
    std::vector<desktoptest::ShownBox> shown;
    desktoptest::Look answering(
        "the look answering each box",
        [&] {
            if (shown.size() >= static_cast<size_t>(buttons.size())) return false;
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("answered").toBool()) return false;
            QAbstractButton* target = nullptr;
            const QString wanted = buttons.value(static_cast<qsizetype>(shown.size()));
            for (QAbstractButton* b : box->buttons())
                if (hosttest::detail::plain(b->text()) == wanted) target = b;
            if (target && !desktoptest::canBeClicked(target)) return false;  // not on the screen yet
            box->setProperty("answered", true);
            desktoptest::ShownBox seen{box->windowTitle(), box->text(), {}};
            for (QAbstractButton* b : box->buttons()) seen.buttons << hosttest::detail::plain(b->text());
            shown.push_back(seen);
            if (!target) ADD_FAILURE() << "the box has no button " << wanted.toStdString();
            if (target) QTest::mouseClick(target, Qt::LeftButton);
            return false;
        },
        desktoptest::kUntilEnded);
    action();
    screen.settle();
    return shown;
}

}  // namespace

TEST(SystemResetOnScreen, TheButtonAsksThreeTimesThenStartsTheSeasonAfresh) {
    HostOnScreen host;
    {
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        for (const char* sql : {"insert into users (nameL, nameF) values ('Smith', 'Ann')",
                                "insert into WaterSource (name) values ('North Canal')",
                                "insert into WaterType (name, shareAllocation) values ('Irrigation', 2.5)",
                                "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) "
                                "values (1, 1, 2.5)",
                                "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) "
                                "values (1, 1, 10, 3)",
                                "insert into WaterOrder (userID, waterOrder) values (1, 22)"})
            ASSERT_TRUE(st.execute(sql)) << sql;
    }
    host.clickTab("User Shares");
    HWND button = host.control(1160);
    EXPECT_EQ(host.screen.text(button), "System Reset");
    const auto boxes = answerBoxes(host.screen, {"Yes", "No", "Yes", "OK"}, [&] { host.screen.click(button); });

    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].title, "Resetting Inventory Warning");
    EXPECT_EQ(boxes[1].title, "Initialize Assessments and Billing ?");
    EXPECT_TRUE(boxes[2].text.startsWith("LAST CHANCE TO STOP SYSTEM RESET"));
    EXPECT_FALSE(boxes[2].text.contains("Assessments and Billing"));
    EXPECT_EQ(boxes[3].title, "System Reset");
    EXPECT_TRUE(boxes[3].text.startsWith("System Reset is complete.")) << boxes[3].text.toStdString();
    EXPECT_FALSE(boxes[3].text.contains("Assessments and all Billing"));
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 4);  // no error box followed

    EXPECT_EQ(hosttest::firstCell("select count(*) from WaterOrder"), "0");
    EXPECT_EQ(hosttest::firstCell("select cast(waterAcreFt * 10 as integer) from WaterTypeUser"), "250");
    EXPECT_EQ(hosttest::firstCell("select ActionCD from WaterTypeUser"), "SysRs");
}
