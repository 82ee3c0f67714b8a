// Figures in the lists of the pages, as a clerk reads them: at every place a
// list can be scrolled to sideways, each figure painted in sight is whole,
// or cut short with "…" and shown whole on hover. A figure cut by the
// list's edge ("10.2" for "10.23") is a wrong balance read.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "district.h"
#include "district/district.h"
#include "platform/commoncontrols.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace {

bool isFigure(const QString& text) {
    static const QRegularExpression figure(QStringLiteral("^[-+$]?[0-9][0-9,]*(\\.[0-9]+)?%?$"));
    return figure.match(text.trimmed()).hasMatch();
}

// What is wrong with the figures the list shows at each place its
// horizontal scroll bar takes (a few pixels apart); empty when nothing.
std::string figuresCutIn(desktoptest::Screen& screen, QAbstractItemView* view) {
    QScrollBar* bar = view->horizontalScrollBar();
    const int start = bar->value();
    std::set<std::pair<int, int>> hovered;  // cells whose tip was checked
    std::string fault;
    for (int at = bar->minimum(); fault.empty() && at <= bar->maximum(); at += 3) {
        bar->setValue(at);
        const int width = view->viewport()->width();
        for (const desktoptest::PaintedText& painted : screen.paintedTexts(view->viewport())) {
            const QModelIndex index = view->indexAt(painted.place.center().toPoint());
            const QString whole = index.data(Qt::DisplayRole).toString();
            if (!index.isValid() || !isFigure(whole)) continue;
            const QRectF& place = painted.place;
            if (place.right() <= 0 || place.left() >= width) continue;  // out of sight
            const std::string where = " (row " + std::to_string(index.row()) + ", column " +
                                      std::to_string(index.column()) + ", scrolled " + std::to_string(at) + ")";
            if (place.left() < -0.5 || place.right() > width + 0.5) {
                fault = "\"" + whole.toStdString() + "\" is cut by the list's edge" + where;
                break;
            }
            if (painted.text == whole.trimmed() || painted.text == whole) continue;
            if (!painted.text.endsWith(QChar(0x2026))) {
                fault = "\"" + whole.toStdString() + "\" shows as \"" + painted.text.toStdString() + "\"" + where;
                break;
            }
            if (!hovered.insert({index.row(), index.column()}).second) continue;
            const QString tip = screen.hover(view->viewport(), place.center().toPoint());
            if (tip != whole) {
                fault = "\"" + whole.toStdString() + "\" shows as \"" + painted.text.toStdString() +
                        "\" and its tip is \"" + tip.toStdString() + "\"" + where;
                break;
            }
        }
    }
    bar->setValue(start);
    return fault;
}

std::string describe(HWND hwnd) {
    char cls[64] = {};
    GetClassName(hwnd, cls, sizeof cls);
    return std::string(cls) + " " + std::to_string(GetDlgCtrlID(hwnd));
}

// The list boxes and list views on view inside the window.
void listsOnView(HWND parent, std::vector<HWND>& out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        char cls[64] = {};
        GetClassName(c, cls, sizeof cls);
        if (plat::equalsNoCase(cls, "ListBox") || plat::equalsNoCase(cls, WC_LISTVIEW)) out.push_back(c);
        listsOnView(c, out);
    }
}

}  // namespace

TEST(FiguresOnScreen, TheTransferorsHoldingsShowNoFigureCutByTheListsEdge) {
    HostOnScreen host;
    host.chooseMenu("Books", "Contracts");
    {
        const auto db = hosttest::programDatabase();
        quillardtest::District d(db, quillardtest::District::kEmpty);
        const LONG holt = d.user("Holt", "Ann", std::nullopt);
        const LONG canal = d.source("North Canal"), irrigation = d.type("Irrigation", 0.5);
        const LONG northIrrigation = d.sourceType(canal, irrigation, 0.5);
        d.holding(holt, northIrrigation, {.shares = 10.23, .units = 2.50});
    }
    host.clickTab("Inventory Transfer");
    host.screen.type(host.control(1000), "Holt,");
    host.pick(host.control(1000), "Holt, Ann");
    auto* holdings = host.screen.widgetAs<QAbstractItemView>(host.control(1455));
    ASSERT_NE(holdings, nullptr);
    ASSERT_EQ(host.screen.rows(host.control(1455)).size(), 1u);
    EXPECT_EQ(host.screen.rows(host.control(1455))[0][2], "10.23");
    EXPECT_EQ(figuresCutIn(host.screen, holdings), "");
}

