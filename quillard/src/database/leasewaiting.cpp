// The leases waiting for the lease update process, by id: the one selection
// that both the counts behind the pending box and the process itself use.
#include <algorithm>

#include "brastow/bookcalendar.h"
#include "detail.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/leasewaiting.h"

using namespace quillard::detail;

namespace {

// Midnight at the start of the current day. At 14:30 on 5 March it gives 5 March 00:00:00, so a
// lease whose end_dt is 5 March still passes an `end_dt >=` test for the whole of that day.
CTime today() {
    const CTime now = CTime::GetCurrentTime();
    return CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}

// The ids of the leases of a select that `takes`, in id order.
template <class Takes>
LONG leaseIDs(CDatabase* db, const CString& sql, std::vector<LONG>* ids, Takes takes) {
    std::vector<LONG> found;
    // A null database skips the select and counts as a failed read.
    const bool ran = db && eachRow<kestraneWaterLease>(db, sql, [&](const kestraneWaterLease& lease) {
                         if (takes(lease)) found.push_back(lease.waterleaseID);
                     });
    // The selects passed in carry no "order by", so the id order promised to callers is made here.
    std::sort(found.begin(), found.end());
    // The caller's list is replaced, not added to, and a failed read empties it, so a list cut off
    // part way is never handed out.
    if (ids) *ids = ran ? found : std::vector<LONG>{};
    return ran ? S_OK : E_FAIL;
}

}  // namespace

namespace quillard {

LONG leasesWaitingActivation(kestraneCDatabase& d, std::vector<LONG>* ids) {
    CTime weekStart, weekEnd;
    bookCalendar::bookCalendarsGetCurrentWeek(&weekStart, &weekEnd);
    const CString sql = "select * from WaterLease where bValid = FALSE and end_dt >= " + cdate(today()) +
                        " and strt_dt <= " + cdate(weekEnd);
    return leaseIDs(d.m_pDatabase, sql, ids, [&](const kestraneWaterLease& lease) {
        HRESULT status = S_OK;
        // A holding may have several certificate inventories; the one with the lowest id decides,
        // the same rule as WaterTypeUserCertificate.
        const LONG active =
            d.GetTableID(withNumber("select top 1 c.active "
                                    "from waterlease a, watercertificateinventory b, watercertificate c "
                                    "where a.waterleaseID = ",
                                    lease.waterleaseID) +
                             " and b.watertypeuserID = a.watertypeuserID "
                             "and c.watercertificateID = b.watercertificateID "
                             "order by b.watercertificateinventoryID",
                         &status);
        // Only this lease is left out; the walk goes on and the result can still be S_OK.
        if (FAILED(status)) {
            plat::diag::log("data: the certificate of lease %d could not be read",
                            static_cast<int>(lease.waterleaseID));
            return false;
        }
        // S_FALSE means no certificate row was found, which does not hold a lease back; only a
        // certificate with active 0 does.
        return status == S_FALSE || active != 0;
    });
}

LONG leasesWaitingDeactivation(kestraneCDatabase& d, std::vector<LONG>* ids, bool endOfToday) {
    // On 5 March the plain cut-off is 5 March 00:00:00, so a lease with that end_dt is kept; with
    // endOfToday the cut-off is 23:59:59 and the same lease is taken.
    const CString cutOff = endOfToday ? cdate(today(), "%m/%d/%Y 23:59:59") : cdate(today());
    return leaseIDs(d.m_pDatabase, "select * from WaterLease where bValid = TRUE and end_dt < " + cutOff, ids,
                    [](const kestraneWaterLease&) { return true; });
}

}  // namespace quillard
