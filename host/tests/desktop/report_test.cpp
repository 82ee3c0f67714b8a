// A report in the report view on the desktop: its bold marker and titles as
// Qt shows them, typing refused inside the protected marker, the selection
// both ways, a font chosen in Qt's font dialog, and the print preview paging
// through two pages and printing them to the PDF printer.
//
// The view stands in a plain test dialog, as the console's result page holds it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <filesystem>
#include <functional>
#include <memory>

#include "brastow/bookrichedit.h"
#include "desktoptest/look.h"
#include "desktoptest/screen.h"
#include "platform/commondialogs.h"
#include "testsupport/printers.h"

using desktoptest::Screen;

namespace {

// While the result lives: the preview window gets `act`, any other dialog
// but a message box (the print dialog) its OK button.
std::unique_ptr<desktoptest::Look> answerPrinting(std::function<void(QDialog*)> act) {
    return std::make_unique<desktoptest::Look>(
        "the look answering the preview and the print dialog",
        [act = std::move(act)] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dlg = qobject_cast<QDialog*>(w);
                if (!dlg || !dlg->isVisible() || qobject_cast<QMessageBox*>(dlg)) continue;
                if (dlg->objectName() == "kestranePreview") {
                    act(dlg);
                } else if (auto* box = dlg->findChild<QDialogButtonBox*>();
                           box && desktoptest::canBeClicked(box->button(QDialogButtonBox::Ok))) {
                    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
                }
                break;
            }
            return false;
        },
        desktoptest::kUntilEnded);
}

struct ReportOnScreen : ::testing::Test {
    Screen screen;
    CWnd frame;
    bookRichEdit view{&frame, nullptr};
    QTextEdit* edit = nullptr;

    void SetUp() override {
        frame.CreateEx(0, "#32770", "Result", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
        view.Create(nullptr, "", 0x50B10004, CRect(10, 10, 780, 560), &frame, 2035);
        view.GetRichEditCtrl().LimitText(0x100000);
        view.bookEditCreateFont(10, "Courier New", 1, nullptr);
        view.bookEditSetFont();
        view.ReportIDInsert(12, "Name Shares Amount");
        view.outputAppend("Total 42\r\n", TRUE);
        screen.settle();
        edit = screen.widgetAs<QTextEdit>(view.m_hWnd);
        ASSERT_NE(edit, nullptr);
    }
    std::string modelText() { return view.outputText().str(); }
    QPoint at(int pos) {
        QTextCursor c(edit->document());
        c.setPosition(pos);
        return edit->cursorRect(c).center();
    }
    CHARRANGE modelSelection() {
        CHARRANGE r{};
        view.GetRichEditCtrl().GetSel(r);
        return r;
    }
};

}  // namespace

TEST_F(ReportOnScreen, ShowsTheBoldMarkerAndRefusesTypingInsideIt) {
    QTextBlock marker = edit->document()->firstBlock();
    EXPECT_EQ(marker.text(), "[-[12]-]");
    QTextCursor c(marker);
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(c.charFormat().fontItalic());
    EXPECT_EQ(marker.next().text(), "Name Shares Amount");
    QTextCursor total(marker.next().next());
    total.setPosition(total.position() + 1);
    EXPECT_NE(total.charFormat().fontWeight(), QFont::Bold);

    // A click inside the marker puts the model's caret there; typing is refused.
    const std::string before = modelText();
    screen.clickAt(edit->viewport(), at(4));
    EXPECT_EQ(modelSelection().cpMin, 4);
    QTest::keyClicks(edit, "xy");
    screen.settle();
    EXPECT_EQ(modelText(), before);
    EXPECT_EQ(edit->document()->firstBlock().text(), "[-[12]-]");

    // After the block, typing is the user's.
    int end = static_cast<int>(view.GetRichEditCtrl().GetTextLength());
    screen.clickAt(edit->viewport(), at(end));
    QTest::keyClicks(edit, "ok");
    screen.settle();
    EXPECT_EQ(modelText(), before + "ok");
    EXPECT_TRUE(edit->toPlainText().endsWith("\nok"));
}

