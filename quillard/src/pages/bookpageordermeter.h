// bookpageOrderMeter: the "Meter" page of the data book (tab 0, template
// 1026). The office chooses a meter (a gate), enters, changes and deletes its
// readings, confirms the start date and starting reading of a first reading
// or of a reading entered with a reset of the meter ("Set Meter Vitals"),
// resets every meter or deletes one such reset, sees the meter's holders and
// their inventories, and disburses a reading's volume into water orders (the
// "Meter Volume Disbursements" dialog) or deletes those orders again.
//
// What the dialog procedure keeps between messages (the meter and reading in
// hand, the filter typed into the meter box, the pending date request)
// belongs to each page.
#pragma once
#include <initializer_list>

#include "brastow/bookpage.h"
#include "brastow/mfcdateselmeterreading.h"
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/mfc.h"
#include "quillard/meterlists.h"

class kestraneCDatabase;
class quillardbook;
class bookpageOrderMeter;
class MeterReadingList;
class ReadShareHolderList;
class ReadShareHolderInventoryList;
class OrderMeterVolumeDisbursement;

// The inventories of the holder chosen on the page.
class ReadShareHolderInventoryList : public MeterShareHolderInventoryList {
public:
    ReadShareHolderInventoryList(CWnd* parent, bookpageOrderMeter* page, quillardbook* book,
                                 kestraneCDatabase* database, const RECT* rect);
    int Init() override;
    // Unlike its base, a double click sends nothing.
    void OnDblclk(NMHDR* header, LRESULT* result) override;
};

// The holders of the meter whose reading is selected; a click lists the
// holder's inventories at that reading's date.
class ReadShareHolderList : public MeterShareHolderList {
public:
    ReadShareHolderList(CWnd* parent, bookpageOrderMeter* page, quillardbook* book, kestraneCDatabase* database,
                        ReadShareHolderInventoryList* inventories, const RECT* rect);
    int Init() override;
    void OnClick(NMHDR* header, LRESULT* result) override;
    void setReadingList(MeterReadingList* readings) { m_pReadings = readings; }
    // Shows the reading selected in the reading list on the page and lists
    // its meter's holders; the reading's id, or -1.
    LONG ShowMeterReadingShareHolder();

private:
    bookpageOrderMeter* m_pMeterPage;
    MeterReadingList* m_pReadings = nullptr;
};

// The readings of the chosen meter; selecting one shows it and sets the
// page's buttons by its kind.
class MeterReadingList : public MeterWaterTypeUserList {
public:
    static constexpr UINT kId = 1641;

    MeterReadingList(CWnd* parent, bookpageOrderMeter* page, quillardbook* book, kestraneCDatabase* database,
                     ReadShareHolderList* holders, ReadShareHolderInventoryList* inventories, const RECT* rect);

    int Init() override;
    // Rows hold reading ids: nothing to free.
    void ListFree() override;
    // The row of the reading, or -1.
    LONG ReadingExists(LONG readingID);
    LONG selectedReading() const { return m_lReading; }

    void OnClick(NMHDR* header, LRESULT* result) override;
    void OnItemchanged(NMHDR* header, LRESULT* result) override;
    void OnDblclk(NMHDR* header, LRESULT* result) override { bookListSQL::OnDblclk(header, result); }

private:
    void selectionChanged(const NMLISTVIEW* change, bool click);

    bookpageOrderMeter* m_pMeterPage;
    kestraneCDatabase* m_pDatabase;
    ReadShareHolderList* m_pHolders;
    [[maybe_unused]] ReadShareHolderInventoryList* m_pInventories;
    LONG m_lReading = -1;
    int m_bSelectionActive = 0;
};

