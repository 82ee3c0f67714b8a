// A clerk typing on without waiting for the screen: the next record typed
// while the pause after a store holds the page (and across its end, and
// after it) is stored whole, on each reference page a record is typed into;
// Alt with a menu's letter just after a box closes opens that menu. Keys
// come from the hand at points of the program's clock (a timer of the
// program's gives each when its time has come), to the widget with Qt's
// focus, as the window system gives them while the program is busy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "support/hostscreen.h"
#include "testsupport/printers.h"

using hosttest::HostOnScreen;

namespace typeahead {

// A key of the hand: a character, or a named key with its modifiers.
struct HandKey {
    int64_t at;  // milliseconds of the clock after the hand began
    QChar text;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The keys still to come, and when the hand began.
struct Hand {
    int64_t began = 0;
    std::vector<HandKey> keys;
};
Hand g_hand;

// Where the window system gives a key now: Qt's focus, else its active
// window, else (a box just closed, before Qt made the window active again)
// the window with the program's focus, whose widget Qt gives it to.
desktoptest::Screen* g_screen = nullptr;
QWidget* keyboardNow() {
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    if (QWidget* active = QApplication::activeWindow()) return active;
    const HWND focus = GetFocus();
    return focus && g_screen ? g_screen->desktop().widget(focus) : nullptr;
}

// Each key whose time has come, to the widget with Qt's focus, not waited on.
void CALLBACK giveDueKeys(HWND, UINT, UINT_PTR, DWORD) {
    const int64_t now = plat::clock::nowMillis() - g_hand.began;
    while (!g_hand.keys.empty() && g_hand.keys.front().at <= now) {
        const HandKey k = g_hand.keys.front();
        g_hand.keys.erase(g_hand.keys.begin());
        QWidget* target = keyboardNow();
        ASSERT_NE(target, nullptr) << "no window takes the keyboard";
        if (k.key != Qt::Key_unknown)
            QTest::keyClick(target, k.key, k.modifiers);
        else
            QTest::keyClick(target, k.text.toLatin1());
    }
}

// "Idaho{Tab}ID{Enter}" as keys, the first at `from`, each `step` after the
// last: characters, or keys named in braces ({Tab}, {BackTab}, {Enter}).
std::vector<HandKey> keysOf(const QString& typed, int64_t from, int64_t step) {
    static const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } named[] = {{"{Tab}", Qt::Key_Tab, Qt::NoModifier},
                 {"{BackTab}", Qt::Key_Backtab, Qt::ShiftModifier},
                 {"{Enter}", Qt::Key_Return, Qt::NoModifier}};
    std::vector<HandKey> out;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        HandKey k{from, typed[i]};
        if (typed[i] == u'{') {
            const qsizetype end = typed.indexOf(u'}', i);
            const QString name = typed.mid(i, end - i + 1);
            for (const auto& n : named)
                if (name == QLatin1String(n.name)) k.key = n.key, k.modifiers = n.modifiers;
            i = end;
        }
        out.push_back(k);
        from += step;
    }
    return out;
}

// The hand gives its keys from now on, as the program's clock passes their
// times: during the gesture `act` and, after it, as the clock is moved on
// 10 ms at a time until none is left.
void handGives(HostOnScreen& host, std::vector<HandKey> keys, const std::function<void()>& act) {
    constexpr UINT_PTR kTimer = 121;
    g_hand = Hand{plat::clock::nowMillis(), std::move(keys)};
    g_screen = &host.screen;
    SetTimer(host.window, kTimer, 10, giveDueKeys);
    act();
    for (int i = 0; i < 1000 && !g_hand.keys.empty(); ++i) {
        plat::clock::advance(10);
        host.screen.settle();
    }
    KillTimer(host.window, kTimer);
    EXPECT_TRUE(g_hand.keys.empty()) << "the hand never gave all its keys";
}

}  // namespace typeahead

using namespace typeahead;

