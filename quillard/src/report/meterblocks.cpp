// quillardbookReport: the meter reports. Three families share the grouping
// by meter: the readings (54, 127, 128) mark reset readings in their
// Comment, the orders (129, 130) show a reading once above the orders made
// from it and where each order's water came from, and the balances (132,
// 133) put each reading's disbursed total and what is left of its volume.
// The blocks rewrite or blank cells and leave the printing to the engine.
#include <cstdlib>
#include <string>

#include "brastow/bookmfcsql.h"
#include "platform/number.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "readonce.h"
#include "reportcells.h"
#include "reportcolumns.h"
#include "seasonblocks.h"

namespace reportid = quillard::reportid;

namespace cells = quillard::reportcells;
namespace meterreadings = quillard::reportcolumns::meterreadings;
namespace meterorders = quillard::reportcolumns::meterorders;
namespace meterbalance = quillard::reportcolumns::meterbalance;

namespace {

enum class Family { Readings, Orders, Balance };

// The readings' disbursed totals of the run: a few read one by one, every
// one at once past them, as a balance over every meter reads them all.
quillard::report::ReadOnce<double> g_disbursed;

Family familyOf(LONG id) {
    if (id == reportid::MeterOrders || id == reportid::MeterOrdersDated) return Family::Orders;
    if (id == reportid::MeterBalance || id == reportid::MeterBalanceDated) return Family::Balance;
    return Family::Readings;
}

// The marker of a reading's flags: system reset, meter reset, reset on entry.
const char* marker(LONG flags, Family family) {
    const bool balance = family == Family::Balance;
    if (flags & 0x8) return balance ? "SMR" : "System Reset - SMR";
    if (flags & 0x1) return balance ? "MR" : "Meter Reset - MR";
    if (flags & 0x10) return balance ? "R" : "Reset - R";
    return "";
}

LONG cellLongOrMinusOne(const STR_BINDING& cell) {
    if (cell.lIndicator == STR_BINDING_NULL_DATA) return -1;
    return static_cast<LONG>(std::atol(cells::shown(cell).c_str()));
}

double shownDouble(const STR_BINDING& cell) { return plat::leadingNumber(cells::shown(cell)); }

}  // namespace

bool quillardbookReport::isMeterReport(LONG id) {
    return id == reportid::UserMeterReadings ||
           (id >= reportid::MeterReadings && id <= reportid::MeterBalanceDated && id != reportid::MeterUsers);
}

// ---------------------------------------------------------------- title and dates

void quillardbookReport::meterUserTitle(_ReportTitle& t) {
    if (!pReportParm || !pDatabase) return;
    const LONG user = static_cast<const _ReportIDMeter*>(pReportParm)->userID;
    char last[256] = {}, first[256] = {}, middle[256] = {};
    if (user <= 0 || pDatabase->GetUserNames(user, last, first, middle) != S_OK) return;
    CString title(last);
    if (first[0]) title += CString(", ") + first;
    if (middle[0]) title += CString(" ") + middle;
    t.title = title + " - Meter Readings";
}

