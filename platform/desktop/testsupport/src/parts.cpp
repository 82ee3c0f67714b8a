/*
 * Works out where the clickable parts of controls lie, by asking Qt's style and views for their
 * rectangles, and clicks them through Screen. Windows of the model go through partsOf and
 * clickEveryPart; a dialog of Qt's own has no such windows, so its widget tree is walked and
 * clicked by clickParts. Both ways click only where the window system finds the widget or
 * something inside it, and close popups after each click. Points are taken before the clicking
 * starts, while widgets are checked again as it goes, since a click may remove or rebuild them.
 * The greyed check compares fieldsOf texts around a round of clicks on the disabled controls.
 */
#include "desktoptest/parts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "desktoptest/hands.h"
#include "desktoptest/look.h"
#include "desktoptest/windowsystem.h"

namespace desktoptest {

namespace {

// Unlike the walk behind fieldsOf, this one keeps labels and group boxes. A parent comes before
// its children, and a hidden window drops its whole subtree.
void controlsUnder(HWND parent, std::vector<HWND>* out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        out->push_back(c);
        controlsUnder(c, out);
    }
}

// QScrollBar keeps its initStyleOption protected, so the option is filled from the public getters.
// The style computes the rectangles from these values: with a range or position left out, the
// handle and both tracks would be looked for in the wrong place.
void scrollBarParts(QScrollBar* bar, std::vector<Part>* out) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    const std::string which = bar->orientation() == Qt::Horizontal ? "horizontal" : "vertical";
    // The word "arrow" in these names matters: clickEveryPart searches for it to decide which
    // parts also get a right click.
    const std::pair<QStyle::SubControl, const char*> parts[] = {
        {QStyle::SC_ScrollBarSubLine, "'s first arrow"},
        {QStyle::SC_ScrollBarAddLine, "'s second arrow"},
        {QStyle::SC_ScrollBarSubPage, "'s track before the handle"},
        {QStyle::SC_ScrollBarAddPage, "'s track after the handle"},
        {QStyle::SC_ScrollBarSlider, "'s handle"}};
    for (const auto& [control, name] : parts) {
        const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, control, bar);
        // A part without area is left out, such as the track before a handle that stands right
        // against the first arrow.
        if (r.width() > 0 && r.height() > 0 && bar->rect().contains(r.center()))
            out->push_back({which + " scroll bar" + name, bar->mapToGlobal(r.center()), true});
    }
}

void headerParts(QHeaderView* header, std::vector<Part>* out) {
    QWidget* port = header->viewport();
    int end = 0;
    for (int v = 0; v < header->count(); ++v) {
        // The loop runs in visual order, but sizes, positions and the part's name go by logical
        // index, which differs once sections have been moved.
        const int section = header->logicalIndex(v);
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0) continue;
        const int from = header->sectionViewportPosition(section), size = header->sectionSize(section);
        end = std::max(end, from + size);
        // A section at 120 and 80 wide is clicked at x = 160 and moves `end` to 200. If the header
        // is scrolled so that this middle is out of view, the section is left out.
        const QPoint at(from + size / 2, port->height() / 2);
        if (port->rect().contains(at))
            out->push_back({"header section " + std::to_string(section), port->mapToGlobal(at), true});
    }
    // With sections ending at 200 in a viewport 300 wide, the click goes to x = 297. The margin of
    // 4 keeps that point, 3 pixels from the edge, clear of the last section.
    if (end + 4 < port->width())
        out->push_back(
            {"header past its sections", port->mapToGlobal(QPoint(port->width() - 3, port->height() / 2)), true});
}

// The order of the casts matters: a QHeaderView is also a QAbstractItemView, so it must be tested
// before the item views or it would be treated as a list. Tabs and rows are marked as not Qt's own
// because a click on them makes a choice in the control.
void widgetParts(QWidget* own, QWidget* w, std::vector<Part>* out) {
    const std::string cls = w->metaObject()->className();
    if (auto* bar = qobject_cast<QScrollBar*>(w)) {
        scrollBarParts(bar, out);
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
        headerParts(header, out);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        const QRect r = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo);
        if (r.isValid()) out->push_back({"combo box's arrow", combo->mapToGlobal(r.center()), true});
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i) && tabs->tabRect(i).isValid())
                out->push_back({"tab " + std::to_string(i), tabs->mapToGlobal(tabs->tabRect(i).center()), false});
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && w != own) {
        out->push_back({cls + " in it", w->mapToGlobal(w->rect().center()), true});
    } else if (auto* items = qobject_cast<QAbstractItemView*>(w); items && items->model()) {
        QWidget* port = items->viewport();
        // An empty model gives an invalid index and so an invalid rectangle: no first row is
        // added, only the corner below.
        const QRect first = items->visualRect(items->model()->index(0, 0, items->rootIndex()));
        if (first.isValid() && port->rect().contains(first.center()))
            out->push_back({"first row", port->mapToGlobal(first.center()), false});
        out->push_back({"list's last corner", port->mapToGlobal(QPoint(port->width() - 3, port->height() - 3)), false});
    }
}

