// The lease find lists: the leases of a caller's select as text in a list
// box, seen from the holder who leases out or from the lessee, with the
// totals of the valid ones, and the certificate texts of a user's leases.
#include <string>

#include "fillwalk.h"
#include "quillard/kestranelistwaterlease.h"
#include "quillard/rounding.h"

using namespace quillard::detail;

namespace {

// How a lease block names the two parties.
enum class Seen {
    ByHolder,  // "holder to lessee", the holding's source type and category
    ByLessee,  // "lessee from holder", the lease's own source type and category when it has them
};

// The people and the holding behind a lease; empty names for users not found.
struct Parties {
    CString holder, lessee, holdingCategory;
    LONG holdingSourceType = -1;
};

Parties partiesOf(kestraneCDatabase& d, const kestraneListWaterLease& lease) {
    Parties p;
    LONG holder = -1;
    d.GetWaterTypeUser(lease.watertypeuserID, &holder, &p.holdingSourceType, nullptr, nullptr, nullptr, nullptr,
                       &p.holdingCategory, nullptr, nullptr);
    p.holder = d.GetName(holder, nullptr, nullptr, nullptr, nullptr);
    p.lessee = d.GetName(lease.userID, nullptr, nullptr, nullptr, nullptr);
    return p;
}

void addValid(const kestraneListWaterLease& lease, double* sharesTotal, double* acreFtTotal) {
    if (!lease.bValid) return;
    if (sharesTotal) *sharesTotal += lease.waterShares;
    if (acreFtTotal) *acreFtTotal += lease.waterAcreFt;
}

CString dates(const kestraneListWaterLease& lease, const char* between) {
    return lease.strt_dt.Format("%m-%d-%y") + between + lease.end_dt.Format("%m-%d-%y");
}

constexpr FillSpec kLeaseList{.control = Control::ListBox, .clear = Clear::AfterOpenWithFlag};

// A lease's block: its parties, its source type, and with `detail` its
// figures, amounts rounded down to the decimal places.
void leaseBlock(kestraneCDatabase& d, HWND dialog, UINT id, const char* sql, int clear, int detail, Seen seen,
                double* sharesTotal, double* acreFtTotal) {
    const int places = d.DecimalPlaces();
    const auto amount = [places](double value) {
        CString text;
        quillard::dbRoundDoubleRoundFloor(value, places, &text, 1);
        return text;
    };
    fill(
        d.m_pListWaterLease, d.m_pDatabase, dialog, id, sql, kLeaseList,
        [&](const kestraneListWaterLease& lease, Filler& lines) {
            addValid(lease, sharesTotal, acreFtTotal);
            const Parties p = partiesOf(d, lease);
            const bool byHolder = seen == Seen::ByHolder;
            const LPARAM leaseID = lease.waterleaseID;
            lines.add(dates(lease, "   ") + "   " +
                          (byHolder ? p.holder + " to " + p.lessee : p.lessee + " from " + p.holder),
                      leaseID);
            const LONG sourceType =
                !byHolder && lease.watersourcetypeID > 0 ? lease.watersourcetypeID : p.holdingSourceType;
            lines.add("          Source Type : " + d.GetWaterSourceType(sourceType, nullptr, nullptr), leaseID);
            if (!detail) return;
            const CString category =
                byHolder ? p.holdingCategory : d.GetLeaseWaterShareCategoryName(lease.waterleaseID, nullptr, nullptr);
            const CString texts[] = {
                "          Category : " + category,
                "          Lease ID : " + CString(std::to_string(lease.waterleaseID)),
                "          Shares : " + amount(lease.waterShares),
                "          Original Inventory : " + amount(lease.waterShares * lease.shareAllocation),
                "          Current Inventory : " + amount(lease.waterAcreFt),
                CString("          Valid : ") + (lease.bValid ? "TRUE" : "FALSE"),
                CString(),
            };
            for (const CString& text : texts) lines.add(text, LPARAM{0});
        },
        clear);
}

}  // namespace

void kestraneCDatabase::bookpageShowWaterLeaseFind(HWND dialog, UINT id, const char* sql, int clear, int detail,
                                                   double* sharesTotal, double* acreFtTotal, int) {
    leaseBlock(*this, dialog, id, sql, clear, detail, Seen::ByHolder, sharesTotal, acreFtTotal);
}

void kestraneCDatabase::bookpageShowWaterLeasedFind(HWND dialog, UINT id, const char* sql, int clear, int detail,
                                                    double* sharesTotal, double* acreFtTotal) {
    leaseBlock(*this, dialog, id, sql, clear, detail, Seen::ByLessee, sharesTotal, acreFtTotal);
}

void kestraneCDatabase::bookpageShowWaterLeaseFindList(HWND dialog, UINT id, const char* sql, int clear,
                                                       double* sharesTotal, double* acreFtTotal) {
    fill(
        m_pListWaterLease, m_pDatabase, dialog, id, sql, kLeaseList,
        [&](const kestraneListWaterLease& lease, Filler& lines) {
            addValid(lease, sharesTotal, acreFtTotal);
            const Parties p = partiesOf(*this, lease);
            CString lessee = p.lessee;
            while (lessee.GetLength() < 25) lessee += " ";
            lines.add(dates(lease, " ") + "  " + lessee + " <- " + p.holder, LPARAM{lease.waterleaseID});
        },
        clear);
}

void kestraneCDatabase::bookpageShowWaterLeaseFindCertificates(HWND dialog, UINT id, LONG userID, LONG waterleaseID) {
    CString sql;
    if (waterleaseID >= 1)
        sql = withNumber("select * from WaterLease where waterleaseID = ", waterleaseID);
    else if (userID >= 1)
        sql = withNumber("select * from WaterLease where userID = ", userID);
    else
        return;
    constexpr FillSpec rule{.control = Control::ListBox};
    fill(m_pListWaterLease, m_pDatabase, dialog, id, sql, rule, [](const kestraneListWaterLease& lease, Filler& lines) {
        lines.add(lease.certificate, LPARAM{lease.watertypeuserID});
    });
}
