// SQLGenPastDueWaterBilling: the past-due charges of water bills. Every
// user's open balances (bills with a balance above 0.0 due before today,
// past-due charges left out) are grouped by user, due date and past-due
// percentage; a group charges sum x percentage / 100 as one assessment row
// (watertaxID -3, 0.0 shares) and its bill ("PSTDU", payment method "None",
// the group's due date and percentage). A user who already has a past-due
// bill of that due date is passed over, so a second run adds nothing.
//
//   LONG result = 0;
//   SQLGenPastDueWaterBilling run(&result, &database, CTime::GetCurrentTime(), report);
//   if (result == 0) result = run.SQLQueryExec();
//
// Each group is one unit of work that reads the group's sum again inside it:
// the bill names its assessment row by the key the insert gave, and a failed
// step leaves neither row.
#pragma once
#include <functional>

#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/types.h"

class kestraneCDatabase;

class SQLGenPastDueWaterBilling {
public:
    // A failure line for the log and the status list, one per failed group.
    using Report = std::function<void(const CString& line)>;

    // *result: E_UNEXPECTED without a database object or connect string, else 0.
    SQLGenPastDueWaterBilling(LONG* result, kestraneCDatabase* database, CTime now, Report report);

    // Charges every group; 0 when every group was charged (or none was
    // due), else the failure of the last group that failed (the others are
    // charged all the same). The grouping select's own failure is returned
    // at once.
    LONG SQLQueryExec();
    // The groups charged by the last run.
    LONG charged() const { return m_lCharged; }

    // One group's steps, each run inside the group's unit of work: the
    // assessment row (its key kept), then its bill. 0 or a failure code;
    // E_UNEXPECTED for a user or assessment id that is not above 0.
    LONG AddAssessmentInd(double amount);
    LONG AddBilling(double amount);

    // The group being charged.
    LONG m_lUserID = -1;
    LONG m_lAssessmentIndID = -1;
    double m_dPastDuePrcnt = 0.0;
    CTime m_tDateDue;

private:
    LONG chargeGroup(const CTime& today, bool* charged);
    kestraneCDatabase* m_pDatabase;
    CTime m_tNow;
    Report m_report;
    LONG m_lCharged = 0;
};