TEST_F(ReportOnScreen, TheSelectionGoesBothWaysAndAFontChosenInTheDialogReachesTheView) {
    // The model's selection shows in Qt.
    view.GetRichEditCtrl().SetSel(0, 8);
    screen.settle();
    EXPECT_EQ(edit->textCursor().selectedText(), "[-[12]-]");

    // A double click on "Total" selects it in the model.
    int total = static_cast<int>(modelText().find("Total"));
    QTest::mouseDClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, at(total + 2));
    screen.settle();
    CHARRANGE sel = modelSelection();
    EXPECT_EQ(sel.cpMin, total);
    EXPECT_EQ(sel.cpMax, total + 5);

    // The font dialog, answered in Qt: bold Liberation Serif 14.
    desktoptest::whenOpen<QFontDialog>("the font dialog", [](QFontDialog* dlg) {
        QFont f(QStringLiteral("Liberation Serif"));
        f.setPointSize(14);
        f.setBold(true);
        dlg->setCurrentFont(f);
        QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    CFontDialog font(nullptr, CF_SCREENFONTS | CF_EFFECTS);
    ASSERT_EQ(font.DoModal(), IDOK);
    EXPECT_EQ(view.bookEditSetFont(&font), S_OK);
    screen.settle();

    CHARFORMAT2 cf{};
    cf.cbSize = sizeof cf;
    view.GetRichEditCtrl().SetSel(total, total + 5);
    view.GetRichEditCtrl().GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    EXPECT_EQ(cf.yHeight, 280);
    EXPECT_STREQ(cf.szFaceName, "Liberation Serif");
    screen.settle();
    QTextCursor c(edit->document());
    c.setPosition(total + 1);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(c.charFormat().font().family(), "Liberation Serif");
    c.setPosition(total + 7);  // " 42" keeps the view font
    EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(ReportOnScreen, PreviewShowsBothPagesOfATwoPageReportAndPrintsThemToPdf) {
    testsupport::PrintedJobs printed;
    view.PageBreakInsert();
    view.outputAppend("Second page\r\n", TRUE);
    screen.settle();

    QStringList seen;
    bool nextEnabledAtEnd = true;
    QSize small, large;
    auto answering = answerPrinting([&](QDialog* dlg) {
        auto* number = dlg->findChild<QLabel*>("pageNumber");
        auto* page = dlg->findChild<QLabel*>("page");
        auto button = [&](const char* name) { return dlg->findChild<QPushButton*>(name); };
        seen << number->text();
        small = page->pixmap().size();
        QTest::mouseClick(button("next"), Qt::LeftButton);
        seen << number->text();
        nextEnabledAtEnd = button("next")->isEnabled();
        QTest::mouseClick(button("zoomIn"), Qt::LeftButton);
        large = page->pixmap().size();
        QTest::mouseClick(button("prev"), Qt::LeftButton);
        seen << number->text();
        QTest::mouseClick(button("print"), Qt::LeftButton);
    });
    // Once printed, the user is told where the file went.
    desktoptest::ShownBox told = screen.answerBox("OK", [&] { EXPECT_EQ(view.bookpagePrintPreview(), S_OK); });
    EXPECT_EQ(seen, (QStringList{"Page 1 of 2", "Page 2 of 2", "Page 1 of 2"}));
    EXPECT_FALSE(nextEnabledAtEnd);
    EXPECT_GT(large.width(), small.width());

    ASSERT_FALSE(printed.all().empty());
    const auto& job = printed.last();
    EXPECT_TRUE(job.ok);
    EXPECT_EQ(job.printer, "Print to PDF");
    EXPECT_EQ(job.pages, 2);
    EXPECT_TRUE(std::filesystem::exists(job.file));
    EXPECT_EQ(told.title, "Print");
    EXPECT_TRUE(told.text.endsWith(QString::fromStdString(job.file))) << told.text.toStdString();
}
