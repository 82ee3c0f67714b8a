// mfcDateSelMeterReading: the modeless "Set Meter Vitals" dialog in which the
// user gives the date of a meter reading, the current and the starting
// reading; the volume between them is worked out from the readings typed.
// Its results are kept in exported globals that the meter pages read after
// the command 1083, which OK posts to the owner only when every field holds
// a proper reading. A meter page derives its own dialog from it.
#pragma once
#include "brastow/mfcdatesel.h"
#include "platform/cstring.h"

class mfcDateSelMeterReading : public CDialog {
public:
    // The three texts become "0.0000"; no owner is told of anything.
    explicit mfcDateSelMeterReading(CWnd* parent);
    // Also: ctMfcDateMeterReading becomes date, which the calendar selects
    // and marks as today.
    mfcDateSelMeterReading(CWnd* parent, HWND owner, CTime date);
    ~mfcDateSelMeterReading() override;

    HWND m_owner = nullptr;  // told of OK
    int m_result = 0;        // 1 after OK, 0 after Cancel

    // For derived dialogs; the base's own construction reaches only this one.
    virtual BOOL OnInitDialogFinish();

    // The current reading: into field 1039 and cstrMfcMeterReading.
    void mfcMeterReadingSet(CString text);
    // The starting reading: into field 1040 and cstrMfcMeterReadingLast.
    void mfcMeterReadingLastSet(CString text);
    // Enables or disables the starting field and ticks box 1043 to match.
    void mfcMeterEnableLastMeterReading(BOOL enable);
    // Ticks or clears box 1043, with what a click on it does.
    void mfcMeterSetEditLastMeterReading(BOOL edit);
    // current - starting reading (the stored texts), shown with four
    // decimals in field 1041 and kept in cstrMfcMeterReadingVolume.
    double mfcMeterReadingCalcVolumeGet();
    // Rounds *value to `decimals` places and gives its text right-aligned
    // in `fieldWidth` characters, as the book's formatter does.
    LONG FormatDecimalPlace(CString* text, int width, int sign, int decimals, UINT fieldWidth, double* value);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnGetdaystateMonthcalendar1(NMHDR* hdr, LRESULT* result);
    void OnSelchangeMonthcalendar1(NMHDR* hdr, LRESULT* result);
    void OnSelectMonthcalendar1(NMHDR* hdr, LRESULT* result);
    void OnButtonCalc();
    void OnCheckEditstartmeterreading();

    DECLARE_MESSAGE_MAP()

private:
    // Takes the readings typed in fields 1039 and 1040 into the stored
    // texts; a missing or malformed one is named in a message and nothing
    // is stored. An empty starting reading counts as "0.0000".
    bool takeReadings();
};

extern CTime ctMfcDateMeterReading;
extern MONTHDAYSTATE mdsMfcMeterReading[12];
extern CString cstrMfcMeterReading;        // current reading
extern CString cstrMfcMeterReadingLast;    // starting reading
extern CString cstrMfcMeterReadingVolume;  // current - starting

CTime mfcDateGetMeterReading();
CString mfcMeterReadingGet();
CString mfcMeterReadingLastGet();
CString mfcMeterReadingVolumeGet();
