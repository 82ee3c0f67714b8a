/*
 * Runs a modeless dialog that takes a day and two meter readings and works out the volume between
 * them. The day and the three texts live in file-level variables, not in the dialog, so the free
 * getters still answer after the window is gone and all instances share one set. Calculate and OK
 * both go through takeReadings, which checks and stores the typed texts, and then
 * mfcMeterReadingCalcVolumeGet, which subtracts the stored ones. OK also keeps the day and tells
 * the owner; Cancel puts the shared values back to zero.
 */
#include "brastow/mfcdateselmeterreading.h"

#include "brastow/booknumber.h"

#include <string>

#include "platform/number.h"

// Starts as the time the program was loaded and keeps it until a dialog stores another.
CTime ctMfcDateMeterReading = CTime::GetCurrentTime();
MONTHDAYSTATE mdsMfcMeterReading[12] = {};
CString cstrMfcMeterReading = "0.0000";
CString cstrMfcMeterReadingLast = "0.0000";
CString cstrMfcMeterReadingVolume = "0.0000";

CTime mfcDateGetMeterReading() { return ctMfcDateMeterReading; }
CString mfcMeterReadingGet() { return cstrMfcMeterReading; }
CString mfcMeterReadingLastGet() { return cstrMfcMeterReadingLast; }
CString mfcMeterReadingVolumeGet() { return cstrMfcMeterReadingVolume; }

namespace ds = brastow::dialogs;

namespace {
constexpr int kCurrent = 1039;
constexpr int kStarting = 1040;
constexpr int kVolume = 1041;
constexpr int kCalculate = 1042;
constexpr int kEditStarting = 1043;
constexpr const char* kVitalsCaption = "Set Meter Vitals";
constexpr const char* kZero = "0.0000";

void resetTexts() {
    cstrMfcMeterReading = kZero;
    cstrMfcMeterReadingLast = kZero;
    cstrMfcMeterReadingVolume = kZero;
}

double parsedNumber(const CString& text) {
    double v = 0.0;
    plat::parseNumber(text.str(), &v);
    return v;
}
}  // namespace

BEGIN_MESSAGE_MAP(mfcDateSelMeterReading, CDialog)
ON_NOTIFY(MCN_GETDAYSTATE, 1032, &mfcDateSelMeterReading::OnGetdaystateMonthcalendar1)
ON_NOTIFY(MCN_SELCHANGE, 1032, &mfcDateSelMeterReading::OnSelchangeMonthcalendar1)
ON_NOTIFY(MCN_SELECT, 1032, &mfcDateSelMeterReading::OnSelectMonthcalendar1)
ON_BN_CLICKED(kCalculate, &mfcDateSelMeterReading::OnButtonCalc)
ON_BN_CLICKED(kEditStarting, &mfcDateSelMeterReading::OnCheckEditstartmeterreading)
END_MESSAGE_MAP()

mfcDateSelMeterReading::mfcDateSelMeterReading(CWnd* parent) : CDialog(1006, parent) {
    // Creating the window runs OnInitDialog, which shows the starting and volume texts, so those
    // of an earlier dialog must be cleared first.
    resetTexts();
    if (ds::createModeless(*this, 1006, parent)) ShowWindow(SW_SHOWNORMAL);
}

mfcDateSelMeterReading::mfcDateSelMeterReading(CWnd* parent, HWND owner, CTime date)
    : CDialog(1006, parent), m_owner(owner) {
    ctMfcDateMeterReading = date;
    resetTexts();
    if (!ds::createModeless(*this, 1006, parent)) return;
    ds::showDate(*this, date);
    ShowWindow(SW_SHOWNORMAL);
}

mfcDateSelMeterReading::~mfcDateSelMeterReading() = default;

void mfcDateSelMeterReading::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL mfcDateSelMeterReading::OnInitDialog() {
    CDialog::OnInitDialog();
    cstrMfcMeterReading = kZero;
    SetDlgItemText(kCurrent, cstrMfcMeterReading);
    SetDlgItemText(kStarting, cstrMfcMeterReadingLast);
    SetDlgItemText(kVolume, cstrMfcMeterReadingVolume);
    // Ticks the box and, through its click handler, enables the starting field and moves the focus
    // there, which is why FALSE is returned below.
    mfcMeterSetEditLastMeterReading(TRUE);
    OnInitDialogFinish();
    // The starting field has the focus already.
    return FALSE;
}

BOOL mfcDateSelMeterReading::OnInitDialogFinish() { return TRUE; }

void mfcDateSelMeterReading::mfcMeterReadingSet(CString text) {
    cstrMfcMeterReading = text;
    if (m_hWnd) SetDlgItemText(kCurrent, text);
}

void mfcDateSelMeterReading::mfcMeterReadingLastSet(CString text) {
    cstrMfcMeterReadingLast = text;
    if (m_hWnd) SetDlgItemText(kStarting, text);
}

void mfcDateSelMeterReading::mfcMeterEnableLastMeterReading(BOOL enable) {
    if (CWnd* field = GetDlgItem(kStarting)) field->EnableWindow(enable);
    mfcMeterSetEditLastMeterReading(enable);
}