// On each page the first record is typed and Enter pressed; the second is
// typed 0.2 s after that Enter (the page held by the pause after the store),
// across the pause's end (a key each 0.1 s from 1.2 s on) or after the pause
// (2 s): both records are stored whole, and the page is ready for a third.
// On Cities the state is chosen by its letter in the drop-down list before
// the city's name (Shift+Tab back to it from the name).
TEST(TypeAheadOnScreen, TheNextRecordTypedDuringThePauseAfterAStoreIsStoredWhole) {
    struct Page {
        const char* tab;
        int firstField;
        QString first, second;  // typed from the first field
        const char* clear;      // what the row leaves is taken out first
        const char* stored;     // counts the two records stored whole
        const char* seen;       // what was stored, when not
    };
    const Page pages[] = {
        {"States", 1053, "Nevada{Tab}NV", "Idaho{Tab}ID", "delete from state where abbrv in ('NV', 'ID')",
         "select count(*) from state where (name = 'Nevada' and abbrv = 'NV') or (name = 'Idaho' and abbrv = 'ID')",
         "select group_concat(name, '|') from state"},
        {"Share Categories", 1176, "Primary{Tab}P", "Secondary{Tab}S", "delete from WaterShareCategory",
         "select count(*) from WaterShareCategory "
         "where (name = 'Primary' and abbrv = 'P') or (name = 'Secondary' and abbrv = 'S')",
         "select group_concat(name, '|') from WaterShareCategory"},
        {"Sources", 1063, "North Canal", "South Canal", "delete from waterSource",
         "select count(*) from waterSource where name in ('North Canal', 'South Canal')",
         "select group_concat(name, '|') from waterSource"},
        {"Gates/Meters", 1149, "Gate 7", "Gate 9", "delete from WaterGate",
         "select count(*) from WaterGate where name in ('Gate 7', 'Gate 9')",
         "select group_concat(name, '|') from WaterGate"},
        {"Cities", 1060, "{BackTab}Z{Tab}Ogden", "{BackTab}Z{Tab}Price",
         "delete from city where name in ('Ogden', 'Price')",
         "select count(*) from city c join state s on s.stateID = c.stateID "
         "where c.name in ('Ogden', 'Price') and s.name = 'Zion'",
         "select group_concat(c.name || ' ' || s.name, '|') from city c join state s on s.stateID = c.stateID"},
    };
    const struct {
        const char* when;
        int64_t from, step;
    } gaps[] = {{"0.2 s after the Enter, the page held", 200, 0},
                {"across the end of the pause", 1200, 100},
                {"after the pause", 2000, 0}};
    for (const auto& gap : gaps) {
        SCOPED_TRACE(gap.when);
        HostOnScreen host;
        hosttest::execute(
            "insert into state (name, abbrv) select 'Zion', 'ZN' where not exists "
            "(select 1 from state where name = 'Zion')");
        for (const Page& page : pages) {
            SCOPED_TRACE(page.tab);
            hosttest::execute(page.clear);
            host.clickTab(page.tab);
            const HWND first = host.control(page.firstField);
            host.screen.click(first);
            handGives(host, keysOf(page.first, 0, 0), [] {});
            handGives(host, keysOf(page.second + "{Enter}", gap.from, gap.step),
                      [&] { host.screen.key(Qt::Key_Return); });
            EXPECT_EQ(hosttest::firstCell(page.stored), "2") << hosttest::firstCell(page.seen);
            EXPECT_EQ(GetFocus(), first) << "the page is not ready for the next record";
            EXPECT_EQ(host.screen.text(first), "");
            EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
        }
    }
}

// Alt+B given 0.1, 0.3 and 0.5 s after a box closed with Enter (each kind a
// clerk meets: a page's refusal, File > Print with nothing to print, a
// question answered Yes, the box saying where a print went) opens the Books
// menu; nothing is typed.
TEST(TypeAheadOnScreen, AltWithALetterJustAfterABoxClosesOpensItsMenu) {
    struct Box {
        const char* name;
        std::function<void(HostOnScreen&)> bring;
    };
    const Box boxes[] = {
        {"a page's refusal (States: Add with nothing typed)",
         [](HostOnScreen& host) {
             host.clickTab("States");
             host.screen.click(host.control(1024));  // Add
         }},
        {"File > Print with nothing to print", [](HostOnScreen& host) { host.chooseMenu("File", "Print..."); }},
        {"a question (Certificates: Find with nothing typed asks before the full list)",
         [](HostOnScreen& host) {
             host.clickTab("Certificates");
             host.screen.click(host.control(1395));  // Find
         }},
        {"where a print went",
         [](HostOnScreen& host) {
             host.chooseMenu("Books", "SQL Console");
             host.clickTab("Query");
             if (host.screen.text(host.control(2026)).isEmpty())
                 host.screen.type(host.control(2026), "select name from state;");
             host.screen.click(host.control(2028));  // Execute
             hosttest::okThePrintDialogWhenOpen();
             host.chooseMenu("File", "Print...");
         }},
    };
    testsupport::PrintedJobs printed;
    HostOnScreen host;
    for (const Box& box : boxes) {
        for (int64_t delay : {100, 300, 500}) {
            SCOPED_TRACE(std::string(box.name) + ", " + std::to_string(delay) + " ms after");
            int answered = 0;
            const HWND focus = GetFocus();
            std::string before;
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!shown || answered) return;
                ++answered;
                before = focus ? hosttest::windowText(focus) : "";  // what the box leaves there
                QTest::keyClick(shown, Qt::Key_Return);
                g_hand = Hand{plat::clock::nowMillis(), {HandKey{delay, {}, Qt::Key_B, Qt::AltModifier}}};
            });
            answer.start(5);
            // Not given before the box came.
            handGives(host, {HandKey{INT64_MAX / 2, {}, Qt::Key_B, Qt::AltModifier}}, [&] { box.bring(host); });
            answer.stop();
            ASSERT_EQ(answered, 1) << "no box came";
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "Alt+B opened no menu";
            EXPECT_EQ(menu->title().remove(u'&'), "Books");
            menu->close();
            host.screen.settle();
            EXPECT_EQ(focus ? hosttest::windowText(focus) : "", before) << "a letter was typed into the field";
        }
    }
    EXPECT_EQ(printed.all().size(), 3u);
}

// Alt+B given 0.3 s into the pause after a store (the page held) opens the
// Books menu once the pause is over; the record is stored.
TEST(TypeAheadOnScreen, AltWithALetterDuringThePauseAfterAStoreOpensItsMenuAfterIt) {
    HostOnScreen host;
    host.clickTab("States");
    host.screen.click(host.control(1053));
    handGives(host, keysOf("Nevada{Tab}NV", 0, 0), [] {});
    handGives(host, {HandKey{300, {}, Qt::Key_B, Qt::AltModifier}}, [&] { host.screen.key(Qt::Key_Return); });
    EXPECT_EQ(hosttest::firstCell("select count(*) from state where name = 'Nevada' and abbrv = 'NV'"), "1");
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "Alt+B opened no menu";
    EXPECT_EQ(menu->title().remove(u'&'), "Books");
    menu->close();
    host.screen.settle();
    EXPECT_EQ(host.screen.text(host.control(1053)), "");
}
