// kestraneOrderSheduling: the modeless "Schedule Management" dialog of the
// order page. In order mode (an order id of 1 or more) it edits the delivery
// windows of that order and shows the order's figures; in daily mode it edits
// the daily schedules of a chosen user, per source of his water, a window
// marked or not as a turn. A window's times are times of day on 2004-01-01.
// A new or changed window that overlaps another (both ends included) is
// refused with the list of the windows it meets.
#pragma once
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/mfc.h"
#include "quillard/schedulerecords.h"

class bookpageOrder;
class kestraneCDatabase;

class kestraneOrderSheduling : public CDialog {
public:
    static constexpr int kTemplate = 1024;
    static constexpr int kState = 1285, kUser = 1020, kSource = 1281, kCategory = 1283, kList = 1271,
                         kHoursLabel = 1292, kHours = 1293, kDaysLabel = 1291, kDays = 1280, kPerDayLabel = 1288,
                         kPerDay = 1277, kStart = 1270, kEnd = 1272, kRangeLabel = 1290, kRange = 1279,
                         kAverageLabel = 1289, kAverage = 1278, kFlowLabel = 1294, kFlow = 1282, kTurn = 1287,
                         kTurnNote = 1295, kAdd = 1, kSave = 1029, kDelete = 1028, kReset = 2, kDone = 1205;

    // The object alone, without a window.
    explicit kestraneOrderSheduling(CWnd* parent);
    // Creates and shows the window.
    kestraneOrderSheduling(CWnd* parent, bookpageOrder* page, LONG orderID, LONG userID);
    ~kestraneOrderSheduling() override;

    bool orderMode() const { return m_lOrderID > 0; }
    BOOL DestroyWindow() override;

    // ---- operations
    void bookpageFieldsClear();
    void SetTimeDefault();
    void InitSchedule();
    void InitCategory(LONG watersharecategoryID);
    // Daily mode: the user's sources and daily schedules. 0; E_UNEXPECTED
    // when a select had no rows; E_FAIL without a database.
    LONG Init();
    // Order mode: the order, its user, source and category, figures and
    // windows. The order's share allocation; 0.0 when it cannot be read (its
    // total and UoM per day then 0); E_UNEXPECTED as a number for a
    // negative order id.
    double WaterOrderShowOrderSel();
    void ShowCalcs(const CTime& first, const CTime& last, double amount);
    // The list refilled with the order's windows or the user's daily
    // schedules, and the totals shown; the number of lines.
    LONG kestraneOrderScheduleList();
    LONG kestraneUserScheduleList();
    // 1 when the window meets another (the user has been told, or the
    // comparison could not run), else 0.
    int ScheduleOverlapCheckOrder(LONG scheduleID, LONG waterorderID, CTime start, CTime end, BOOL turn);
    int ScheduleOverlapCheckUser(LONG scheduleID, LONG userID, LONG watersourcetypeID, LONG watersharecategoryID,
                                 CTime start, CTime end, BOOL turn);

    // What the dialog holds, for those who look.
    LONG userID() const { return m_lUserID; }
    LONG selectedSchedule() const { return m_lSelected; }
    double totalHours() const { return m_dTotalHours; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;      // Add
    void OnCancel() override;  // Reset: the dialog stays
    void DoDataExchange(CDataExchange* dx) override;
    void OnButtonDelete();
    void OnButtonDone();
    void OnButtonSave();
    void OnCheckIsturn();
    void OnSelchangeComboCategory();
    void OnSelchangeComboSource();
    void OnDropdownComboUsers();
    void OnSelchangeComboUsers();
    void OnSelchangeListSchedule();
    void OnDatetimechangeDatetimepickerEnd(NMHDR* header, LRESULT* result);
    void OnDatetimechangeDatetimepickerStart(NMHDR* header, LRESULT* result);
    void OnDestroy() override;

    DECLARE_MESSAGE_MAP()

private:
    kestraneCDatabase* db() const;
    void buttons(bool add, bool save, bool remove);
    void reveal(int id);
    void finish();
    void refill();
    // Runs an insert, update or delete; on success clears the fields. The
    // list is refilled either way; a refusal is told under `caption`.
    void store(const CString& sql, const char* refused);
    CTime pickerTime(int id) const;
    void setPicker(int id, const CTime& time);
    void freeItemData(bool sources);
    int overlapReport(const CString& lines);

    _Schedule m_current{};
    LONG m_lOrderID = -1;
    LONG m_lUserID = -1;
    LONG m_lSourceType = -1;
    LONG m_lCategory = -1;
    BOOL m_bTurn = 0;
    LONG m_lSelected = -1;
    CTime m_orderStart, m_orderEnd;
    double m_dOrderTotal = 0.0;
    double m_dPerDay = 0.0;
    double m_dTotalHours = 0.0;
    bookpageOrder* m_pPage = nullptr;
    CTime m_start, m_end;
};