// The holder pickers of the pages whose lists show a holder's rows.
struct Picker {
    const char* page;
    int box;
};
constexpr Picker kHolderPickers[] = {
    {"Order", 1020}, {"User Shares", 1020}, {"Leases", 1000}, {"Inventory Transfer", 1000}, {"User Billing", 1000},
};

// Types the holder's last name into the picker, opens its list with a click
// on the arrow unless the search opened it, and clicks the holder.
void pickHolder(HostOnScreen& host, HWND box, const QString& last, const QString& first) {
    host.screen.type(box, last + ",");
    auto* combo = qobject_cast<QComboBox*>(host.screen.widget(box));
    if (combo && !combo->view()->isVisible()) {  // some pickers open their list once a search finds holders
        RECT closed{};
        GetClientRect(box, &closed);
        host.screen.clickPoint(box, POINT{closed.right - 5, 10});  // the model's rect holds the list too
    }
    for (const QString& entry : host.screen.items(box)) {
        if (!entry.startsWith(last + ", " + first)) continue;
        if (!combo) {
            host.pick(box, entry);  // a simple box: its list is always open
            return;
        }
        const int row = combo->findText(entry);
        host.screen.clickAt(combo->view()->viewport(),
                            combo->view()->visualRect(combo->model()->index(row, 0)).center());
        return;
    }
    ADD_FAILURE() << "no entry for " << last.toStdString() << ", " << first.toStdString();
}

// A generated district: every page of every book, with the holder of the
// largest holding chosen where a page lists a holder's rows.
TEST(FiguresOnScreen, EveryPagesListsShowTheDistrictsFiguresWholeOrElided) {
    HostOnScreen host;
    district::generate(host::kDefaultConnect, 0.002);
    const QString last = QString::fromStdString(
        hosttest::firstCell("select u.nameL from users u, WaterTypeUser h where h.userID = u.userID and u.nameL not "
                            "like '%''%' order by h.waterAcreFt desc, u.userID"));
    const QString first = QString::fromStdString(
        hosttest::firstCell("select u.nameF from users u, WaterTypeUser h where h.userID = u.userID and u.nameL not "
                            "like '%''%' order by h.waterAcreFt desc, u.userID"));
    int figures = 0;
    for (const host::BookEntry& entry : host::libraryBooks()) {
        const QString book = hosttest::detail::plain(QString::fromStdString(entry.caption));
        SCOPED_TRACE("book " + book.toStdString());
        host.chooseMenu("Books", book);
        for (const QString& page : host.tabs()) {
            SCOPED_TRACE("page " + page.toStdString());
            if (page == "User Assessments/Billing")  // no company assessments yet: the page warns
                host.screen.answerBox("OK", [&] { host.clickTab(page); });
            else
                host.clickTab(page);
            for (const Picker& picker : kHolderPickers)
                if (page == picker.page) pickHolder(host, host.control(picker.box), last, first);
            std::vector<HWND> lists;
            listsOnView(*host.frame, lists);
            for (HWND list : lists) {
                auto* view = host.screen.widgetAs<QAbstractItemView>(list);
                ASSERT_NE(view, nullptr) << describe(list);
                for (int row = 0; row < view->model()->rowCount(); ++row)
                    for (int column = 0; column < view->model()->columnCount(); ++column)
                        figures += isFigure(view->model()->index(row, column).data().toString()) ? 1 : 0;
                EXPECT_EQ(figuresCutIn(host.screen, view), "") << describe(list);
            }
        }
    }
    EXPECT_GT(figures, 0) << "no list showed a figure";
}
