// Every dialog template of every library, made and shown on the desktop: its
// client area is the template's size, and no control crosses the frame of
// the group box it starts in, as that frame is drawn on the screen, unless
// the template itself places it across.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <string>

#include "desktoptest/screen.h"
#include "host/books.h"
#include "platform/app.h"
#include "platform/resources.h"
#include "platform/ui.h"

namespace {

bool isGroupBox(const DLGITEMTEMPLATE& item) {
    return plat::equalsNoCase(item.className, "Button") && (item.style & BS_TYPEMASK) == BS_GROUPBOX;
}

bool startsIn(const DLGITEMTEMPLATE& c, const DLGITEMTEMPLATE& box) {
    return c.x >= box.x && c.x < box.x + box.cx && c.y >= box.y && c.y < box.y + box.cy;
}

// The template puts the control inside the box: clear of its sides and
// bottom, and below the middle of its title (half the 8 units of the dialog
// font), where Windows draws the frame's top.
bool placedInside(const DLGITEMTEMPLATE& c, const DLGITEMTEMPLATE& box) {
    return c.x > box.x && c.x + c.cx < box.x + box.cx && c.y > box.y + 4 && c.y + c.cy < box.y + box.cy;
}

// Where a group box's frame is drawn in its widget: the first pixel off the
// background from each side, along lines clear of the title.
QRect drawnFrame(QWidget* box) {
    QImage image = box->grab().toImage();
    const int w = image.width(), h = image.height();
    const QRgb background = image.pixel(w / 2, h / 2);
    auto drawn = [&](int x, int y) { return image.pixel(x, y) != background; };
    int left = 0, right = w - 1, top = 0, bottom = h - 1;
    while (left < w / 2 && !drawn(left, h / 2)) ++left;
    while (right > w / 2 && !drawn(right, h / 2)) --right;
    while (top < h / 2 && !drawn(w - 3, top)) ++top;
    while (bottom > h / 2 && !drawn(w - 3, bottom)) --bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

std::string name(const DLGTEMPLATE& t) { return plat::moduleName(t.module) + " dialog " + std::to_string(t.id); }

INT_PTR CALLBACK noProcedure(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

TEST(TemplatesOnScreen, EveryTemplateShowsItsSizeAndNoControlCrossesItsGroupBox) {
    desktoptest::Screen screen;
    host::libraryBooks();  // the libraries are loaded, their templates registered
    HWND frame = CreateWindowEx(0, "#32770", "Templates", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 1400, 1000, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    int boxes = 0;
    for (const DLGTEMPLATE* t : plat::res::allDialogs()) {
        SCOPED_TRACE(name(*t));
        HWND dialog = CreateDialogIndirectParam(t->module, t, frame, noProcedure, 0);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        screen.settle();
        RECT client{};
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, plat::ui::dluToPixelsX(t->cx));
        EXPECT_EQ(client.bottom, plat::ui::dluToPixelsY(t->cy));

        // The windows of the items, in the template's order.
        std::vector<HWND> windows;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) windows.push_back(c);
        ASSERT_EQ(windows.size(), t->items.size());
        for (size_t g = 0; g < t->items.size(); ++g) {
            const DLGITEMTEMPLATE& box = t->items[g];
            if (!isGroupBox(box) || !IsWindowVisible(windows[g])) continue;
            ++boxes;
            QWidget* boxWidget = screen.widget(windows[g]);
            if (!boxWidget) continue;
            QRect frameDrawn = drawnFrame(boxWidget);
            for (size_t i = 0; i < t->items.size(); ++i) {
                const DLGITEMTEMPLATE& c = t->items[i];
                if (i == g || !IsWindowVisible(windows[i]) || !startsIn(c, box) || !placedInside(c, box)) continue;
                QWidget* w = screen.widget(windows[i]);
                if (!w) continue;
                QRect shown(w->geometry().topLeft() - boxWidget->geometry().topLeft(), w->size());
                EXPECT_TRUE(shown.left() > frameDrawn.left() && shown.right() < frameDrawn.right() &&
                            shown.top() > frameDrawn.top() && shown.bottom() < frameDrawn.bottom())
                    << "control " << static_cast<WORD>(c.id) << " \"" << c.text << "\" at (" << shown.left() << ","
                    << shown.top() << ")-(" << shown.right() << "," << shown.bottom() << ") crosses the frame of \""
                    << box.text << "\" drawn at (" << frameDrawn.left() << "," << frameDrawn.top() << ")-("
                    << frameDrawn.right() << "," << frameDrawn.bottom() << ")";
            }
        }
        DestroyWindow(dialog);
    }
    EXPECT_GT(boxes, 0) << "no group box was checked";
    DestroyWindow(frame);
}
