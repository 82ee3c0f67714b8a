// mfcDateSel: the small modeless "Select a Date" dialog with one month
// calendar. The chosen date is kept in the exported global ctMfcDate (read
// with mfcDateGet); on OK and Cancel the dialog posts the command 1083 to the
// window that opened it, which then reads the date and deletes the dialog.
#pragma once
#include "platform/ctime.h"
#include "platform/mfc.h"

// The command the small modeless dialogs post to their owner when they end.
// The control argument is the OK button's window after OK, null after Cancel.
constexpr UINT ID_MFCDATESEL_DONE = 1083;

class mfcDateSel : public CDialog {
public:
    // Without an owner: the calendar shows its own date, ctMfcDate is kept,
    // and OK and Cancel tell nobody.
    explicit mfcDateSel(CWnd* parent);
    // ctMfcDate becomes date, which the calendar selects and marks as today.
    mfcDateSel(CWnd* parent, HWND owner, CTime date);
    ~mfcDateSel() override;

    HWND m_owner = nullptr;  // told of OK and Cancel
    int m_result = 0;        // 1 after OK, 0 after Cancel

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnGetdaystateMonthcalendar1(NMHDR* hdr, LRESULT* result);
    void OnSelchangeMonthcalendar1(NMHDR* hdr, LRESULT* result);
    void OnSelectMonthcalendar1(NMHDR* hdr, LRESULT* result);

    DECLARE_MESSAGE_MAP()
};

// The date last chosen (midnight, local time); the time of loading until a
// dialog is used; the time value 0 after Cancel.
extern CTime ctMfcDate;
// Day states handed to the calendar: no day bold.
extern MONTHDAYSTATE mdsMfc[12];
CTime mfcDateGet();

// What the small dialogs share.
namespace brastow::dialogs {
// Creates `dialog` modeless from template `id` of the framework library.
bool createModeless(CDialog& dialog, UINT id, CWnd* parent);
// Loads template `id` of the framework library for a modal run; null when missing.
HGLOBAL loadTemplate(UINT id);
// Selects `date` in calendar 1032 and marks it as today.
void showDate(CWnd& dialog, CTime date);
// Midnight (local time) of the day selected in calendar 1032; the time
// value 0 for a year before 1900.
CTime selectedDay(const CWnd& dialog);
// Answers a calendar's day-state request with `states`, cleared.
void answerDayState(NMHDR* hdr, MONTHDAYSTATE* states);
// Posts the command 1083 to `owner` (when there is one).
void tellOwner(HWND owner, HWND control);
// Refuses what was typed into field `id`: the message, then the field
// focused with its text selected (when the user can type in it).
void refuse(CWnd& dialog, int id, const char* caption, const CString& message);
}  // namespace brastow::dialogs
