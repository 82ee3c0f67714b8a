// A long text in a rich edit on the desktop: Qt takes it a part at each turn
// of its loop, so the window paints and takes clicks while a report of a
// megabyte comes into its view, and once whole the view shows the model's
// text, formats, alignment and selection. A run writing into a view in sight
// has Qt take the text once, after the run, not at each of its steps.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QObject>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "desktoptest/screen.h"
#include "platform/richedit.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;
using desktoptest::Screen;

namespace {

constexpr int kView = 2101, kNext = 2102;

// About a megabyte of report: 10,000 lines of 100 characters.
std::string reportText() {
    std::string text;
    for (int i = 1; i <= 10000; ++i) {
        std::string line = "Holder " + std::to_string(i) + ", Ann A.";
        line.resize(80, ' ');
        line += std::to_string(i * 7 % 1000) + ".25";
        line.resize(100, ' ');
        text += line + "\r";
    }
    return text;
}

void selectRange(HWND view, LONG from, LONG to) {
    CHARRANGE r{from, to};
    SendMessage(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}

struct RichViewOnScreen : ::testing::Test {
    Screen screen;
    HWND dlg = nullptr;
    HWND view = nullptr;
    QTextEdit* edit = nullptr;
    void SetUp() override {
        dlg = spy::open("richview", 2100);
        ASSERT_NE(dlg, nullptr);
        view = GetDlgItem(dlg, kView);
        SendMessage(view, EM_EXLIMITTEXT, 0, 4 << 20);
        screen.settle();
        edit = screen.widgetAs<QTextEdit>(view);
        ASSERT_NE(edit, nullptr);
    }
    // The characters Qt's document holds (a block's end counts one, as the model's CR).
    int inQt() const { return edit->document()->characterCount() - 1; }
    int inModel() const { return GetWindowTextLength(view); }
    // The report set into the model: a centred title, a bold total in the
    // middle of the text and a centred line near its end; the selection far
    // past the first part Qt takes.
    void setReport() {
        const std::string text = "District orders\r" + reportText();
        SetWindowText(view, text.c_str());
        PARAFORMAT pf{};
        pf.cbSize = sizeof pf;
        pf.dwMask = PFM_ALIGNMENT;
        pf.wAlignment = PFA_CENTER;
        for (LONG at : {0L, 900'000L}) {
            selectRange(view, at, at);
            SendMessage(view, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
        }
        CHARFORMAT cf{};
        cf.cbSize = sizeof cf;
        cf.dwMask = CFM_BOLD;
        cf.dwEffects = CFE_BOLD;
        selectRange(view, 500'000, 500'100);
        SendMessage(view, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
        selectRange(view, 700'000, 700'010);
    }
};

// Counts the characters Qt's document holds at each turn of Qt's loop (a
// zero timer ticks once a turn), and the turns.
struct Turns {
    QTimer timer;
    std::vector<int> held;
    Turns(const QTextEdit* edit) {
        QObject::connect(&timer, &QTimer::timeout,
                         [this, edit] { held.push_back(edit->document()->characterCount()); });
        timer.start(0);
    }
    // The most characters Qt took between two turns.
    int mostInOneTurn() const {
        int most = 0;
        for (size_t i = 1; i < held.size(); ++i) most = std::max(most, held[i] - held[i - 1]);
        return most;
    }
};

}  // namespace

TEST_F(RichViewOnScreen, ALongTextComesInAPartAtATimeWhileTheWindowTakesClicks) {
    Turns turns(edit);
    setReport();
    const int whole = inModel();
    ASSERT_GT(whole, 1'000'000);

    // One turn of the loop: the view shows the first part of the report.
    screen.desktop().sync();
    EXPECT_GT(inQt(), 0);
    EXPECT_LT(inQt(), whole);
    // A click on Next now is taken at the next turn, with the report still coming.
    QWidget* next = screen.widget(GetDlgItem(dlg, kNext));
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton, Qt::NoModifier, next->rect().center());
    plat::ui::runQueueDry();
    EXPECT_EQ(spy::only("command 2102"), std::vector<std::string>{spy::command(kNext, BN_CLICKED)});
    EXPECT_LT(inQt(), whole) << "the click waited for the whole report";

    for (int turn = 0; turn < 10000 && inQt() < whole; ++turn) screen.desktop().sync();
    ASSERT_EQ(inQt(), whole);
    // No turn of the loop took more than a small part of the report.
    EXPECT_GE(turns.held.size(), 60u);
    EXPECT_LE(turns.mostInOneTurn(), 32 * 1024);

    // Whole, the view shows the model's text with its formats, its
    // alignment and its selection, as a view filled at once would.
    screen.settle();
    std::string model(static_cast<size_t>(whole), '\0');
    GetWindowText(view, model.data(), whole + 1);
    std::replace(model.begin(), model.end(), '\r', '\n');
    EXPECT_TRUE(edit->toPlainText().toStdString() == model);
    QTextCursor bold(edit->document());
    bold.setPosition(500'050);
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    bold.setPosition(500'200);
    EXPECT_NE(bold.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(edit->document()->firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(edit->document()->findBlock(900'000).blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(edit->document()->findBlock(800'000).blockFormat().alignment(), Qt::AlignLeft);
    EXPECT_EQ(edit->textCursor().selectionStart(), 700'000);
    EXPECT_EQ(edit->textCursor().selectionEnd(), 700'010);
}

TEST_F(RichViewOnScreen, ANewTextKeepsThePlaceTheReaderHad) {
    setReport();
    screen.settle();
    // The reader scrolls to the selection, which shows a little above the
    // middle of the view; the report is written again.
    QScrollBar* bar = edit->verticalScrollBar();
    bar->setValue(edit->cursorRect().top() + bar->value() - edit->viewport()->height() / 3);
    const int place = bar->value();
    ASSERT_GT(place, 0);
    ASSERT_LT(edit->cursorRect().bottom(), edit->viewport()->height() / 2);
    setReport();
    screen.settle();
    EXPECT_EQ(bar->value(), place);
}

// A run on the window's thread writing a line at each step, with the desktop
// painted between steps (pumpWhileBusy), into a view in sight: Qt takes the
// text once when the run is over, not the whole text again at each step.
TEST_F(RichViewOnScreen, ARunWritingIntoAViewInSightHasQtTakeItsTextOnceAtTheEnd) {
    SetWindowText(view, "Before the run\r");
    screen.settle();
    int taken = 0;  // characters Qt's document took in
    QObject::connect(edit->document(), &QTextDocument::contentsChange,
                     [&taken](int, int, int added) { taken += added; });
    const int before = inQt();
    std::string line(99, 'x');
    line += "\r";
    for (int step = 0; step < 200; ++step) {
        selectRange(view, inModel(), inModel());
        SendMessage(view, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
        plat::ui::pumpWhileBusy(nullptr);
        if (step == 100) {
            EXPECT_EQ(inQt(), before) << "the view changed during the run";
        }
    }
    screen.settle();
    EXPECT_EQ(inQt(), inModel());
    EXPECT_LT(taken, 2 * inModel()) << "Qt took the text again at the run's steps";
}