void mfcDateSelMeterReading::mfcMeterSetEditLastMeterReading(BOOL edit) {
    CheckDlgButton(kEditStarting, edit ? BST_CHECKED : BST_UNCHECKED);
    // CheckDlgButton sends no BN_CLICKED, so the handler is called by hand to bring the field in
    // line with the box.
    OnCheckEditstartmeterreading();
}

void mfcDateSelMeterReading::OnCheckEditstartmeterreading() {
    CEdit* field = static_cast<CEdit*>(GetDlgItem(kStarting));
    if (!field) return;
    bool edit = IsDlgButtonChecked(kEditStarting) == BST_CHECKED;
    // A disabled window cannot take the focus, so enabling comes before SetFocus; SetSel(0, -1)
    // then marks the whole text so that typing replaces it.
    field->EnableWindow(edit);
    if (!edit) return;
    field->SetFocus();
    field->SetSel(0, -1);
}

// The dialog formats as every book does.
LONG mfcDateSelMeterReading::FormatDecimalPlace(CString* text, int width, int sign, int decimals, UINT fieldWidth,
                                                double* value) {
    return bookNumber::FormatDecimalPlace(text, width, sign, decimals, fieldWidth, value);
}

// Works from the stored texts, not from the fields, so freshly typed readings count only after
// takeReadings. Stored "150.5" and "100.25" give 50.25; the return value is the unformatted
// difference and may be negative, which OnOK tests for.
double mfcDateSelMeterReading::mfcMeterReadingCalcVolumeGet() {
    double volume = parsedNumber(cstrMfcMeterReading) - parsedNumber(cstrMfcMeterReadingLast);
    double shown = volume;
    CString text;
    FormatDecimalPlace(&text, 0, 0, 4, 25, &shown);
    text.Trim();
    cstrMfcMeterReadingVolume = text;
    if (m_hWnd) SetDlgItemText(kVolume, text);
    return volume;
}

// Checks both fields before storing either: with a good current reading and "abc" as the starting
// one, it refuses and both stored texts stay as they were. A blank current reading is refused,
// while a blank starting one counts as 0.0000.
bool mfcDateSelMeterReading::takeReadings() {
    struct Field {
        int id;
        const char* name;
        CString* stored;
        bool required;
    };
    const Field fields[] = {{kCurrent, "Current Meter Reading", &cstrMfcMeterReading, true},
                            {kStarting, "Starting Meter Reading", &cstrMfcMeterReadingLast, false}};
    CString typed[2];
    for (int i = 0; i < 2; ++i) {
        const Field& f = fields[i];
        GetDlgItemText(f.id, typed[i]);
        typed[i].Trim();
        CString problem;
        double value = 0.0;
        if (typed[i].IsEmpty()) {
            if (f.required)
                problem.Format("Please enter the %s.", f.name);
            else
                typed[i] = kZero;
        } else if (!plat::parseNumber(typed[i].str(), &value)) {
            problem.Format("The %s \"%s\" is not a number.", f.name, typed[i].GetString());
        } else if (value < 0) {
            problem.Format("The %s cannot be below 0.", f.name);
        }
        if (!problem.IsEmpty()) {
            ds::refuse(*this, f.id, kVitalsCaption, problem);
            return false;
        }
    }
    for (int i = 0; i < 2; ++i) *fields[i].stored = typed[i];
    // Shows the stored form, so a field left blank now reads 0.0000.
    SetDlgItemText(kStarting, cstrMfcMeterReadingLast);
    return true;
}

void mfcDateSelMeterReading::OnButtonCalc() {
    if (takeReadings()) mfcMeterReadingCalcVolumeGet();
}

void mfcDateSelMeterReading::OnOK() {
    m_result = 1;
    ctMfcDateMeterReading = ds::selectedDay(*this);
    if (!takeReadings()) return;
    // Equal readings give 0 and pass; 100 against a start of 120 gives -20 and is refused, so the
    // owner is not told.
    if (mfcMeterReadingCalcVolumeGet() < 0) {
        ds::refuse(*this, kCurrent, kVitalsCaption, "The Current Meter Reading is below the Starting Meter Reading.");
        return;
    }
    CWnd* ok = GetDlgItem(IDOK);
    ds::tellOwner(m_owner, ok ? ok->m_hWnd : nullptr);
}

void mfcDateSelMeterReading::OnCancel() {
    m_result = 0;
    // Getters called after a cancel see time 0 and zero readings instead of what was picked and
    // typed.
    ctMfcDateMeterReading = CTime(0);
    resetTexts();
    CDialog::OnCancel();
}

void mfcDateSelMeterReading::OnGetdaystateMonthcalendar1(NMHDR* hdr, LRESULT* result) {
    ds::answerDayState(hdr, mdsMfcMeterReading);
    *result = 0;
}

void mfcDateSelMeterReading::OnSelchangeMonthcalendar1(NMHDR*, LRESULT* result) {
    ctMfcDateMeterReading = ds::selectedDay(*this);
    *result = 0;
}

void mfcDateSelMeterReading::OnSelectMonthcalendar1(NMHDR*, LRESULT* result) {
    ctMfcDateMeterReading = ds::selectedDay(*this);
    *result = 0;
}