// A widget inside the control's that is no other window's (a dialog's
// widget holds its controls' widgets).
bool ownPart(Screen& screen, QWidget* own, QWidget* w) {
    // Any window of the model met on the way up to `own` claims the widget, which is then covered
    // as a part of that window's control. `own` itself is not asked about, being such a window
    // too.
    for (QWidget* p = w; p && p != own; p = p->parentWidget())
        if (screen.desktop().window(p)) return false;
    return true;
}

// The control's widget, asked for anew: a click may have made its view again.
QWidget* widgetOf(Screen& screen, HWND control) {
    // The handle is tested first, as an earlier click may have destroyed the control.
    QWidget* own = IsWindow(control) ? screen.desktop().widget(control) : nullptr;
    return own && own->isVisible() ? own : nullptr;
}

// Escape goes first, and a popup that ignores it is closed directly. Each round deals with one
// popup, so nested ones go one after another; the limit of five keeps a popup that keeps coming
// back from holding the test forever.
void closePopups(Screen& screen) {
    for (int i = 0; i < 5; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) return;
        QTest::keyClick(popup, Qt::Key_Escape);
        screen.settle();
        if (QApplication::activePopupWidget() == popup) popup->close();
    }
}

// Each part of `parts` of `w` (every one, or Qt's own only) clicked where
// the window system finds `w` or a widget inside it, a popup it opens
// closed: the number clicked.
int clickParts(Screen& screen, QWidget* w, const std::vector<Part>& parts, bool every) {
    int clicked = 0;
    for (const Part& part : parts) {
        if (!every && !part.qtOwn) continue;
        QWidget* hit = shownAt(part.global);
        if (!hit || (hit != w && !w->isAncestorOf(hit))) continue;  // another window lies there
        SCOPED_TRACE(std::string(w->metaObject()->className()) + ", " + part.name);
        {
            // The step answers false every time, so the look goes on closing popups, one opened by
            // another included, until the scope ends. It is gone by the time closePopups runs.
            Look closing(
                "a popup a press opened",
                [] {
                    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
                    return false;
                },
                kUntilEnded);
            screen.clickAt(hit, hit->mapFromGlobal(part.global));
        }
        closePopups(screen);
        ++clicked;
    }
    return clicked;
}

}  // namespace

Clicked clickEveryPartOfQtDialog(Screen& screen, QWidget* dialog) {
    Clicked clicked;
    // The first pass has the dialog enabled and clicks Qt's own parts only; the second has it
    // disabled and clicks every part. `grey` serves both as the state to set and as clickParts'
    // `every`.
    for (bool grey : {false, true}) {
        dialog->setEnabled(!grey);
        screen.settle();
        // Guarded pointers, because a click can delete widgets that come later in this list; those
        // then read null and are skipped.
        QList<QPointer<QWidget>> widgets;
        for (QWidget* w : dialog->findChildren<QWidget*>())
            if (w->isVisible() && !w->isWindow() && w->width() > 0 && w->height() > 0) widgets << w;
        for (const QPointer<QWidget>& w : widgets) {
            if (!w || !w->isVisible() || !dialog->isVisible()) continue;
            std::vector<Part> parts;
            const int width = w->width(), height = w->height();
            parts.push_back({"middle", w->mapToGlobal(QPoint(width / 2, height / 2)), false});
            widgetParts(w, w, &parts);  // a button's own parts are none: it is never pressed live
            // A widget clicked in both passes counts twice in `controls`; one with nothing clicked
            // does not count.
            if (const int n = clickParts(screen, w, parts, grey)) {
                ++clicked.controls;
                clicked.parts += n;
            }
        }
    }
    dialog->setEnabled(true);
    screen.settle();
    return clicked;
}

