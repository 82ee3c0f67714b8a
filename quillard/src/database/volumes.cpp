// Deliveries of water: the list of a source's or source type's deliveries and
// the read of one delivery (the statistics are in volumestats.cpp).
#include "detail.h"
#include "fillwalk.h"
#include "quillard/kestranelistvolumes.h"
#include "quillard/kestranevolumes.h"
#include "quillard/rounding.h"

using namespace quillard::detail;

// Adds the listed volumes to *total without setting it to zero first, so the caller must give it a
// start value. A null or empty statement lists all deliveries by date.
LONG kestraneCDatabase::volumesShowFind(HWND dialog, UINT id, const char* sql, double* total, int reset) {
    if (reset) {
        send(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(-1));
        send(dialog, id, LB_RESETCONTENT);
    }
    const int places = DecimalPlaces();
    // Clearing is left to `reset` above; with 0 the new rows are added to those already in the
    // box.
    constexpr FillSpec rule{.control = Control::ListBox, .clear = Clear::Never};
    kestraneListVolumes* slot = nullptr;
    fill(slot, m_pDatabase, dialog, id, sql && *sql ? sql : "select * from Volumes order by volume_dt", rule,
         [&](const kestraneListVolumes& row) {
             CString volume;
             quillard::dbRoundDoubleRoundFloor(row.volume, places, &volume, 1);
             // The total takes the unrounded volume, so it can differ from the sum of the texts
             // shown.
             if (total) *total += row.volume;
             return row.volume_dt.Format("%m/%d/%y") + " " + row.comment + " " + volume;
         });
    return 0;
}

// The outputs are written only once the row was found; an id of 0 or less is refused before any
// select.
LONG kestraneCDatabase::volumesGet(LONG volumeID, LONG* watersourceID, LONG* watertypeID, double* volume,
                                   CTime* volume_dt, CString* comment) {
    if (volumeID <= 0) return E_UNEXPECTED;
    OneRow<kestraneVolumes> row(m_pDatabase, withNumber("select * from Volumes where volumeID = ", volumeID));
    if (!row.found) return E_FAIL;
    put(watersourceID, row->watersourceID);
    put(watertypeID, row->watertypeID);
    put(volume, row->volume);
    put(volume_dt, row->volume_dt);
    put(comment, row->comment);
    return 0;
}
