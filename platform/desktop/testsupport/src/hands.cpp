/*
 * Feeds raw Qt input to the controls of a window and reads the same controls back as text for
 * comparison. handsOn and fieldsOf take their controls from one walk of the model's window tree,
 * so they cover the same set in the same order. handsOn does not call settle, and it looks up the
 * widget under the point again between gestures, because an earlier one may have rebuilt the view.
 * fieldsOf asks the model first and then the visible widget, so a change that reached only one of
 * them still alters the text.
 */
#include "desktoptest/hands.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

#include "desktoptest/windowsystem.h"
#include "platform/commoncontrols.h"

namespace desktoptest {

namespace {

std::string classOf(HWND hwnd) {
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

// A group box is a Button by class, told apart by the type in the low four bits of its style:
// 0x50000007 & 0xF is 7, BS_GROUPBOX.
bool isLabel(HWND hwnd) {
    const std::string cls = classOf(hwnd);
    if (plat::equalsNoCase(cls, "Static")) return true;
    return plat::equalsNoCase(cls, "Button") && (GetWindowLong(hwnd, GWL_STYLE) & 0xF) == BS_GROUPBOX;
}

// The shown controls under `parent`, a dialog's children before their own.
void controlsUnder(HWND parent, std::vector<HWND>* out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // A hidden window is skipped with its whole subtree, while a label is only left out
        // itself: the walk still goes down into its children.
        if (!IsWindowVisible(c)) continue;
        if (!isLabel(c)) out->push_back(c);
        controlsUnder(c, out);
    }
}

// The struct starts zeroed, so a control that fills in nothing reads "0-0-0 0:0". Seconds are left
// out: two readings within one minute compare equal.
std::string dateOf(HWND control, UINT get) {
    SYSTEMTIME st{};
    SendMessage(control, get, 0, reinterpret_cast<LPARAM>(&st));
    return std::to_string(st.wYear) + "-" + std::to_string(st.wMonth) + "-" + std::to_string(st.wDay) + " " +
           std::to_string(st.wHour) + ":" + std::to_string(st.wMinute);
}

// The widget the window system finds at a point of the screen, when it is
// of the control's window and not of the one to avoid.
QWidget* handAt(QWidget* own, QPoint global, QWidget* avoid) {
    QWidget* hit = shownAt(global);
    if (!hit || (avoid && hit->window() == avoid->window())) return nullptr;
    // The test is on the top-level window, not the control: a neighbouring control lying over the
    // point in the same window is returned and gets the input.
    return hit->window() == own->window() ? hit : nullptr;
}

// The turn goes to the native window and is marked spontaneous, so Qt itself picks the widget and
// passes the event on, as for real input. An angle of -120 is one notch towards the user.
void wheel(QWidget* hit, QPoint global) {
    QWindow* window = hit->window()->windowHandle();
    if (!window) return;
    QWheelEvent turn(window->mapFromGlobal(global), global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&turn);
    QApplication::instance()->notify(window, &turn);
}

}  // namespace

int handsOn(Screen& screen, HWND parent, QWidget* avoid) {
    std::vector<HWND> controls;
    controlsUnder(parent, &controls);
    int presses = 0;
    for (HWND c : controls) {
        QWidget* own = screen.desktop().widget(c);
        if (!own || !own->isVisible()) continue;
        // On an X server a window is shown in the window system's own time.
        if (own->window()->windowHandle() && !waitUntilMapped(own)) continue;
        const int w = own->width(), h = own->height();
        // For a control of 100 x 40 the corners are (5,5), (94,5), (5,34) and (94,34), and the
        // grid adds x of 25, 50, 75 with y of 10, 20, 30. That makes 14 points, the middle among
        // them twice.
        std::vector<QPoint> points{{w / 2, h / 2}, {5, 5}, {w - 6, 5}, {5, h - 6}, {w - 6, h - 6}};
        for (int gx = 1; gx < 4; ++gx)
            for (int gy = 1; gy < 4; ++gy) points.emplace_back(w * gx / 4, h * gy / 4);
        for (QPoint p : points) {
            const QPoint global = own->mapToGlobal(p);
            QWidget* hit = handAt(own, global, avoid);
            if (!hit) continue;
            QTest::mousePress(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFromGlobal(global));
            // The press may have rebuilt what was under it.
            if (QWidget* up = handAt(own, global, avoid))
                QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, up->mapFromGlobal(global));
            // Counts a press even when no widget was found for its release; the double click below
            // is not counted.
            ++presses;
        }
        const QPoint middle = own->mapToGlobal(QPoint(w / 2, h / 2));
        QWidget* hit = handAt(own, middle, avoid);
        if (!hit) continue;
        QTest::mouseDClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFromGlobal(middle));
        if ((hit = handAt(own, middle, avoid))) wheel(hit, middle);
        // Keys go straight to the widget at the middle, wherever Qt's focus is, and are skipped if
        // the wheel's turn left nothing of this window there.
        if (!(hit = handAt(own, middle, avoid))) continue;
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Right, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_Space, Qt::Key_Return,
                          Qt::Key_F2, Qt::Key_F4})
            QTest::keyClick(hit, k);
        QTest::keyClick(hit, Qt::Key_Down, Qt::AltModifier);
        // Select all, cut and paste run in this order so that the cut has a selection and the
        // paste has something to put back. The typing after them holds a digit and a letter, so a
        // field for numbers gets one character of each kind.
        QTest::keyClick(hit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(hit, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(hit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(hit, "7a");
    }
    return presses;
}

std::string fieldsOf(Screen& screen, HWND parent) {
    std::vector<HWND> controls;
    controlsUnder(parent, &controls);
    std::string out;
    for (HWND c : controls) {
        // Only the first 511 characters of a text are compared.
        char text[512] = {};
        GetWindowText(c, text, sizeof text);
        const std::string cls = classOf(c);
        out += std::to_string(GetDlgCtrlID(c)) + " " + cls + " \"" + text + "\"";
        const auto is = [&cls](const char* name) { return plat::equalsNoCase(cls, name); };
        if (is("Button")) out += " check " + std::to_string(SendMessage(c, BM_GETCHECK, 0, 0));
        if (is("Edit")) {
            DWORD start = 0, end = 0;
            // The two pointers receive full 32-bit positions; the message's return value would
            // pack them into 16 bits each.
            SendMessage(c, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            out += " sel " + std::to_string(start) + "-" + std::to_string(end);
        }
        if (is("ListBox")) out += " sel " + std::to_string(SendMessage(c, LB_GETCURSEL, 0, 0));
        if (is("ComboBox"))
            out += " sel " + std::to_string(SendMessage(c, CB_GETCURSEL, 0, 0)) + " open " +
                   std::to_string(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
        // Starting from -1 makes the search begin at the first row, so this is the first selected
        // row, or -1 for none. The edit control is reduced to 0 or 1, as its handle would differ
        // from one edit to the next.
        if (is(WC_LISTVIEW))
            out += " sel " + std::to_string(SendMessage(c, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) +
                   " editing " + std::to_string(SendMessage(c, LVM_GETEDITCONTROL, 0, 0) != 0);
        // The caret is the item's handle as a number, of use only for comparing two readings of
        // the same tree.
        if (is(WC_TREEVIEW)) out += " caret " + std::to_string(SendMessage(c, TVM_GETNEXTITEM, TVGN_CARET, 0));
        if (is(WC_TABCONTROL)) out += " tab " + std::to_string(SendMessage(c, TCM_GETCURSEL, 0, 0));
        if (is(MONTHCAL_CLASS)) out += " day " + dateOf(c, MCM_GETCURSEL);
        if (is(DATETIMEPICK_CLASS)) out += " value " + dateOf(c, DTM_GETSYSTEMTIME);
        if (is("ScrollBar")) out += " pos " + std::to_string(SendMessage(c, SBM_GETPOS, 0, 0));
        // What the screen shows of it: a field's text, a box's choice, a check.
        if (QWidget* own = screen.desktop().widget(c); own && own->isVisible()) {
            if (is("Edit") || is("ComboBox") || is("Button"))
                out += " shows \"" + screen.text(c).toStdString() + "\"" +
                       (is("Button") ? std::string(screen.checked(c) ? " checked" : "") : std::string());
            // A calendar can turn to another month while its selected date stays, so both are
            // read.
            if (auto* cal = qobject_cast<QCalendarWidget*>(own))
                out += " shows " + std::to_string(cal->yearShown()) + "-" + std::to_string(cal->monthShown()) + " " +
                       cal->selectedDate().toString(Qt::ISODate).toStdString();
        }
        out += "\n";
    }
    return out;
}

}  // namespace desktoptest