BOOL quillardbookReport::meterDates(CTime* from, CTime* to) {
    if (!pReportParm) return FALSE;
    if (lReportID == reportid::MeterOrders) {
        const auto* r = static_cast<const _ReportIDMeterOrder*>(pReportParm);
        *from = r->from;
        *to = r->to;
        return TRUE;
    }
    if (lReportID == reportid::MeterReadingsDated || lReportID == reportid::MeterBalanceDated) {
        const auto* r = static_cast<const _ReportIDMeter*>(pReportParm);
        *from = r->from;
        *to = r->to;
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------- the fields

LONG quillardbookReport::meterOutput(STR_BINDING* binding, LONG* row, LONG column) {
    if (!binding || !quillard::season::laidOut(*this, column)) return 0;
    const Family family = familyOf(lReportID);
    MeterRows& m = meterRows;
    const bool isNull = binding->lIndicator == STR_BINDING_NULL_DATA;

    if (column == meterreadings::Meter) {
        // A run starts afresh: at the record's first-row flag, or at the
        // first field of a result.
        int32_t* firstRow = nullptr;
        if (pReportParm)
            firstRow = family == Family::Orders ? &static_cast<_ReportIDMeterOrder*>(pReportParm)->count
                                                : &static_cast<_ReportIDMeter*>(pReportParm)->count;
        const bool first = (firstRow && *firstRow) || bReportFirstField;
        if (first) {
            m = MeterRows{};
            g_disbursed = {};
            // A balance over every meter reads every reading's total at its first row.
            if (family == Family::Balance && (!pReportParm || static_cast<_ReportIDMeter*>(pReportParm)->gateID <= 0))
                g_disbursed.readAllNext();
        }
        if (firstRow) *firstRow = 0;
        m.named = !isNull;
        if (isNull) return 0;
        const CString name(cells::shown(*binding));
        if (m.anyMeter && name == m.meter) {
            cells::blank(*binding);
        } else {
            // The last meter's sub-totals, its sums started afresh, and the
            // titles again over every meter after the first. Before the
            // run's first meter there is nothing of this run to total.
            if (pMfcSQL) {
                if (m.anyMeter) pMfcSQL->MfcSQLSupplySubTotalsSubTotals(row);
                for (LONG c = 0; c < MFCSQL_COLUMNS; ++c) {
                    pMfcSQL->longTotals[c].lSubTotal = 0;
                    pMfcSQL->doubleTotals[c].dSubTotal = 0.0;
                }
            }
            if (m.anyMeter) {
                reportShowTitle(binding, pReportParm);
                m.reading = m.volumeText = m.date = CString();
            }
        }
        m.meter = name;
        m.anyMeter = true;
        return 0;
    }

    switch (family) {
        case Family::Readings:
            if (column == meterreadings::Reading)
                m.readingID = cellLongOrMinusOne(*binding);
            else if (column == meterreadings::Flags)
                m.flags = isNull ? 0 : cellLongOrMinusOne(*binding);
            else if (column == meterreadings::Comment) {
                if (!isNull) cells::setText(*binding, marker(m.flags, family));
                m.readingID = -1;
                m.flags = 0;
            }
            break;

        case Family::Balance:
            if (column == meterbalance::Reading) {
                // Each row's figures are its own.
                m.readingID = cellLongOrMinusOne(*binding);
                m.volume = m.disbursed = 0.0;
            } else if (column == meterbalance::Flags) {
                m.flags = isNull ? 0 : cellLongOrMinusOne(*binding);
            } else if (column == meterbalance::Type) {
                // The select leaves the marker NULL; a meter without a name shows none.
                const char* text = m.named ? marker(m.flags, family) : "";
                if (*text)
                    cells::setText(*binding, text);
                else
                    cells::blank(*binding);
            } else if (column == meterbalance::Volume) {
                m.volume = isNull ? 0.0 : shownDouble(*binding);
            } else if (column == meterbalance::Disbursed) {
                if (pDatabase && m.readingID > 0) {
                    kestraneCDatabase& d = *pDatabase;
                    m.disbursed = g_disbursed.get(
                        m.readingID, [&](LONG reading) { return d.GetWaterMeterOrderTotal(reading); },
                        [&](auto* every) { return d.WaterMeterOrderTotals(every); });
                    cells::setNumber(*binding, m.disbursed, pMfcSQL ? static_cast<int>(pMfcSQL->uDecimalPlaces) : 2);
                } else {
                    m.disbursed = isNull ? 0.0 : shownDouble(*binding);
                }
            } else if (column == meterbalance::Balance) {
                cells::setNumber(*binding, m.volume - m.disbursed,
                                 pMfcSQL ? static_cast<int>(pMfcSQL->uDecimalPlaces) : 2);
                m.readingID = -1;
                m.flags = 0;
            }
            break;

        case Family::Orders:
            switch (column) {
                case meterorders::Lease:
                    m.leaseID = cellLongOrMinusOne(*binding);
                    if (!isNull && pDatabase && m.leaseID > 0) {
                        LONG owner = -1;
                        if (pDatabase->WaterLeaseGetLease(
                                m.leaseID, nullptr, &owner, /*strt_dt=*/nullptr, /*end_dt=*/nullptr,
                                /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                                /*shareAllocation=*/nullptr, /*certificate=*/nullptr, /*watersourcetypeID=*/nullptr,
                                /*watersharecategoryID=*/nullptr, /*bValid=*/nullptr) == 0)
                            m.ownerID = owner;
                    }
                    break;
                case meterorders::Inventory:
                    m.inventoryID = cellLongOrMinusOne(*binding);
                    break;
                case meterorders::Holding:
                    m.holdingID = cellLongOrMinusOne(*binding);
                    break;
                case meterorders::Reading: {
                    // A reading shows once above the orders made from it.
                    const CString reading(cells::shown(*binding));
                    const bool same = !isNull && reading == m.reading;
                    m.volumeText = same ? m.volumeText : CString();
                    if (same) cells::blank(*binding);
                    m.reading = isNull ? CString() : reading;
                    break;
                }
                case meterorders::Volume: {
                    // Blank only under the same reading: two readings of equal
                    // volume each show theirs, and volumes compare as stored.
                    const CString volume(cells::shown(*binding));
                    const bool same = !isNull && !m.volumeText.IsEmpty() && volume == m.volumeText;
                    if (same) cells::blank(*binding);
                    m.volumeText = isNull ? CString() : volume;
                    break;
                }
                case meterorders::ReadDate: {
                    const CString date(cells::shown(*binding));
                    if (!isNull && date == m.date) cells::blank(*binding);
                    m.date = isNull ? CString() : date;
                    break;
                }
                case meterorders::Source:
                    if (!isNull) {
                        cells::setText(*binding, "");
                        CString text;
                        if (pDatabase) text = meterOrderSource();
                        if (!text.IsEmpty()) cells::setText(*binding, text.str());
                    }
                    break;
                case meterorders::User:
                    if (!isNull) {
                        cells::setText(*binding, "");
                        if (pDatabase && m.ownerID > 0) {
                            const CString name =
                                pDatabase->GetName(m.ownerID, nullptr, static_cast<LONG*>(nullptr), nullptr, nullptr);
                            cells::setText(*binding, name.str());
                        }
                    }
                    m.leaseID = m.inventoryID = m.holdingID = m.ownerID = m.sourceTypeID = m.categoryID = -1;
                    break;
                default:
                    break;
            }
            break;
    }
    return 0;
}

// Where an order's water came from: its holding (own water), else its extra
// inventory, else its lease's delivery side; the owner found on the way is
// kept for the User column. "Source Type" and the category's abbreviation
// (or its name); "" when nothing could be read.
CString quillardbookReport::meterOrderSource() {
    MeterRows& m = meterRows;
    LONG sourceType = -1, category = -1;
    if (m.holdingID > 0) {
        LONG owner = -1;
        double shares = 0.0, acreFt = 0.0, allocation = 0.0;
        CString certificate, categoryName, abbreviation;
        if (pDatabase->GetWaterTypeUser(m.holdingID, &owner, &sourceType, &shares, &acreFt, &allocation, &certificate,
                                        &categoryName, &abbreviation, &category) != 0)
            return CString();
        m.ownerID = owner;
    } else if (m.inventoryID > 0) {
        LONG group = -1, owner = -1, source = -1, type = -1;
        pDatabase->GetInventoryActualDeliver(m.inventoryID, &group, &owner, &sourceType, &category, &source, &type);
        if (owner > 0) m.ownerID = owner;
    } else if (m.leaseID > 0) {
        LONG source = -1, type = -1;
        double acreFt = 0.0;
        sourceType = pDatabase->GetLeaseWaterSourceTypeDeliver(m.leaseID, &category, &source, &type, &acreFt);
    }
    m.sourceTypeID = sourceType;
    m.categoryID = category;
    if (sourceType <= 0) return CString();
    LONG source = -1, type = -1;
    CString text = pDatabase->GetWaterSourceType(sourceType, &source, &type);
    if (category > 0) {
        CString abbreviation;
        const CString name = pDatabase->GetWaterShareCategoryName(category, &abbreviation);
        text += " " + (abbreviation.IsEmpty() ? name : abbreviation);
    }
    return text;
}
