// Month calendars, date-time pickers and progress bars. The day the user
// clicks in Qt's calendar is the model's pick (MCN_SELCHANGE, MCN_SELECT or
// DTN_DATETIMECHANGE come from the model); what Qt shows is always read back
// from the model, so a refused day never stays on the screen.
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "controlviews.h"
#include "platform/commoncontrols.h"
#include "text.h"

namespace plat::desktop {

namespace {

// Uses the date fields only. A zeroed SYSTEMTIME gives an invalid QDate, so callers check the
// model's answer first.
QDate toDate(const SYSTEMTIME& st) { return QDate(st.wYear, st.wMonth, st.wDay); }
SYSTEMTIME toSystemTime(QDate d) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(d.year());
    st.wMonth = static_cast<WORD>(d.month());
    st.wDay = static_cast<WORD>(d.day());
    // Qt counts Monday 1 to Sunday 7, SYSTEMTIME Sunday 0 to Saturday 6: the remainder turns
    // Sunday's 7 into 0 and leaves the others as they are.
    st.wDayOfWeek = static_cast<WORD>(d.dayOfWeek() % 7);
    return st;
}

// The range of a calendar or picker (0x1011 / 0x1003 answer GDTR_ bits).
void applyRange(HWND hwnd, UINT getRange, QCalendarWidget* cal) {
    SYSTEMTIME r[2]{};
    auto bits = static_cast<DWORD>(SendMessage(hwnd, getRange, 0, reinterpret_cast<LPARAM>(r)));
    // An end counts only if its bit is set; otherwise its entry in r is no date. The fixed bounds
    // are set even then, so a limit from an earlier refresh goes away once the model drops it.
    cal->setMinimumDate((bits & GDTR_MIN) ? toDate(r[0]) : QDate(1752, 9, 14));
    cal->setMaximumDate((bits & GDTR_MAX) ? toDate(r[1]) : QDate(9999, 12, 31));
}

// ---------------------------------------------------------------------------
class CalendarView : public View {
public:
    CalendarView(HWND hwnd, QWidget* parent) : View(hwnd, Kind::MonthCalendar), cal_(new QCalendarWidget(parent)) {
        widget_ = cal_;
        cal_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        cal_->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        QObject::connect(cal_, &QCalendarWidget::clicked, cal_, [this](QDate day) {
            // While refresh() runs, a signal from Qt is an echo of the model's own state and must
            // not go back as a pick.
            if (refreshing_ || !IsWindow(hwnd_)) return;
            plat::ui::input::pickDate(hwnd_, toSystemTime(day));
            showSelection();  // until the model says otherwise
        });
        // Turning the page brings other months into view, whose bold days have to be asked for.
        // Within refresh() this is skipped, as refresh() asks once at its end.
        QObject::connect(cal_, &QCalendarWidget::currentPageChanged, cal_, [this](int, int) {
            if (!refreshing_) showDayStates();
        });
    }
    // Qt runs its month buttons and day grid; clicks on days come back through clicked().
    bool mapMouse(QWidget*, QPoint, HWND*, POINT*, bool press) override {
        // Returning false leaves the event to Qt, so the model never sees the press and the focus
        // has to be moved here.
        if (press && GetFocus() != hwnd_) SetFocus(hwnd_);
        return false;
    }
    void refresh(unsigned changes) override {
        refreshing_ = true;
        if (changes & (plat::ui::State | plat::ui::Style)) {
            // The model counts Monday as 0 and Qt as 1: a low word of 6 becomes 7, Sunday.
            cal_->setFirstDayOfWeek(
                static_cast<Qt::DayOfWeek>(LOWORD(SendMessage(hwnd_, MCM_GETFIRSTDAYOFWEEK, 0, 0)) + 1));
            // The range goes in before the selection is shown, because Qt forces the selected date
            // into the range it has at that moment.
            applyRange(hwnd_, MCM_GETRANGE, cal_);
            cal_->setVerticalHeaderFormat((styleOf(hwnd_) & MCS_WEEKNUMBERS) ? QCalendarWidget::ISOWeekNumbers
                                                                             : QCalendarWidget::NoVerticalHeader);
        }
        if (changes & (plat::ui::Selection | plat::ui::State | plat::ui::Style)) showSelection();
        refreshing_ = false;
        // Comes last because the months to ask for follow from the page on view, which the new
        // range or selection may just have turned without the page handler acting.
        if (changes & (plat::ui::State | plat::ui::Selection | plat::ui::Style)) showDayStates();
    }
    // Bold days, as the owner states them (for tests and the pages).
    bool bold(QDate day) const { return cal_->dateTextFormat(day).fontWeight() >= QFont::Bold; }

private:
    void showSelection() {
        // Setting the date can turn the page. With signals blocked that fetches no bold days, so
        // refresh() calls showDayStates() afterwards.
        QSignalBlocker block(cal_);
        SYSTEMTIME sel[2]{};
        bool multi = styleOf(hwnd_) & MCS_MULTISELECT;
        // MCM_GETSELRANGE fills both entries, MCM_GETCURSEL the first. Qt's calendar marks a
        // single day, so a range from the 3rd to the 7th shows as the 3rd. If the model gives no
        // answer, the old mark stays.
        if (SendMessage(hwnd_, multi ? MCM_GETSELRANGE : MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(sel)))
            cal_->setSelectedDate(toDate(sel[0]));
    }
    // Windows asks the owner for the bold days of the months it paints: the
    // month on view and the partial ones beside it.
    void showDayStates() {
        // A null date clears the formats of all days. This precedes the style check so that bold
        // days also vanish when MCS_DAYSTATE is taken away.
        cal_->setDateTextFormat(QDate(), QTextCharFormat());
        if (!(styleOf(hwnd_) & MCS_DAYSTATE) || !IsWindow(hwnd_)) return;
        // With January 2024 on view, the three months asked for are December 2023, January and
        // February 2024.
        QDate first = QDate(cal_->yearShown(), cal_->monthShown(), 1).addMonths(-1);
        constexpr int kMonths = 3;
        NMDAYSTATE nm{};
        nm.stStart = toSystemTime(first);
        nm.cDayState = kMonths;
        // The owner answers by pointing prgDayState at its own array, one mask a month, so it
        // needs kMonths entries. A null pointer means no bold days.
        plat::ui::notifyParent(hwnd_, MCN_GETDAYSTATE, &nm.nmhdr);
        if (!nm.prgDayState) return;
        QTextCharFormat boldDay;
        boldDay.setFontWeight(QFont::Bold);
        for (int m = 0; m < kMonths; ++m) {
            QDate month = first.addMonths(m);
            for (int d = 1; d <= month.daysInMonth(); ++d)
                if (nm.prgDayState[m] & (1u << (d - 1))) cal_->setDateTextFormat(month.addDays(d - 1), boldDay);
        }
    }

