// What the report writer's blocks ask of the page that runs them: the
// figures the pages of the report book look up (names to ids, a holder's
// shares, inventories and leases, a source type's share allocation). The
// page hands itself to its writer as these (quillardbookReport::pFigures,
// pUserFigures), so the report code reaches no page of the report book.
#pragma once
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/types.h"

// The "Reports" page's figures (reportbook/reportfigures.cpp).
class reportPageFigures {
public:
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
