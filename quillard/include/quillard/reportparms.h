// The records through which the report pages hand the report writer their
// choices (dates, selections, flags) and in which the writer keeps running
// values while it lays out the rows: one record type per report or group of
// reports. A page makes the record (new, every field at its starting value),
// hands it to the runner with reportSetParm before the run and deletes it
// after; the runner and the writer only borrow it.
//
// Dates are local times: a from date at 00:00:00 and a to date at 23:59:59 of
// the page's calendars unless a record says otherwise. Only selection records
// are chained (next); the others are made one at a time.
#pragma once
#include <cstdint>

#include "brastow/keyvaluepairlist.h"
#include "platform/cstring.h"
#include "platform/ctime.h"

class bookpageSQLReportUser;
class kestraneCDatabase;
class quillardbook;

// Report 100, and the dates of a first selection record.
struct _ReportIDOrderWeekUsers {
    CTime from;
    CTime to;
    int32_t firstRow = 1;  // the writer starts its running values afresh and clears it
    int32_t userID = -1;   // working: the user of the rows being summed
    double orders = 0.0;   // working: the writer's running values
    double inventory = 0.0;
    // The summary lines of reports 100 and 135 to 137: the prorated orders
    // and per-day amounts of the run and of the group not yet written, what
    // the last line showed, and whether the next line shows the user's name.
    double totalOrders = 0.0;
    double groupOrders = 0.0;
    double totalPerDay = 0.0;
    double groupPerDay = 0.0;
    int32_t showName = 0;
    int32_t groupUserID = -1;
    CString lastName;
    CString lastSource;
    _ReportIDOrderWeekUsers* next = nullptr;
};

// The week line's record; the line only needs one to be given.
struct _ReportIDOrderWeek {
    CTime from;
    CTime to;
    _ReportIDOrderWeek* next = nullptr;
};

// Reports 4 to 9, 115 to 117 and 135 to 137: one record per selected source
// type, source or type, chained in the order of the list's selection. The
// first record carries the dates and the options.
struct _ReportIDWaterSourceType {
    int32_t selectedID = -1;  // watersourcetypeID, watersourceID or waterTypeID
    int32_t dateRange = 0;    // 135 to 137: "Order Date Range" checked
    CTime from;
    CTime to;
    _ReportIDOrderWeekUsers* dates = nullptr;  // first record only; owned; may be null
    int8_t resetTotals = 0;                    // 4 to 6: the page's totals start afresh
    int8_t working = 0;
    int8_t asUser = 0;  // "As User" checked
    int8_t working2 = 0;
    double shareTotal = 0.0;  // working
    double inventoryTotal = 0.0;
    _ReportIDWaterSourceType* next = nullptr;

    _ReportIDWaterSourceType() = default;
    _ReportIDWaterSourceType(const _ReportIDWaterSourceType&) = delete;
    _ReportIDWaterSourceType& operator=(const _ReportIDWaterSourceType&) = delete;
    // The date block goes with its record; the chain with its first record.
    ~_ReportIDWaterSourceType() {
        delete dates;
        delete next;
    }
};
using _ReportIDWaterSource = _ReportIDWaterSourceType;
using _ReportIDWaterType = _ReportIDWaterSourceType;

// Report 102.
struct _ReportIDOrderBalance {
    int32_t firstRow = 1;
    CTime from;
    CTime to;
    int32_t working1 = 0;
    int32_t working2 = 0;
    _ReportIDOrderBalance* next = nullptr;
};

// Reports 103, 104 and 126.
struct _ReportIDLeaseDates {
    CTime from;
    CTime to;
    int32_t working = 0;
    _ReportIDLeaseDates* next = nullptr;
};

// Report 106.
struct _ReportIDOrderItemized {
    int32_t firstRow = 1;
    CTime from;
    CTime to;
    int32_t working = 0;
    _ReportIDOrderItemized* next = nullptr;
};

// Report 105 (also made by the run of its report SQL file).
struct _ReportIDUserGate {
    int32_t firstRow = 1;
    int32_t userID = -1;
    _ReportIDUserGate* next = nullptr;
};

// Reports 118 and 119.
struct _ReportIDSchedule {
    CTime from;
    CTime to;
    int32_t firstRow = 0;    // the run sets it
    double scheduled = 0.0;  // running total of the scheduled amounts
    _ReportIDSchedule* next = nullptr;
};

