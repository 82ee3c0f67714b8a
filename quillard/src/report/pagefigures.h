// What the report writer's blocks ask of the page that runs them: the
// figures the pages of the report book look up (names to ids, a holder's
// shares, inventories and leases, a source type's share allocation). The
// page hands itself to its writer as these (quillardbookReport::pFigures,
// pUserFigures), so the report code reaches no page of the report book.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/types.h"

// Every holder's figures of each source type, as the one-holder figures of
// the "Reports" page give them, read together for a report that lists the
// district: a few statements for the run, not several for each row.
struct HolderFigures {
    struct Of {
        double shares = 0.0;     // reportGetShares
        double inventory = 0.0;  // reportGetInventory
        double extra = 0.0;      // reportGetInventories, with the date condition asked
        // reportGetInventoryLeases, re-expressed at the source type's allocation
        int leasesIn = 0;
        double leasedInShares = 0.0, leasedInAcreFt = 0.0;
        // reportGetInventoryLeased
        BOOL leasedOut = 0;
        double leasedOutShares = 0.0, leasedOutAcreFt = 0.0;
    };
    std::unordered_map<uint64_t, Of> byHolder;  // by key()

    static uint64_t key(LONG user, LONG watersourcetypeID) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(user)) << 32) | static_cast<uint32_t>(watersourcetypeID);
    }
    // A holder's figures of a source type (all 0 without any).
    const Of& of(LONG user, LONG watersourcetypeID) const {
        static const Of none;
        const auto found = byHolder.find(key(user, watersourcetypeID));
        return found == byHolder.end() ? none : found->second;
    }
};

// The "Reports" page's figures (reportbook/reportfigures.cpp).
class reportPageFigures {
public:
    // Every holder's figures at once; the extra inventories in effect today
    // (`today`), else those that overlap from to to. None when a statement
    // did not run.
    virtual std::shared_ptr<const HolderFigures> reportHolderFigures(bool today, CTime from, CTime to) = 0;
    virtual LONG reportGetWaterSourceID(const char* name) = 0;
    virtual LONG reportGetWaterSourceTypeID(LONG watersourceID, LONG waterTypeID) = 0;
    virtual LONG reportGetWaterTypeID(const char* name) = 0;
    virtual CString reportGetInventories(LONG userID, LONG watersourcetypeID, double* total, int today) = 0;
    virtual CString reportGetInventories(LONG userID, LONG watersourcetypeID, CTime from, CTime to, double* total,
                                         int useDates) = 0;
    virtual CString reportGetShares(LONG userID, LONG watersourcetypeID, double* total) = 0;
    virtual CString reportGetInventory(LONG userID, LONG watersourcetypeID, double* inventory) = 0;
    virtual BOOL reportGetInventoryLeased(LONG userID, LONG watersourcetypeID, double* shares, double* inventory) = 0;
    virtual int reportGetInventoryLeases(LONG userID, LONG watersourcetypeID, double* shares, double* inventory,
                                         double* orders, int reexpress) = 0;

protected:
    ~reportPageFigures() = default;
};

// The holder page's figure.
class reportUserFigures {
public:
    virtual double WaterOrderShareAllocation(LONG watersourcetypeID) = 0;

protected:
    ~reportUserFigures() = default;
};