// "Set Meter Vitals" for a reading of the page's meter: the starting reading
// is the meter's latest reading, or "0.0000" (and open to typing) when it has none.
class bookpageOrderMeterDate : public mfcDateSelMeterReading {
public:
    bookpageOrderMeterDate(CWnd* parent, HWND page, CTime date, kestraneCDatabase* database, LONG meterID);
    BOOL OnInitDialogFinish() override;

private:
    kestraneCDatabase* m_pDatabase;
    LONG m_lMeter;
};

// "Meter Reset" (template 1032): every meter that has readings is set to one
// reading under one new reset id.
class bookpageOrderMeterReset : public CDialog {
public:
    static constexpr int kTemplate = 1032, kValue = 1373;
    bookpageOrderMeterReset(CWnd* parent, kestraneCDatabase* database);
    ~bookpageOrderMeterReset() override;
    double value() const { return m_dValue; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void notifyPage();
    HWND m_hPage;
    double m_dValue = 0.0;
    kestraneCDatabase* m_pDatabase;
};

// "Meter Reset Delete" (template 1033): one reset removed from every meter
// where it is still the latest reading.
class bookpageOrderMeterResetDelete : public CDialog {
public:
    static constexpr int kTemplate = 1033, kResetId = 1375, kResetDate = 1376;
    bookpageOrderMeterResetDelete(CWnd* parent, kestraneCDatabase* database, LONG readingID);
    ~bookpageOrderMeterResetDelete() override;
    ULONG resetID() const { return m_lResetID; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void notifyPage();
    HWND m_hPage;
    kestraneCDatabase* m_pDatabase;
    LONG m_lReading;
    ULONG m_lResetID = 0;
};

class bookpageOrderMeter : public bookpage {
public:
    static constexpr int kTemplate = 1026;
    static constexpr int kMeter = 1320, kCount = 1431, kReading = 1322, kVolume = 1323, kAdd = 1324, kSave = 1325,
                         kDelete = 1326, kResetOnEntry = 1370, kMeterReset = 1372, kMeterResetDelete = 1374,
                         kDisburse = 1331, kDeleteOrders = 1354, kUserStats = 1133, kReset = 2, kDueDateHide = 1083,
                         kDueDate = 1353;
    static constexpr int kReadings = 1641, kHolders = 1642, kInventories = 1643;
    static constexpr int kStartCalendar = 1650, kReadingCalendar = 1651;

    bookpageOrderMeter();
    bookpageOrderMeter(book* owner, const char* caption, UINT index, LONG* result);
    ~bookpageOrderMeter() override;

    // ---- page interface
    LONG bookpageDestroy() override;
    LONG bookpageChanging() override;
    LONG bookpageChange() override;
    void bookpageButtonProcessReadOnly() override;
    BOOL bookpagePreTranslateMessage(MSG* msg) override;
    // FALSE for a calendar's day-state request, else TRUE.
    BOOL bookpageDoNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // ---- meters
    // Refills the meter box with the gates whose names start with the text; their number.
    LONG bookpageShowMeterList(HWND dialog, UINT id, CString nameStart);
    // Selects the meter in the box; its index, or -1.
    LONG bookpageGateSelect(LONG meterID);
    // The meter's readings, the calendars and the fields, from the start. 0.
    LONG bookpageMeterInit(HWND dialog, LONG meterID);
    LONG bookpageMeterUsersShowList(LONG meterID);
    LONG bookpageWaterTypeUserShowList(LONG userID);
    void ShareHolderInventoryListFree();
    // The meter in hand read again after other work changed its rows (the
    // disbursement's orders, a System Reset on another page): its readings
    // with what each disbursed, and the reading and holder that were chosen,
    // chosen again while they are there, the holder's inventories as stored.
    void showMeterAgain();
    void bookpageDeleteMeterOrders(LONG readingID);
    void bookpageFieldsClear(HWND) {}