// Reports 121 and 122: the user's totals within one source, and what the
// last total line showed.
struct _ReportIDUserOrderTotalsSource {
    CTime from;
    CTime to;
    int32_t bySource = 0;      // 122
    int32_t firstRow = 0;      // the run sets it
    double orders = 0.0;       // the user's orders within the source so far
    double perDay = 0.0;       // the matching per-day amount
    double totalOrders = 0.0;  // the run's orders and per-day amounts
    double totalPerDay = 0.0;
    CString lastUser;    // the user name of the last total line
    CString lastSource;  // its source text (empty when it was not repeated)
    _ReportIDUserOrderTotalsSource* next = nullptr;
};

// Report 123.
struct _ReportIDGateOrder {
    CTime from;
    CTime to;
    int32_t firstRow = 0;  // the run sets it
    int32_t gateID = -1;   // working
    double orders = 0.0;   // working: a gate line's orders
    double perDay = 0.0;   // ... and per-day amounts
    _ReportIDGateOrder* next = nullptr;
};

// Report 113 (its two queries). The to date is the end calendar's day at
// 00:00:00.
struct _ReportIDVolumes {
    int32_t section = 1;
    int32_t id = -1;
    int32_t working = 0;
    CTime from;
    CTime to;
    int32_t working2 = 0;
    double volumeTotal = 0.0;
    double orderTotal = 0.0;
    double unusedTotal = 0.0;
    int32_t sourceDeliveries = 0;      // the page's count of source deliveries
    int32_t sourceTypeDeliveries = 0;  // ... and of source-type deliveries
    double carriedOrders = 0.0;
    keyValuePairList* carried = nullptr;  // owned: kind 1, emptied and deleted with the record
    _ReportIDVolumes* next = nullptr;

    _ReportIDVolumes() = default;
    _ReportIDVolumes(const _ReportIDVolumes&) = delete;
    _ReportIDVolumes& operator=(const _ReportIDVolumes&) = delete;
    ~_ReportIDVolumes() {
        if (carried) carried->Reset();
        delete carried;
    }
};

// Report 134.
struct _ReportIDThreshold {
    int32_t firstRow = 1;
    double threshold = 0.0;  // percent
    _ReportIDThreshold* next = nullptr;
    int32_t working = 0;
};

// Reports 138 to 141.
struct _ReportIDCertificate {
    int32_t userID = -1;         // the page's user
    int32_t certificateID = -1;  // negative: no single certificate
    int32_t firstRow = 0;        // the run sets it; the writer starts its grouping afresh and clears it
    bookpageSQLReportUser* page = nullptr;
    kestraneCDatabase* database = nullptr;  // the page's, for reading each certificate
    _ReportIDCertificate* next = nullptr;
};

// Report 147.
struct _ReportIDProjection {
    int32_t working = 0;
    CTime from;
    CTime to;
    _ReportIDProjection* next = nullptr;
};

// Report 54: a user's meter readings (also the meter page's readings reports).
struct _ReportIDMeter {
    int32_t count = 1;
    int32_t reserved = -1;
    int32_t userID = -1;  // -1: every user
    int32_t gateID = -1;  // watergateID; -1: every meter
    CTime from;
    CTime to;
    _ReportIDMeter* next = nullptr;
};
using _ReportIDUserMeterReadings = _ReportIDMeter;

// Report 130: the water orders meter readings delivered.
struct _ReportIDMeterOrder {
    int32_t count = 1;
    quillardbook* dataBook = nullptr;  // borrowed: the report book's data book
    int32_t reserved = -1;
    int32_t userID = -1;  // -1: every user
    int32_t gateID = -1;  // watergateID; 0 or less: every meter
    CTime from;
    CTime to;
    _ReportIDMeterOrder* next = nullptr;
};
using _ReportIDUserMeterOrders = _ReportIDMeterOrder;

// Report 144: a user's account status for the calendar year of `from`, with
// the page's "Year Stat Settings".
struct _ReportIDUserStatus {
    CTime from;
    CTime to;
    int32_t userID = -1;
    int32_t includeSchedules = 0;
    int32_t includeAssessmentBilling = 0;
    int32_t includeUoMOrderBilling = 0;
    int32_t activeLeasesOnly = 0;
    int32_t flag = 1;
    _ReportIDUserStatus* next = nullptr;
};

// Reports 55, 145 and 146.
struct _ReportIDUser {
    int32_t userID = -1;
    _ReportIDUser* next = nullptr;
};

// Reports 148 to 151: no choices.
struct _ReportIDUsage {
    _ReportIDUsage* next = nullptr;
};

// Reports 152 to 155.
struct _ReportIDUsageLabel {
    int32_t labelState = 0;
    _ReportIDUsageLabel* next = nullptr;
};