// The loop stops at the first window without WS_CHILD, so the root is asked about separately: a
// control in a disabled dialog counts as greyed although its own style says enabled.
bool greyed(HWND control) {
    for (HWND h = control; h && (GetWindowLong(h, GWL_STYLE) & WS_CHILD); h = GetParent(h))
        if (!IsWindowEnabled(h)) return true;
    const HWND top = GetAncestor(control, GA_ROOT);
    return top && !IsWindowEnabled(top);
}

std::vector<Part> partsOf(Screen& screen, HWND control) {
    std::vector<Part> out;
    QWidget* own = widgetOf(screen, control);
    if (!own || own->width() <= 0 || own->height() <= 0) return out;
    const int w = own->width(), h = own->height();
    out.push_back({"middle", own->mapToGlobal(QPoint(w / 2, h / 2)), false});
    // The inset shrinks with the control so that corners stay inside it: 100 x 20 gives 3 and
    // corners from (3,3) to (96,16), while 4 x 4 gives 2 and corners from (2,2) to (1,1).
    const int in = std::min({3, w / 2, h / 2});
    for (QPoint corner :
         {QPoint(in, in), QPoint(w - 1 - in, in), QPoint(in, h - 1 - in), QPoint(w - 1 - in, h - 1 - in)})
        out.push_back({"corner", own->mapToGlobal(corner), false});
    widgetParts(own, own, &out);
    for (QWidget* child : own->findChildren<QWidget*>())
        if (child->isVisible() && !child->isWindow() && ownPart(screen, own, child)) widgetParts(own, child, &out);
    return out;
}

Clicked clickEveryPart(Screen& screen, HWND parent, bool all) {
    std::vector<HWND> controls;
    controlsUnder(parent, &controls);
    Clicked clicked;
    for (HWND c : controls) {
        QWidget* own = widgetOf(screen, c);
        if (!own) continue;
        // On an X server a window is shown in the window system's own time.
        if (own->window()->windowHandle() && !waitUntilMapped(own)) continue;
        const bool everyPart = all || greyed(c);
        int parts = 0;
        for (const Part& part : partsOf(screen, c)) {
            if (!everyPart && !part.qtOwn) continue;
            // Combo box arrows match this search too, not only those of scroll bars.
            const bool right = part.name.find("arrow") != std::string::npos || (greyed(c) && part.name == "middle");
            // The values stand for "right button": the left click comes first, and the second
            // round is a right click, reached only when `right` holds.
            for (bool button : {false, right}) {
                // Looked up before each press, since the left click may have rebuilt the view that
                // the right click is meant for.
                own = widgetOf(screen, c);
                QWidget* hit = own ? shownAt(part.global) : nullptr;
                if (!hit || (hit != own && !own->isAncestorOf(hit))) break;  // gone, or another window lies there
                SCOPED_TRACE("control " + std::to_string(GetDlgCtrlID(c)) + ", " + part.name);
                {
                    // A popup the press runs in a loop of its own (a calendar's
                    // month menu) is closed from Qt's loop, as a hand would.
                    Look closing(
                        "a popup a press opened",
                        [] {
                            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
                            return false;
                        },
                        kUntilEnded);
                    screen.clickAt(hit, hit->mapFromGlobal(part.global), button);
                }
                closePopups(screen);
                // Only the left click counts, so `parts` is the number of points clicked and not
                // of presses.
                if (!button) ++parts;
                if (!right) break;
            }
        }
        if (parts > 0) ++clicked.controls;
        clicked.parts += parts;
    }
    return clicked;
}

Clicked clickEveryPartGreyedAndNot(Screen& screen, HWND window, HWND greyedWhole) {
    Clicked clicked = clickEveryPart(screen, window);
    // Read after the first round, whose live clicks may scroll or otherwise move things, so that
    // only the greyed round is compared.
    const std::string before = fieldsOf(screen, greyedWhole);
    EnableWindow(greyedWhole, FALSE);
    screen.settle();
    clicked += clickEveryPart(screen, window);
    // An EXPECT and not an ASSERT: a difference here must not return early and leave the window
    // disabled for what follows.
    EXPECT_EQ(fieldsOf(screen, greyedWhole), before);
    EnableWindow(greyedWhole, TRUE);
    screen.settle();
    // Read a second time because input held back while the controls were disabled would take
    // effect only once they are enabled and the queue has run.
    EXPECT_EQ(fieldsOf(screen, greyedWhole), before) << "what was clicked greyed came after";
    return clicked;
}

}  // namespace desktoptest
