// The SQL console's Result page on the desktop with a letterhead: the rich
// report shows the letterhead in bold, and typing inside the protected report
// marker with real keys changes nothing.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <cstring>

#include "brastow/brastowapp.h"
#include "platform/dbconnection.h"
#include "platform/richedit.h"
#include "platform/richtext.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

TEST(ConsoleReportOnScreen, TheLetterheadIsBoldAndTheMarkerRefusesTyping) {
    BrastowApp.writeProfileString("UseLetterHead", "1");
    BrastowApp.writeProfileString("LetterHead", "Kestrane Water Co.");
    LOGFONT lf{};
    lf.lfHeight = -16;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "Arial");
    BrastowApp.writePrivateProfileStruct("LetterHeadFontLog", &lf, sizeof lf);

    HostOnScreen host;
    {
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        ASSERT_TRUE(st.execute("insert into state (name, abbrv) values ('Utah', 'UT')"));
    }
    host.chooseMenu("Books", "SQL Console");
    host.clickTab("Query");
    host.screen.type(host.control(2026), "select name, abbrv from state;");
    host.screen.click(host.control(2028));  // Execute, All Output on: a rich report

    HWND view = host.control(2035);
    auto* edit = host.screen.widgetAs<QTextEdit>(view);
    ASSERT_NE(edit, nullptr);
    const QString shown = edit->toPlainText();
    const int head = shown.indexOf("Kestrane Water Co.");
    ASSERT_GE(head, 0) << shown.toStdString();
    QTextCursor c(edit->document());
    c.setPosition(head + 1);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_NE(shown.indexOf("Utah"), -1);
    // The rows go on in the view's own font, not the letterhead's.
    auto* doc = plat::rich::documentOf(view);
    ASSERT_NE(doc, nullptr);
    const std::string text = doc->text();
    const auto& dateFormat = doc->formatAt(static_cast<LONG>(text.find("January")));
    const auto& rowFormat = doc->formatAt(static_cast<LONG>(text.find("Utah")));
    EXPECT_EQ(rowFormat.face, dateFormat.face);
    EXPECT_EQ(rowFormat.height, dateFormat.height);
    EXPECT_NE(doc->formatAt(static_cast<LONG>(text.find("Kestrane"))).face, rowFormat.face);

    const int marker = shown.indexOf("[-[");
    ASSERT_GE(marker, 0) << shown.toStdString();
    const QString before = edit->toPlainText();
    c.setPosition(marker + 2);
    // Scrolled to the report's start, where the marker is, as a person would.
    edit->verticalScrollBar()->setValue(0);
    edit->horizontalScrollBar()->setValue(0);
    host.screen.clickAt(edit->viewport(), edit->cursorRect(c).center());
    // The view found again after the click, and again after the keys.
    edit = host.screen.widgetAs<QTextEdit>(view);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "xy");
    host.screen.settle();
    edit = host.screen.widgetAs<QTextEdit>(view);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText(), before);
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(*host.frame, "consolereport.png");
}