    // ---- readings (bookpageordermeterreadings.cpp)
    LONG bookpageAddMeterReading(HWND dialog, int ask);
    LONG bookpageSaveMeterReading(HWND dialog, LONG readingID, int ask);
    LONG bookpageDeleteMeterReading(HWND dialog, LONG readingID);
    LONG bookpageShowMeterReading(HWND dialog, LONG readingID);
    // The reading field's text; "0.000" when it is empty or holds anything
    // but digits and points.
    CString bookpageMeterReadingGet();

    // ---- due dates and resets
    void bookpageDueDate();
    void bookpageDueDate2(LONG readingID);
    LONG bookpageMeterReset();
    LONG bookpageMeterResetDelete(LONG readingID);

    static INT_PTR CALLBACK dlgbookpageOrderMeter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    // ---- what the page holds
    HWND window() const { return m_hDlg; }
    HWND startCalendar() const { return m_hCalStart; }
    HWND readingCalendar() const { return m_hCalReading; }
    MeterReadingList* readingList() const { return m_pReadings; }
    ReadShareHolderList* holderList() const { return m_pHolders; }
    ReadShareHolderInventoryList* inventoryList() const { return m_pInventories; }
    OrderMeterVolumeDisbursement* disbursement() const { return m_pDisbursement; }
    bookpageOrderMeterReset* resetDialog() const { return m_pReset; }
    bookpageOrderMeterResetDelete* resetDeleteDialog() const { return m_pResetDelete; }
    bookpageOrderMeterDate* dateDialog() const { return m_pDateDialog; }
    double presetVolume() const { return m_dPresetVolume; }
    LONG meterInHand() const { return m_lMeter; }
    kestraneCDatabase* database() const { return db(); }
    quillardbook* dataBook() const;
    int places() const;
    double round(double value) const;
    // The value with the decimal places, without blanks.
    CString figure(double value) const;
    // The meter chosen in the box (its item data), or -1.
    LONG chosenMeter() const;
    LONG selectedReading() const;
    LONG selectedHolder() const;
    void enableButtons(std::initializer_list<int> ids, bool on);

private:
    kestraneCDatabase* db() const;
    INT_PTR onInitDialog(HWND dialog);
    INT_PTR onNotify(HWND dialog, NMHDR* header);
    INT_PTR onCommand(HWND dialog, int id, int code, LPARAM lParam);
    void reset(HWND dialog);
    void chooseMeter(HWND dialog);
    void refresh(HWND dialog);
    void takeStartDate(HWND dialog, LPARAM lParam);
    void clearPresets();
    void closeDateDialog();
    // A reading as typed: false, after a message naming the field, when it is no number.
    bool typedReading(HWND dialog, double* value);
    void calendarSet(HWND calendar, CTime day);
    CTime calendarGet(HWND calendar) const;

    HWND m_hDlg = nullptr;
    int m_bChanging = 0;
    HWND m_hCalStart = nullptr;
    HWND m_hCalReading = nullptr;
    MeterReadingList* m_pReadings = nullptr;
    ReadShareHolderList* m_pHolders = nullptr;
    ReadShareHolderInventoryList* m_pInventories = nullptr;
    OrderMeterVolumeDisbursement* m_pDisbursement = nullptr;
    bookpageOrderMeterReset* m_pReset = nullptr;
    bookpageOrderMeterResetDelete* m_pResetDelete = nullptr;
    CTime m_presetStart;
    bookpageOrderMeterDate* m_pDateDialog = nullptr;
    CString m_strPresetReading = "0.0000";
    CString m_strPresetStartReading = "0.0000";
    double m_dPresetVolume = -1.0;
    CString m_strPresetVolume = "0.0000";
    int m_bResetOnEntry = 0;
    int m_bDueDateAsked = 0;
    // The procedure's state, per page.
    LONG m_lMeter = -1;
    LONG m_lReading = -1;
    int m_bAddAsk = 1;
    int m_bSaveAsk = 1;
    CString m_strFilter;
    LONG m_lSavedFlags = 0;  // the flags of the reading the last save read
};
