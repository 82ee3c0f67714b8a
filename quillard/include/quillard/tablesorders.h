// The columns of the orders, schedules, meters and volumes tables, in binding
// order (the order of the table): WaterOrder, Schedule, WaterMeterReadings,
// WaterMeterOrder, Volumes.
#pragma once
#include "quillard/tableset.h"

namespace quillard {

struct WaterOrderTable {
    LONG waterorderID;
    LONG userID;  // the key of the holding an own-water order draws on (not a user's); -1 otherwise
    LONG watersourcetypeID;
    double waterOrder;  // the order's total over its days
    CTime strt_dt;
    CTime end_dt;
    double shareAllocation;
    CTime updt_dt;
    LONG watergateID;
    LONG waterleaseID;  // not positive when the order draws on no lease
    CString ActionCD;
    LONG watersharecategoryID;
    LONG inventoryID;  // not positive when the order draws on no extra inventory

    static constexpr const char* kTable = "WaterOrder";
    static constexpr plat::db::Field<WaterOrderTable> kFields[] = {
        longField("waterorderID", &WaterOrderTable::waterorderID),
        longField("userID", &WaterOrderTable::userID),
        longField("watersourcetypeID", &WaterOrderTable::watersourcetypeID),
        doubleField("waterOrder", &WaterOrderTable::waterOrder),
        dateField("strt_dt", &WaterOrderTable::strt_dt, DateInit::Now),
        dateField("end_dt", &WaterOrderTable::end_dt, DateInit::Now),
        doubleField("shareAllocation", &WaterOrderTable::shareAllocation),
        dateField("updt_dt", &WaterOrderTable::updt_dt, DateInit::Now),
        longField("watergateID", &WaterOrderTable::watergateID),
        longField("waterleaseID", &WaterOrderTable::waterleaseID),
        textField("ActionCD", &WaterOrderTable::ActionCD),
        longField("watersharecategoryID", &WaterOrderTable::watersharecategoryID),
        longField("inventoryID", &WaterOrderTable::inventoryID),
    };
};

struct ScheduleTable {
    LONG scheduleID;
    LONG waterorderID;  // -1 for a standing slot
    LONG userID;
    LONG watersourcetypeID;
    LONG watersharecategoryID;
    CTime strt_time;
    CTime end_time;
    BOOL bIsTurn;
    CTime updt_dt;

    static constexpr const char* kTable = "Schedule";
    static constexpr plat::db::Field<ScheduleTable> kFields[] = {
        longField("scheduleID", &ScheduleTable::scheduleID),
        longField("waterorderID", &ScheduleTable::waterorderID),
        longField("userID", &ScheduleTable::userID),
        longField("watersourcetypeID", &ScheduleTable::watersourcetypeID),
        longField("watersharecategoryID", &ScheduleTable::watersharecategoryID),
        dateField("strt_time", &ScheduleTable::strt_time, DateInit::Now),
        dateField("end_time", &ScheduleTable::end_time, DateInit::Now),
        boolField("bIsTurn", &ScheduleTable::bIsTurn),
        dateField("updt_dt", &ScheduleTable::updt_dt, DateInit::Now),
    };
};

struct WaterMeterReadingsTable {
    // Bits of flags.
    static constexpr LONG kFlagMeterReset = 0x1;   // reset number in bits 16 to 31
    static constexpr LONG kFlagSystemReset = 0x8;  // made by the season's reset
    static constexpr LONG kFlagResetOnEntry = 0x10;

    LONG watermeterreadID;
    LONG watergateID;
    double watermeterreading;
    double waterUoMvolume;
    CTime strt_dt;
    CTime end_dt;  // the reading's date
    LONG flags;
    CTime updt_dt;

    static constexpr const char* kTable = "WaterMeterReadings";
    static constexpr plat::db::Field<WaterMeterReadingsTable> kFields[] = {
        longField("watermeterreadID", &WaterMeterReadingsTable::watermeterreadID),
        longField("watergateID", &WaterMeterReadingsTable::watergateID),
        doubleField("watermeterreading", &WaterMeterReadingsTable::watermeterreading),
        doubleField("waterUoMvolume", &WaterMeterReadingsTable::waterUoMvolume),
        dateField("strt_dt", &WaterMeterReadingsTable::strt_dt, DateInit::Now),
        dateField("end_dt", &WaterMeterReadingsTable::end_dt, DateInit::Now),
        longField("flags", &WaterMeterReadingsTable::flags),
        dateField("updt_dt", &WaterMeterReadingsTable::updt_dt, DateInit::Now),
    };
};

struct WaterMeterOrderTable {
    LONG watermeeterorderID;  // spelled with a doubled e, as the table has it
    LONG waterorderID;
    LONG watermeterreadID;
    CTime updt_dt;

    static constexpr const char* kTable = "WaterMeterOrder";
    static constexpr plat::db::Field<WaterMeterOrderTable> kFields[] = {
        longField("watermeeterorderID", &WaterMeterOrderTable::watermeeterorderID),
        longField("waterorderID", &WaterMeterOrderTable::waterorderID),
        longField("watermeterreadID", &WaterMeterOrderTable::watermeterreadID),
        dateField("updt_dt", &WaterMeterOrderTable::updt_dt, DateInit::Now),
    };
};

struct VolumesTable {
    LONG volumeID;
    LONG watersourceID;
    LONG watertypeID;  // -1 for the whole source
    double volume;
    CTime volume_dt;
    CString comment;
    CTime updt_dt;

    static constexpr const char* kTable = "Volumes";
    static constexpr plat::db::Field<VolumesTable> kFields[] = {
        longField("volumeID", &VolumesTable::volumeID),
        longField("watersourceID", &VolumesTable::watersourceID),
        longField("watertypeID", &VolumesTable::watertypeID),
        doubleField("volume", &VolumesTable::volume),
        dateField("volume_dt", &VolumesTable::volume_dt, DateInit::Now),
        textField("comment", &VolumesTable::comment),
        dateField("updt_dt", &VolumesTable::updt_dt, DateInit::Now),
    };
};

}  // namespace quillard
