// The month calendar and the date-time picker. Both answer 0x1001 (get) and
// 0x1002 (set) with a SYSTEMTIME, keep the time of day they are given, and
// change silently by message; the user's pick sends MCN_SELCHANGE and
// MCN_SELECT, or DTN_DATETIMECHANGE; the calendar's day keys MCN_SELCHANGE,
// and Enter MCN_SELECT for the day they moved to. A calendar with MCS_DAYSTATE asks its
// owner for day states (MCN_GETDAYSTATE) for at most 12 months, whatever its
// size, and reads no more than it asked for.
#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "controls.h"
#include "platform/clock.h"
#include "platform/commoncontrols.h"

namespace plat::win {

namespace {

// Implements the window procedures of the month calendar, the date-time picker and the progress
// bar, over shared helpers for checking, comparing and shifting dates. In the calendar,
// setSelection checks a date, stores it and brings its month into view, which may post a request
// for day states; its callers notify the parent. The picker derives its text and the positions of
// its editable fields from one stored date and a format, and key, character and pick input all
// pass through userChange, which checks, stores, redraws and notifies. The progress bar only keeps
// a position within a range. State is made at WM_NCCREATE, and WM_CREATE fills the calendar and
// the picker with the current date.
constexpr int kMonthWidth = 164;
constexpr int kMonthHeight = 147;
constexpr int kMaxDayStates = 12;

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month must be 1 to 12, since it indexes the table directly. Callers either check it first or
// get it from addMonths.
int daysIn(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

bool validDate(const SYSTEMTIME& st) {
    // The order matters: the month is checked before daysIn uses it as an index.
    return st.wYear >= 1601 && st.wYear <= 9999 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
           st.wDay <= daysIn(st.wYear, st.wMonth);
}

bool validTime(const SYSTEMTIME& st) {
    return st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

// 0 = Sunday, as SYSTEMTIME counts.
WORD dayOfWeek(int y, int m, int d) {
    // Each entry is a month's shift in weekdays. For 1 March 2024 the sum is 2024 + 506 - 20 + 5 +
    // 2 + 1 = 2518, and 2518 % 7 is 5, a Friday.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so that a leap day comes at the end of the
    // counted year and affects only the dates after it.
    if (m < 3) y -= 1;
    return static_cast<WORD>((y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d) % 7);
}

// Replaces whatever weekday the caller supplied with the computed one. The month must be valid
// already, because dayOfWeek indexes a table with it.
SYSTEMTIME normalized(SYSTEMTIME st) {
    st.wDayOfWeek = dayOfWeek(st.wYear, st.wMonth, st.wDay);
    return st;
}

// Builds a number that orders dates like the calendar does but has gaps, so differences between
// keys are not durations. The factors 13 and 32 exceed the largest month and day: 31 January gives
// 63 in the month and day part, 1 February 65. The weekday is left out.
int64_t key(const SYSTEMTIME& st) {
    return ((((static_cast<int64_t>(st.wYear) * 13 + st.wMonth) * 32 + st.wDay) * 24 + st.wHour) * 60 + st.wMinute) *
               60000 +
           st.wSecond * 1000 + st.wMilliseconds;
}

SYSTEMTIME now() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return st;
}

// Optional inclusive limits. limits[0] counts only while GDTR_MIN is set in flags, and limits[1]
// only while GDTR_MAX is.
struct Range {
    DWORD flags = 0;
    SYSTEMTIME limits[2]{};
    // A calendar compares days; a picker the full date and time.
    bool allows(const SYSTEMTIME& st, bool dateOnly) const {
        auto k = [&](SYSTEMTIME t) {
            // The lambda works on a copy, so clearing the time leaves the caller's value alone.
            // Without it a maximum of 10 May at midnight would refuse 10 May at 15:30 in a
            // calendar.
            if (dateOnly) t.wHour = t.wMinute = t.wSecond = t.wMilliseconds = 0;
            return key(t);
        };
        if ((flags & GDTR_MIN) && k(st) < k(limits[0])) return false;
        if ((flags & GDTR_MAX) && k(st) > k(limits[1])) return false;
        return true;
    }
    LRESULT set(WPARAM which, const SYSTEMTIME* st) {
        // The flags are replaced as a whole, so a limit that is not named in this call no longer
        // applies.
        flags = static_cast<DWORD>(which) & (GDTR_MIN | GDTR_MAX);
        if (!st) return FALSE;
        if (flags & GDTR_MIN) limits[0] = st[0];
        if (flags & GDTR_MAX) limits[1] = st[1];
        return TRUE;
    }
    LRESULT get(SYSTEMTIME* st) const {
        if (st) {
            // A limit that is not set is reported as all zeros, and the returned flags tell which
            // entries mean something.
            st[0] = (flags & GDTR_MIN) ? limits[0] : SYSTEMTIME{};
            st[1] = (flags & GDTR_MAX) ? limits[1] : SYSTEMTIME{};
        }
        return flags;
    }
};

// Month arithmetic on (year, month) pairs.
void addMonths(int& y, int& m, int n) {
    // Counts months from year 0 so that one division carries across years. January 2024 less one
    // month is 24288 - 1 = 24287, which gives year 2023 and remainder 11, so December. The total
    // must not be negative.
    int total = y * 12 + (m - 1) + n;
    y = total / 12;
    m = total % 12 + 1;
}

// ---------------------------------------------------------------------------
struct CalendarState : plat::ui::ControlState {
    // sel and selEnd are the same day unless a multiple-selection calendar was given a range.
    SYSTEMTIME sel{};
    SYSTEMTIME selEnd{};
    SYSTEMTIME today{};
    bool todaySet = false;
    int firstYear = 0, firstMonth = 0;  // the first month shown in full
    int firstDay = 6;                   // MCM_SETFIRSTDAYOFWEEK: 0 Monday .. 6 Sunday
    int maxSel = 1;
    // Zero means unset, and MCM_GETMONTHDELTA then answers with the number of visible months.
    int monthDelta = 0;
    Range range;
    // One entry per month, beginning with the partly shown month before the first full one.
    std::vector<MONTHDAYSTATE> dayStates;
    // Set from posting UIM_DAYSTATE until it is handled, so several changes in between lead to a
    // single question to the parent.
    bool dayStatePending = false;
    bool keyMoved = false;  // the keys moved the selection since the last pick
};

// Counts how many whole months fit, but at least one: a client area of 340 by 300 holds two across
// and two down, so four.
int visibleMonths(const Window& w) {
    RECT c = clientRect(w);
    int across = std::max(1, static_cast<int>(c.right) / kMonthWidth);
    int down = std::max(1, static_cast<int>(c.bottom) / kMonthHeight);
    return across * down;
}

// Months with day states: the visible ones and the partial ones on each side.
int dayStateMonths(const Window& w) { return std::min(kMaxDayStates, visibleMonths(w) + 2); }

void requestDayStates(Window& w, CalendarState& s) {
    if (!(w.style & MCS_DAYSTATE) || s.dayStatePending) return;
    s.dayStatePending = true;
    // Posted rather than sent, so the parent is asked after the current message has finished
    // changing the calendar.
    PostMessage(w.handle, UIM_DAYSTATE, 0, 0);
}

void askDayStates(WindowPtr& w, CalendarState& s) {
    // Cleared before the parent is asked, so that a change of months inside its handler can post a
    // new request.
    s.dayStatePending = false;
    NMDAYSTATE nm{};
    int y = s.firstYear, m = s.firstMonth;
    addMonths(y, m, -1);
    // The third member is the weekday; the 0 is a placeholder that normalized overwrites.
    nm.stStart = normalized(SYSTEMTIME{static_cast<WORD>(y), static_cast<WORD>(m), 0, 1, 0, 0, 0, 0});
    // The count is fixed before the notification and used again for the copy, so a handler that
    // resizes the calendar cannot make the copy read more than was asked for. With March 2024 as
    // the only full month, the question covers three months from February.
    int count = dayStateMonths(*w);
    nm.cDayState = count;
    nm.prgDayState = nullptr;
    plat::ui::notifyParent(w->handle, MCN_GETDAYSTATE, &nm.nmhdr);
    if (!alive(*w)) return;
    // Months start without any marked day, and they stay so when the parent supplies no array.
    s.dayStates.assign(static_cast<size_t>(count), 0);
    if (nm.prgDayState) std::copy_n(nm.prgDayState, count, s.dayStates.begin());
    changed(*w, plat::ui::State);
}

// The months shown follow the selection when it leaves them.
void show(Window& w, CalendarState& s, const SYSTEMTIME& st) {
    // Months are numbered on one axis to compare across years. From November 2024 with four
    // visible, the last is 24298 + 3 = 24301, February 2025. A firstYear of 0 means nothing has
    // been shown yet, so the first call always places the months.
    int last = s.firstYear * 12 + s.firstMonth - 1 + visibleMonths(w) - 1;
    int at = st.wYear * 12 + st.wMonth - 1;
    if (s.firstYear != 0 && at >= s.firstYear * 12 + s.firstMonth - 1 && at <= last) return;
    s.firstYear = st.wYear;
    s.firstMonth = st.wMonth;
    requestDayStates(w, s);
}

// Collapses the selection to one day. A date that is invalid or out of range returns false before
// anything is changed, so callers can skip their notification.
bool setSelection(Window& w, CalendarState& s, const SYSTEMTIME& st) {
    if (!validDate(st) || !s.range.allows(st, true)) return false;
    s.sel = s.selEnd = normalized(st);
    show(w, s, s.sel);
    changed(w, plat::ui::Selection);
    return true;
}

// The selection as it was, moved by a day key: Left and Right a day, Up and
// Down a week, Page Up and Page Down a month (a year with Control), Home and
// End to the month's first and last day. Other keys leave it.
bool movedByKey(SYSTEMTIME st, UINT vk, SYSTEMTIME* out) {
    int days = 0, months = 0;
    switch (vk) {
        case VK_LEFT:
            days = -1;
            break;
        case VK_RIGHT:
            days = 1;
            break;
        case VK_UP:
            days = -7;
            break;
        case VK_DOWN:
            days = 7;
            break;
        case VK_PRIOR:
        case VK_NEXT:
            // GetKeyState is negative while the key is down, which makes the step 12 months
            // instead of 1.
            months = (GetKeyState(VK_CONTROL) < 0 ? 12 : 1) * (vk == VK_PRIOR ? -1 : 1);
            break;
        case VK_HOME:
            st.wDay = 1;
            break;
        case VK_END:
            st.wDay = static_cast<WORD>(daysIn(st.wYear, st.wMonth));
            break;
        default:
            return false;
    }
    int y = st.wYear, m = st.wMonth;
    addMonths(y, m, months);
    // 31 January and a month on: 28 or 29 February.
    int d = std::min(static_cast<int>(st.wDay), daysIn(y, m)) + days;
    // Each pass steps back a month and then adds that month's length. A week before 3 March 2024
    // starts at -4, moves to February and becomes -4 + 29 = 25.
    for (; d < 1; d += daysIn(y, m)) addMonths(y, m, -1);
    // Here the current month's length is taken off before moving on: a week after 28 January is
    // 35, then 35 - 31 = 4 in February. Swapping the two steps would subtract the wrong month's
    // length.
    for (; d > daysIn(y, m); addMonths(y, m, 1)) d -= daysIn(y, m);
    // The clamp only keeps the year within a WORD. Years outside the supported span are refused
    // later by validDate in setSelection.
    st.wYear = static_cast<WORD>(std::clamp(y, 0, 0xFFFF));
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    *out = st;
    return true;
}

void notifySelection(HWND hwnd, const CalendarState& s, UINT code) {
    NMSELCHANGE nm{};
    nm.stSelStart = s.sel;
    nm.stSelEnd = s.selEnd;
    plat::ui::notifyParent(hwnd, code, &nm.nmhdr);
}

}  // namespace

LRESULT monthCalendarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    auto* s = controlStateFor<CalendarState>(w.get(), msg);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    // Meaningful only for messages whose lParam is a SYSTEMTIME pointer. Other cases must not
    // dereference it, and those that do check it for null first.
    auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
    switch (msg) {
        case WM_CREATE: {
            SYSTEMTIME today = now();
            // Today is kept at midnight, so the initial selection has no time of day.
            today.wHour = today.wMinute = today.wSecond = today.wMilliseconds = 0;
            s->today = normalized(today);
            if (w->style & MCS_MULTISELECT) s->maxSel = 7;
            s->sel = s->selEnd = s->today;
            show(*w, *s, s->sel);
            return 0;
        }
        case WM_SIZE:
            requestDayStates(*w, *s);  // more or fewer months may show now
            return 0;
        case UIM_DAYSTATE:
            askDayStates(w, *s);
            return 0;
        case MCM_GETCURSEL:
            // The single-day messages fail in a multiple-selection calendar, and the range
            // messages fail in a single one.
            if ((w->style & MCS_MULTISELECT) || !st) return FALSE;
            *st = s->sel;
            return TRUE;
        case MCM_SETCURSEL:
            if ((w->style & MCS_MULTISELECT) || !st) return FALSE;
            // A selection made by message withdraws the claim on Enter, even when the new date is
            // then refused.
            s->keyMoved = false;
            return setSelection(*w, *s, *st) ? TRUE : FALSE;
        case MCM_GETSELRANGE:
            if (!(w->style & MCS_MULTISELECT) || !st) return FALSE;
            st[0] = s->sel;
            st[1] = s->selEnd;
            return TRUE;
        case MCM_SETSELRANGE:
            if (!(w->style & MCS_MULTISELECT) || !st || !validDate(st[0]) || !validDate(st[1])) return FALSE;
            s->sel = normalized(st[0]);
            s->selEnd = normalized(st[1]);
            show(*w, *s, s->sel);
            changed(*w, plat::ui::Selection);
            return TRUE;
        case MCM_GETMAXSELCOUNT:
            return s->maxSel;
        case MCM_SETMAXSELCOUNT:
            if (!(w->style & MCS_MULTISELECT) || wParam < 1) return FALSE;
            s->maxSel = static_cast<int>(wParam);
            return TRUE;
        case MCM_SETTODAY:
            // A null or invalid date is not an error: it makes the calendar take today from the
            // clock again.
            if (st && validDate(*st)) {
                s->today = normalized(*st);
                s->todaySet = true;
            } else {
                s->todaySet = false;
                SYSTEMTIME today = now();
                s->today = normalized(today);
            }
            changed(*w, plat::ui::State);
            return 0;
        case MCM_GETTODAY:
            if (!st) return FALSE;
            *st = s->today;
            return TRUE;
        case MCM_SETRANGE:
            return s->range.set(wParam, st);
        case MCM_GETRANGE:
            return s->range.get(st);
        case MCM_SETFIRSTDAYOFWEEK: {
            LRESULT old = MAKELONG(static_cast<WORD>(s->firstDay), 0);
            s->firstDay = std::clamp(static_cast<int>(lParam), 0, 6);
            changed(*w, plat::ui::State);
            return old;
        }
        case MCM_GETFIRSTDAYOFWEEK:
            return MAKELONG(static_cast<WORD>(s->firstDay), 0);
        case MCM_GETMONTHRANGE: {
            bool withPartial = wParam == GMR_DAYSTATE;
            int count = withPartial ? dayStateMonths(*w) : visibleMonths(*w);
            if (st) {
                int y = s->firstYear, m = s->firstMonth;
                // With partial months the range begins one month earlier. If only March 2024 is
                // fully visible, the count is 3 and the range runs from 1 February to 30 April.
                if (withPartial) addMonths(y, m, -1);
                st[0] = normalized(SYSTEMTIME{static_cast<WORD>(y), static_cast<WORD>(m), 0, 1, 0, 0, 0, 0});
                addMonths(y, m, count - 1);
                st[1] = normalized(SYSTEMTIME{static_cast<WORD>(y), static_cast<WORD>(m), 0,
                                              static_cast<WORD>(daysIn(y, m)), 0, 0, 0, 0});
            }
            return count;
        }
        case MCM_SETDAYSTATE: {
            auto* states = reinterpret_cast<const MONTHDAYSTATE*>(lParam);
            // Reads no more entries than the caller says it has and no more than the calendar
            // keeps.
            size_t n = std::min<size_t>(static_cast<size_t>(wParam), static_cast<size_t>(dayStateMonths(*w)));
            if (!states) return FALSE;
            s->dayStates.assign(states, states + n);
            changed(*w, plat::ui::State);
            return TRUE;
        }
        case MCM_GETMINREQRECT:
            if (!lParam) return FALSE;
            *reinterpret_cast<RECT*>(lParam) = RECT{0, 0, kMonthWidth, kMonthHeight};
            return TRUE;
        case MCM_SETMONTHDELTA: {
            int old = s->monthDelta;
            s->monthDelta = static_cast<int>(wParam);
            return old;
        }
        case MCM_GETMONTHDELTA:
            return s->monthDelta ? s->monthDelta : visibleMonths(*w);
        case MCM_SETCOLOR:
        case MCM_GETCOLOR:
            return 0;
        case WM_GETDLGCODE: {
            // Enter takes the day the keys moved to; once it is taken, Enter
            // is the dialog's again (its default button).
            auto* m = reinterpret_cast<const MSG*>(lParam);
            const bool enter = m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN;
            return DLGC_WANTARROWS | (enter && s->keyMoved ? DLGC_WANTMESSAGE : 0);
        }
        case WM_KEYDOWN: {
            // The day keys move a single day, so a multiple-selection calendar ignores them.
            if (w->style & MCS_MULTISELECT) return 0;
            if (wParam == VK_RETURN) {
                if (!s->keyMoved) return 0;
                // Cleared before notifying, so a second Enter without another move sends nothing.
                s->keyMoved = false;
                notifySelection(hwnd, *s, MCN_SELECT);
                return 0;
            }
            SYSTEMTIME to{};
            if (!movedByKey(s->sel, static_cast<UINT>(wParam), &to) || !setSelection(*w, *s, to)) return 0;
            // Set before the parent hears of the move, so that a handler which answers with
            // MCM_SETCURSEL can clear it again.
            s->keyMoved = true;
            notifySelection(hwnd, *s, MCN_SELCHANGE);
            return 0;
        }
        case UIM_PICKDATE: {
            // Starting from the current selection keeps its time of day; only year, month and day
            // come from the message.
            SYSTEMTIME pick = s->sel;
            pick.wYear = LOWORD(wParam);
            pick.wMonth = HIWORD(wParam);
            pick.wDay = static_cast<WORD>(lParam);
            if (GetFocus() != hwnd) SetFocus(hwnd);
            // Setting the focus runs other handlers, which may have destroyed the window.
            if (!alive(*w) || !setSelection(*w, *s, pick)) return 0;
            s->keyMoved = false;
            notifySelection(hwnd, *s, MCN_SELCHANGE);
            if (alive(*w)) notifySelection(hwnd, *s, MCN_SELECT);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
namespace {

// The date in st stays in place while none is true, so the picker still has a time of day to
// combine with a later pick.
struct PickerState : plat::ui::ControlState {
    SYSTEMTIME st{};
    bool none = false;
    Range range;
    std::string format;  // DTM_SETFORMAT; empty: the style's
    // An index into the list that fieldsOf builds anew for each key. The format may have changed
    // since, so users of it clamp it first.
    int field = 0;       // the field the keys change
    int typed = -1;      // the digits typed into it so far, -1 none
    int digits = 0;      // how many
};

// A part of the text that the keys change: an hour, a minute, a day...
struct Field {
    char letter;  // of the format: d M y h H m s t
    size_t count;
    int start, end;  // in the text
};

const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// The picker's display text, from a format such as "M/d/yyyy" or "h:mm:ss tt",
// and where its fields lie in it.
std::string formatDate(const SYSTEMTIME& st, const std::string& format, std::vector<Field>* fields = nullptr) {
    // Walks the format in runs of one letter, and the length of a run selects the form: "d" gives
    // 5, "dd" 05, "ddd" a short name and "dddd" the full one.
    std::string out;
    char buf[16];
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        if (c == '\'') {
            // Quoted text is copied without its quotes and its letters are not interpreted:
            // "H'h'mm" at 9:05 gives "9h05". A quote that is never closed takes the rest of the
            // format.
            size_t end = format.find('\'', i + 1);
            out += format.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? format.size() : end + 1;
            continue;
        }
        size_t n = 1;
        while (i + n < format.size() && format[i + n] == c) ++n;
        const auto start = static_cast<int>(out.size());
        // Midnight and noon both show as 12, and 13 shows as 1.
        int hour12 = st.wHour % 12 == 0 ? 12 : st.wHour % 12;
        auto number = [&](int v, size_t width) {
            // Two is a minimum width, so a year passed with a width of 4 still prints all its
            // digits.
            std::snprintf(buf, sizeof buf, width >= 2 ? "%02d" : "%d", v);
            out += buf;
        };
        switch (c) {
            case 'd':
                if (n >= 4)
                    out += kDays[st.wDayOfWeek % 7];
                else if (n == 3)
                    out += std::string(kDays[st.wDayOfWeek % 7]).substr(0, 3);
                else
                    number(st.wDay, n);
                break;
            case 'M':
                // Adding 11 maps month 1 to index 0 and month 12 to index 11, and the remainder
                // keeps the index inside the table.
                if (n >= 4)
                    out += kMonths[(st.wMonth + 11) % 12];
                else if (n == 3)
                    out += std::string(kMonths[(st.wMonth + 11) % 12]).substr(0, 3);
                else
                    number(st.wMonth, n);
                break;
            case 'y':
                if (n <= 2)
                    number(st.wYear % 100, n);
                else
                    number(st.wYear, 4);
                break;
            case 'h':
                number(hour12, n);
                break;
            case 'H':
                number(st.wHour, n);
                break;
            case 'm':
                number(st.wMinute, n);
                break;
            case 's':
                number(st.wSecond, n);
                break;
            case 't':
                out += n >= 2 ? (st.wHour < 12 ? "AM" : "PM") : (st.wHour < 12 ? "A" : "P");
                break;
            default:
                // Separators and letters without a meaning here are copied as they stand, the
                // whole run at once.
                out.append(n, c);
                break;
        }
        // A day's name follows its date: it is no field of its own.
        if (fields && std::strchr("dMyhHmst", c) && !(c == 'd' && n >= 3))
            fields->push_back(Field{c, n, start, static_cast<int>(out.size())});
        i += n;
    }
    return out;
}

std::string styleFormat(DWORD style) {
    // DTS_TIMEFORMAT has more than one bit and shares one with DTS_UPDOWN, so it must be compared
    // as a whole; a plain test would take an up-down date picker for a time picker.
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) return "h:mm:ss tt";
    if (style & DTS_LONGDATEFORMAT) return "dddd, MMMM dd, yyyy";
    return "M/d/yyyy";
}

// The style's format is returned by reference to one shared string that the next such call
// overwrites, so the result must be used at once and not kept.
const std::string& formatOf(const Window& w, const PickerState& s) {
    static std::string style;
    if (!s.format.empty()) return s.format;
    style = styleFormat(w.style);
    return style;
}

// Formats the date only to collect the field positions. It uses the same format and function as
// refreshText, so the positions match the text on display.
std::vector<Field> fieldsOf(const Window& w, const PickerState& s) {
    std::vector<Field> fields;
    formatDate(s.st, formatOf(w, s), &fields);
    return fields;
}

void refreshText(Window& w, PickerState& s) {
    w.text = s.none ? std::string() : formatDate(s.st, formatOf(w, s));
    changed(w, plat::ui::Text | plat::ui::Selection);
}

// A date that is invalid or outside the range is dropped without a sign to the user or the parent.
// The notification comes last, so a handler that asks for the date gets the new one.
void userChange(WindowPtr& w, PickerState& s, SYSTEMTIME st) {
    if (!validDate(st) || !validTime(st) || !s.range.allows(st, false)) return;
    s.st = normalized(st);
    s.none = false;
    refreshText(*w, s);
    NMDATETIMECHANGE nm{};
    nm.dwFlags = GDT_VALID;
    nm.st = s.st;
    plat::ui::notifyParent(w->handle, DTN_DATETIMECHANGE, &nm.nmhdr);
}

// A field's value and its range as the user steps and types it.
struct FieldValue {
    int value, low, high;
};
// The upper bound of a day depends on the month and year held now: 29 in February 2024, 28 in
// February 2025.
FieldValue valueOf(const Field& f, const SYSTEMTIME& st) {
    switch (f.letter) {
        case 'd':
            return {st.wDay, 1, daysIn(st.wYear, st.wMonth)};
        case 'M':
            return {st.wMonth, 1, 12};
        case 'y':
            return {st.wYear, 1601, 9999};
        case 'h':
            return {st.wHour % 12 == 0 ? 12 : st.wHour % 12, 1, 12};
        case 'H':
            return {st.wHour, 0, 23};
        case 'm':
            return {st.wMinute, 0, 59};
        case 's':
            return {st.wSecond, 0, 59};
        default:
            return {st.wHour < 12 ? 0 : 1, 0, 1};  // t: AM, PM
    }
}
// Returns a copy with one field changed, leaving it to userChange to check the whole date.
SYSTEMTIME withValue(const Field& f, SYSTEMTIME st, int v) {
    switch (f.letter) {
        case 'd':
            st.wDay = static_cast<WORD>(v);
            break;
        case 'M':
            st.wMonth = static_cast<WORD>(v);
            // Shortens the day to fit the new month: 31 March stepped to April becomes 30 April.
            // Otherwise validDate would refuse the step and the field would seem stuck.
            st.wDay = static_cast<WORD>(std::min<int>(st.wDay, daysIn(st.wYear, v)));
            break;
        case 'y':
            st.wYear = static_cast<WORD>(v);
            // Needed for 29 February: moving from 2024 to 2025 gives the 28th.
            st.wDay = static_cast<WORD>(std::min<int>(st.wDay, daysIn(v, st.wMonth)));
            break;
        case 'h':
            // Keeps the half of the day: 3 entered at 14:00 gives 15. The remainder turns 12 into
            // 0, so 12 becomes hour 0 in the morning and hour 12 in the afternoon.
            st.wHour = static_cast<WORD>(v % 12 + (st.wHour >= 12 ? 12 : 0));
            break;
        case 'H':
            st.wHour = static_cast<WORD>(v);
            break;
        case 'm':
            st.wMinute = static_cast<WORD>(v);
            break;
        case 's':
            st.wSecond = static_cast<WORD>(v);
            break;
        default:
            st.wHour = static_cast<WORD>(st.wHour % 12 + (v ? 12 : 0));
            break;
    }
    return st;
}

// The arrow keys: Left and Right move between the fields, Up and Down step
// the field's value round its range.
bool pickerKey(WindowPtr& w, PickerState& s, UINT vk) {
    const std::vector<Field> fields = fieldsOf(*w, s);
    if (fields.empty() || s.none) return false;
    const int n = static_cast<int>(fields.size());
    s.field = std::clamp(s.field, 0, n - 1);
    // An arrow key abandons a number typed halfway, so the next digit starts a new one.
    s.typed = -1;
    s.digits = 0;
    switch (vk) {
        case VK_LEFT:
        case VK_RIGHT:
            // Adding n - 1 goes one field left without a negative operand: from field 0 of 3, (0 +
            // 2) % 3 is 2, the last.
            s.field = (s.field + (vk == VK_RIGHT ? 1 : n - 1)) % n;
            changed(*w, plat::ui::Selection);
            return true;
        case VK_UP:
        case VK_DOWN: {
            const Field& f = fields[static_cast<size_t>(s.field)];
            FieldValue v = valueOf(f, s.st);
            const int span = v.high - v.low + 1;
            // The remainder of a negative number is negative in C++, so span is added and the
            // remainder taken again. January stepped down is 1 + ((0 - 1) % 12 + 12) % 12 = 12,
            // December.
            const int next = v.low + ((v.value - v.low + (vk == VK_UP ? 1 : -1)) % span + span) % span;
            userChange(w, s, withValue(f, s.st, next));
            // The key counts as handled even when userChange refused the value, so it does not go
            // on to DefWindowProc.
            return true;
        }
        default:
            return false;
    }
}

// Digits typed into the field: the value so far, taken once it is one the
// field holds; the field is done (and the next one taken) once no further
// digit could follow. A or P sets the half of the day.
void pickerChar(WindowPtr& w, PickerState& s, char c) {
    const std::vector<Field> fields = fieldsOf(*w, s);
    if (fields.empty() || s.none) return;
    const int n = static_cast<int>(fields.size());
    s.field = std::clamp(s.field, 0, n - 1);
    const Field& f = fields[static_cast<size_t>(s.field)];
    if (f.letter == 't') {
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (up == 'A' || up == 'P') userChange(w, s, withValue(f, s.st, up == 'P'));
        return;
    }
    if (c < '0' || c > '9') return;
    const FieldValue range = valueOf(f, s.st);
    const int most = f.letter == 'y' ? (f.count <= 2 ? 2 : 4) : 2;
    s.typed = (s.typed < 0 ? 0 : s.typed) * 10 + (c - '0');
    ++s.digits;
    // A two-digit year belongs to the 2000s: 24 means 2024.
    const int value = f.letter == 'y' && f.count <= 2 ? 2000 + s.typed : s.typed;
    // A field ends early when one more digit would exceed its range. In a month, 2 ends it because
    // 20 is above 12, while 1 waits for a possible 10, 11 or 12.
    const bool done = s.digits >= most || (f.letter != 'y' && s.typed * 10 > range.high);
    // A leading 0 in a month is below the range, so it is not applied but waits for the next
    // digit. A year is applied only once complete; otherwise the first digit of 24 would already
    // set 2002.
    if (value >= range.low && value <= range.high && (f.letter != 'y' || done))
        userChange(w, s, withValue(f, s.st, value));
    if (done) {
        s.typed = -1;
        s.digits = 0;
        // The last field stays current, and further digits start it afresh.
        if (s.field + 1 < n) ++s.field;
    }
    changed(*w, plat::ui::Selection);
}

}  // namespace

LRESULT dateTimePickerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    auto* s = controlStateFor<PickerState>(w.get(), msg);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
    switch (msg) {
        case WM_CREATE:
            s->st = normalized(now());
            refreshText(*w, *s);
            return 0;
        case WM_SETTEXT:
            return FALSE;  // the text is the date's
        case DTM_GETSYSTEMTIME:
            if (!st) return GDT_ERROR;
            *st = s->st;
            // The date is written in either case; only the return value tells whether the picker
            // currently shows one.
            return s->none ? GDT_NONE : GDT_VALID;
        case DTM_SETSYSTEMTIME:
            if (wParam == GDT_NONE) {
                // Only a picker created with DTS_SHOWNONE can be emptied.
                if (!(w->style & DTS_SHOWNONE)) return FALSE;
                s->none = true;
            } else {
                // All checks come before the first assignment, so a refused date leaves the picker
                // as it was.
                if (!st || !validDate(*st) || !validTime(*st) || !s->range.allows(*st, false)) return FALSE;
                s->st = normalized(*st);
                s->none = false;
            }
            refreshText(*w, *s);
            return TRUE;
        case DTM_SETRANGE:
            return s->range.set(wParam, st);
        case DTM_GETRANGE:
            return s->range.get(st);
        case DTM_SETFORMAT:
            // A null or empty format returns the picker to the format of its style.
            s->format = lParam ? reinterpret_cast<const char*>(lParam) : "";
            refreshText(*w, *s);
            return TRUE;
        case DTM_GETMONTHCAL:
        case DTM_SETMCCOLOR:
        case DTM_GETMCCOLOR:
        case DTM_SETMCFONT:
        case DTM_GETMCFONT:
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_KEYDOWN:
            if (!pickerKey(w, *s, static_cast<UINT>(wParam))) return DefWindowProc(hwnd, msg, wParam, lParam);
            return 0;
        case WM_CHAR:
            pickerChar(w, *s, static_cast<char>(wParam));
            return 0;
        case WM_LBUTTONDOWN:
            if (GetFocus() != hwnd) SetFocus(hwnd);
            return 0;
        case WM_KILLFOCUS:
            // Digits typed before the focus left must not combine with those typed after it
            // returns.
            s->typed = -1;
            s->digits = 0;
            return DefWindowProc(hwnd, msg, wParam, lParam);
        case EM_GETSEL: {
            // Not a picker's message: the view asks it where the keys' field lies.
            const std::vector<Field> fields = s->none ? std::vector<Field>{} : fieldsOf(*w, *s);
            const Field* f =
                fields.empty()
                    ? nullptr
                    : &fields[static_cast<size_t>(std::clamp<int>(s->field, 0, static_cast<int>(fields.size()) - 1))];
            const int start = f ? f->start : 0, end = f ? f->end : 0;
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
        }
        case UIM_PICKDATE: {
            // A date pick keeps the time of day, just as a time pick below keeps the date.
            SYSTEMTIME pick = s->st;
            pick.wYear = LOWORD(wParam);
            pick.wMonth = HIWORD(wParam);
            pick.wDay = static_cast<WORD>(lParam);
            userChange(w, *s, pick);
            return 0;
        }
        case UIM_PICKTIME: {
            SYSTEMTIME pick = s->st;
            pick.wHour = LOWORD(wParam);
            pick.wMinute = HIWORD(wParam);
            pick.wSecond = static_cast<WORD>(lParam);
            pick.wMilliseconds = 0;
            userChange(w, *s, pick);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
namespace {
// The position is brought back between low and high whenever it or the range is set.
struct ProgressState : plat::ui::ControlState {
    int low = 0, high = 100, pos = 0, step = 10;
};
}  // namespace

LRESULT progressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    auto* s = controlStateFor<ProgressState>(w.get(), msg);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    auto setPos = [&](int pos) {
        int old = s->pos;
        // std::clamp requires its upper bound not to be below the lower one. With a reversed range
        // the bar is held at low. The old position is returned because the position messages
        // answer with it.
        s->pos = std::clamp(pos, s->low, std::max(s->low, s->high));
        if (s->pos != old) changed(*w, plat::ui::Selection);
        return old;
    };
    switch (msg) {
        case PBM_SETRANGE:
        case PBM_SETRANGE32: {
            LRESULT old = MAKELONG(static_cast<WORD>(s->low), static_cast<WORD>(s->high));
            // The older message packs two unsigned 16-bit limits into lParam, while the newer one
            // passes full signed values, so only that one can set negative limits.
            if (msg == PBM_SETRANGE) {
                s->low = LOWORD(lParam);
                s->high = HIWORD(lParam);
            } else {
                s->low = static_cast<int>(static_cast<LONG>(wParam));
                s->high = static_cast<int>(static_cast<LONG>(lParam));
            }
            // The old position may lie outside the new range, so it is clamped again.
            setPos(s->pos);
            changed(*w, plat::ui::Contents);
            return old;
        }
        case PBM_GETRANGE: {
            if (auto* r = reinterpret_cast<PBRANGE*>(lParam)) *r = PBRANGE{s->low, s->high};
            // The return value is one limit, chosen by wParam; the structure, when given, receives
            // both.
            return wParam ? s->low : s->high;
        }
        case PBM_SETPOS:
            return setPos(static_cast<int>(static_cast<LONG>(wParam)));
        case PBM_DELTAPOS:
            return setPos(s->pos + static_cast<int>(static_cast<LONG>(wParam)));
        case PBM_GETPOS:
            return s->pos;
        case PBM_SETSTEP: {
            int old = s->step;
            s->step = static_cast<int>(static_cast<LONG>(wParam));
            return old;
        }
        case PBM_STEPIT: {
            // Past the end the bar starts over from the beginning.
            int next = s->pos + s->step;
            // The overshoot is carried over: in 0 to 100, a step of 10 from 95 gives 105 and lands
            // on 5. Reaching 100 exactly stays there until the next step.
            if (next > s->high) next = s->low + (next - s->high);
            return setPos(next);
        }
        case PBM_SETBARCOLOR:
        case PBM_SETMARQUEE:
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace plat::win