    QCalendarWidget* cal_;
    bool refreshing_ = false;
};

// ---------------------------------------------------------------------------
// The picker: the model's text, and a button that opens a calendar (a time
// for a time picker) whose choice is the user's pick.
class PickerView : public View {
public:
    PickerView(HWND hwnd, QWidget* parent) : View(hwnd, Kind::DatePicker), box_(new QWidget(parent)) {
        widget_ = box_;
        auto* row = new QHBoxLayout(box_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        text_ = new QLineEdit(box_);
        // Typing must not change the text here; it changes only when refresh() copies the model's.
        text_->setReadOnly(true);
        text_->setContextMenuPolicy(Qt::NoContextMenu);
        button_ = new QToolButton(box_);
        button_->setArrowType(Qt::DownArrow);
        row->addWidget(text_, 1);
        row->addWidget(button_);
        QObject::connect(button_, &QToolButton::clicked, box_, [this] { drop(); });
    }
    QWidget* focusWidget() const override { return text_; }
    bool mapMouse(QWidget* child, QPoint pos, HWND* target, POINT* point, bool press) override {
        // The arrow button keeps its clicks, since drop() hangs on its clicked signal; the rest
        // goes the usual way to the model.
        if (child == button_) return false;
        return View::mapMouse(child, pos, target, point, press);
    }
    void refresh(unsigned changes) override {
        if (changes & (plat::ui::Text | plat::ui::Selection | plat::ui::State | plat::ui::Contents)) {
            QString t = toQt(windowText(hwnd_));
            if (text_->text() != t) text_->setText(t);
            // The field that the keys change is shown selected.
            DWORD start = 0, end = 0;
            SendMessage(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            if (end > start)
                text_->setSelection(static_cast<int>(start), static_cast<int>(end - start));
            else
                text_->deselect();
        }
        button_->setEnabled(IsWindowEnabled(hwnd_));
    }
    QWidget* popup() const { return popup_; }

private:
    // DTS_TIMEFORMAT has more than one bit and shares them with other styles, such as DTS_UPDOWN,
    // so the whole value is compared; a plain non-zero test would take some date pickers for time
    // pickers.
    bool timeOnly() const { return (styleOf(hwnd_) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }
    void drop() {
        SYSTEMTIME st{};
        // A picker can hold no date (GDT_NONE); the popup then opens on Qt's own default.
        bool has = SendMessage(hwnd_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID;
        // The popup deletes itself on closing and the QPointer then turns null, so this removes
        // only one that is still there.
        delete popup_;
        popup_ = new QWidget(box_, Qt::Popup);
        popup_->setAttribute(Qt::WA_DeleteOnClose);
        auto* col = new QVBoxLayout(popup_);
        col->setContentsMargins(2, 2, 2, 2);
        if (timeOnly()) {
            auto* time = new QTimeEdit(popup_);
            time->setDisplayFormat(QStringLiteral("h:mm:ss AP"));
            if (has) time->setTime(QTime(st.wHour, st.wMinute, st.wSecond));
            auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, popup_);
            col->addWidget(time);
            col->addWidget(ok);
            // A time is edited in several steps, so it is sent only on OK, while a single click on
            // a day is already a complete pick.
            QObject::connect(ok, &QDialogButtonBox::accepted, popup_, [this, time] {
                QTime t = time->time();
                plat::ui::input::pickTime(hwnd_, t.hour(), t.minute(), t.second());
                popup_->close();
            });
        } else {
            auto* cal = new QCalendarWidget(popup_);
            cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
            applyRange(hwnd_, DTM_GETRANGE, cal);
            if (has) cal->setSelectedDate(toDate(st));
            col->addWidget(cal);
            QObject::connect(cal, &QCalendarWidget::clicked, popup_, [this](QDate day) {
                plat::ui::input::pickDate(hwnd_, toSystemTime(day));
                popup_->close();
            });
        }
        popup_->move(box_->mapToGlobal(QPoint(0, box_->height())));
        popup_->show();
    }

    QWidget* box_;
    QLineEdit* text_;
    QToolButton* button_;
    QPointer<QWidget> popup_;
};

// ---------------------------------------------------------------------------
class ProgressView : public View {
public:
    ProgressView(HWND hwnd, QWidget* parent) : View(hwnd, Kind::Progress), bar_(new QProgressBar(parent)) {
        widget_ = bar_;
        bar_->setTextVisible(false);
    }
    void refresh(unsigned) override {
        PBRANGE r{};
        SendMessage(hwnd_, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
        bar_->setOrientation((styleOf(hwnd_) & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
        if (styleOf(hwnd_) & PBS_MARQUEE) {
            // An empty range from 0 to 0 makes Qt show its moving busy bar, so no position is set.
            // Every refresh reads the style anew, so the real range returns once PBS_MARQUEE is
            // gone.
            bar_->setRange(0, 0);  // busy
            return;
        }
        // The range must precede the value, as Qt ignores a value outside it: going from 0–100 to
        // 0–200 at position 150, the value set first would be lost. The maximum never falls below
        // the minimum.
        bar_->setRange(r.iLow, std::max(r.iLow, r.iHigh));
        bar_->setValue(static_cast<int>(SendMessage(hwnd_, PBM_GETPOS, 0, 0)));
    }

private:
    QProgressBar* bar_;
};

}  // namespace

std::unique_ptr<View> makeCalendarView(HWND hwnd, QWidget* parent) {
    return std::make_unique<CalendarView>(hwnd, parent);
}
std::unique_ptr<View> makePickerView(HWND hwnd, QWidget* parent) { return std::make_unique<PickerView>(hwnd, parent); }
std::unique_ptr<View> makeProgressView(HWND hwnd, QWidget* parent) {
    return std::make_unique<ProgressView>(hwnd, parent);
}

}  // namespace plat::desktop
