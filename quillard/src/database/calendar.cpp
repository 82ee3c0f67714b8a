// What falls due today or tomorrow, and the current water week.
#include "brastow/bookcalendar.h"
#include "detail.h"
#include "quillard/kestranelistwatertax.h"
#include "quillard/rounding.h"

using namespace quillard::detail;

namespace {
CTime dayOf(const CTime& t, int days = 0) { return CTime(t.GetYear(), t.GetMonth(), t.GetDay() + days, 0, 0, 0); }
}  // namespace

CString kestraneCDatabase::PaymentsDue() {
    const CTime now = CTime::GetCurrentTime();
    const CTime today = dayOf(now), tomorrow = dayOf(now, 1);
    const int places = DecimalPlaces();
    CString text;
    const bool read = eachRow<kestraneListWaterTax>(
        m_pDatabase,
        "select * from WaterTax where dateDue > " + cdate(CTime(1990, 1, 1, 0, 0, 0), "%m/%d/%Y") + " order by dateDue",
        [&](const kestraneListWaterTax& tax) {
            const CTime due = dayOf(tax.dateDue);
            if (due < today || due > tomorrow) return;
            CString amount;
            quillard::dbRoundDoubleRoundFloor(tax.tax, places, &amount, 1);
            if (!text.IsEmpty()) text += "\n";
            text += tax.name + "  " + due.Format("%m/%d/%y") + " $" + amount;
        });
    return read ? text : CString();  // not run, or stopped: no part of the list
}

// The week of the book's water calendars, its last day at 00:00:00.
LONG kestraneCDatabase::WaterGetCurrentWaterWeek(CTime* first, CTime* last) {
    CTime start, end;
    bookCalendar::bookCalendarsGetCurrentWeek(&start, &end);
    put(first, start);
    put(last, dayOf(end));
    return 0;
}
