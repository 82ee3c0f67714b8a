// quillardbookReport: the certificate reports (138 certificates, 139 their
// holdings, 140 the orders on them, 141 their history, 142 their comments),
// the certificate lists of holdings and leases (145, 146) and the inventory
// transfers of a user (55). The blocks put names and source texts into the
// placeholder cells, show a holder's name on the holder's first row only and
// leave every cell to the engine; 138 to 141 start each holder after the
// first with the column titles again (138 to 140 after its sub-totals).
#include <array>
#include <cstdlib>

#include "brastow/bookmfcsql.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "layoutstate.h"
#include "reportcells.h"
#include "reportcolumns.h"
#include "seasonblocks.h"

namespace reportid = quillard::reportid;
namespace cols = quillard::reportcolumns;

namespace cells = quillard::reportcells;
using quillard::season::cellLong;
using quillard::season::isNull;
using quillard::season::laidOut;
using quillard::season::sourceWithCategory;
using quillard::season::textCell;
using State = quillardbookReport::LayoutState;

namespace {

// Where a certificate report (138 to 141) keeps the columns its block reads,
// and the sums each holder's sub-totals close (-1: none; 141 has no
// sub-totals).
struct CertificateColumns {
    LONG report;
    LONG key;  // the certificate, history or certificate holding read for the row
    LONG name, source, last;
    std::array<LONG, 2> sums;
};
namespace c138 = cols::certificates;
namespace c139 = cols::certificateinventory;
namespace c140 = cols::certificateorders;
namespace c141 = cols::certificatehistory;
constexpr CertificateColumns kCertificateColumns[] = {
    {reportid::Certificates, c138::Certificate, c138::Name, c138::Source, c138::Date, {c138::Shares, -1}},
    {reportid::CertificateInventory,
     c139::Holding,
     c139::Name,
     c139::Source,
     c139::Inventory,
     {c139::Shares, c139::Inventory}},
    {reportid::CertificateOrders, c140::Holding, c140::Name, c140::Source, c140::End, {c140::Orders, -1}},
    {reportid::CertificateHistory, c141::History, c141::Name, c141::Source, c141::Date, {-1, -1}},
};

const CertificateColumns& certificateColumns(LONG id) {
    for (const CertificateColumns& c : kCertificateColumns)
        if (c.report == id) return c;
    return kCertificateColumns[0];
}

// "source type category" of a certificate; a part that is not there is "--".
// Made once per run for each source, type and category, each part read once.
CString certificateSource(kestraneCDatabase& d, State& s, const _WaterCertificate& c) {
    const std::array<LONG, 3> key{c.watersourceID, c.watertypeID, c.watersharecategoryID};
    if (const auto known = s.sourceTexts.find(key); known != s.sourceTexts.end()) return known->second;
    auto part = [&](size_t at, auto read) {
        if (key[at] <= 0) return CString("--");
        auto found = s.sourceParts[at].find(key[at]);
        if (found == s.sourceParts[at].end()) found = s.sourceParts[at].emplace(key[at], read(key[at])).first;
        return found->second.IsEmpty() ? CString("--") : found->second;
    };
    const CString source = part(0, [&](LONG id) { return d.GetWaterSource(id); });
    const CString type = part(1, [&](LONG id) { return d.GetWaterType(id); });
    const CString category = part(2, [&](LONG id) {
        CString abbreviation;
        const CString name = d.GetWaterShareCategoryName(id, &abbreviation);
        return name.IsEmpty() || abbreviation.IsEmpty() ? name : abbreviation;
    });
    return s.sourceTexts.emplace(key, source + " " + type + " " + category).first->second;
}

// The holder's name on the holder's first row; empty on the others.
void nameCell(quillardbookReport& w, State& s, STR_BINDING& cell, LONG certificateID) {
    CString name;
    kestraneCDatabase* d = w.pDatabase;
    if (s.rowHolder != s.previousHolder && certificateID > 0 && d)
        name = s.holderNames.get(
            s.rowHolder,
            [&](LONG user) { return d->GetName(user, nullptr, static_cast<LONG*>(nullptr), nullptr, nullptr); },
            [&](auto* every) { return d->UserNames(every); });
    textCell(cell, name);
    s.previousHolder = s.rowHolder;
}

// A new holder: the last holder's sub-totals (138 to 140) and the column
// titles again, but not before the run's first holder.
void holderBreak(quillardbookReport& w, State& s, LONG* row, const std::array<LONG, 2>& sums, bool first,
                 STR_BINDING& cell) {
    if (s.rowHolder == s.previousHolder || !w.pMfcSQL || !row) return;
    const bool subTotals = sums[0] >= 0;
    if (!first) {
        if (subTotals) w.pMfcSQL->MfcSQLSupplySubTotalsSubTotals(row);
        if (!w.reportShowTitle(&cell, nullptr).IsEmpty()) ++*row;
    }
    for (LONG c : sums) {
        if (c < 0) continue;
        w.pMfcSQL->doubleTotals[c].dSubTotal = 0.0;
        w.pMfcSQL->longTotals[c].lSubTotal = 0;
    }
}

LONG certificateField(quillardbookReport& w, State& s, STR_BINDING& cell, LONG* row, LONG column) {
    const LONG id = w.reportGetCurrReportID();
    auto* record = static_cast<_ReportIDCertificate*>(w.pReportParm);
    const bool first = s.runStart || (record && record->firstRow);
    if (first) {
        s.previousHolder = -1;
        // Every holder's certificates: each holder is named, so all names
        // are read at the first rather than a few one by one first.
        if (id == reportid::Certificates && record && record->userID < 0) s.holderNames.readAllNext();
    }
    kestraneCDatabase* d = record && record->database ? record->database : w.pDatabase;
    if (!d) return 0;
    if (s.recordReset) {
        d->wcReset(&s.certificate);
        d->wciReset(&s.inventory);
        d->wchReset(&s.history);
        s.rowHolder = -1;
        s.recordReset = false;
    }
    auto endFirstRow = [&] {
        s.runStart = false;
        if (record) record->firstRow = 0;
    };

    const CertificateColumns& at = certificateColumns(id);
    if (id == reportid::Certificates || id == reportid::CertificateHistory) {
        const bool history = id == reportid::CertificateHistory;
        const _WaterCertificate& c = history ? s.history : s.certificate;
        if (column == at.key) {
            if (history) {
                s.history.watercertificatehist = cellLong(cell);
                d->wchGet(&s.history);
            } else {
                // The certificate's id, holder, source, type and category, as
                // the statement gives them (certificateList).
                _WaterCertificate& read = s.certificate;
                LONG* parts[] = {&read.watercertificateID, &read.userIDTo, &read.watersourceID, &read.watertypeID,
                                 &read.watersharecategoryID};
                const char* at = isNull(cell) ? "" : cell.pBuffer;
                for (LONG* part : parts) {
                    char* end = nullptr;
                    *part = static_cast<LONG>(std::strtol(at, &end, 10));
                    at = end;
                }
            }
            s.rowHolder = c.userIDTo;
            holderBreak(w, s, row, at.sums, first, cell);
            endFirstRow();
        } else if (column == at.name) {
            nameCell(w, s, cell, c.watercertificateID);
        } else if (column == at.source) {
            textCell(cell, c.watercertificateID > 0 ? certificateSource(*d, s, c) : CString());
        } else if (column == at.last) {
            s.recordReset = true;
        }
        return 0;
    }

    // 139 and 140: a holding of a certificate, by the holding's holder.
    if (column == at.key) {
        s.inventory.watercertificateinventoryID = cellLong(cell);
        d->wciGet(&s.inventory);
        LONG holder = -1;
        if (s.inventory.watertypeuserID > 0)
            d->GetWaterTypeUser(
                s.inventory.watertypeuserID, &holder, /*watersourcetypeID=*/nullptr, /*waterShares=*/nullptr,
                /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                /*categoryName=*/nullptr, /*categoryAbbreviation=*/nullptr, /*watersharecategoryID=*/nullptr);
        else if (s.inventory.waterleaseID > 0)
            d->WaterLeaseGetLease(s.inventory.waterleaseID, nullptr, &holder, /*strt_dt=*/nullptr, /*end_dt=*/nullptr,
                                  /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                                  /*shareAllocation=*/nullptr, /*certificate=*/nullptr, /*watersourcetypeID=*/nullptr,
                                  /*watersharecategoryID=*/nullptr, /*bValid=*/nullptr);
        else if (s.inventory.inventoryID > 0)
            d->GetInventoryActual(s.inventory.inventoryID, nullptr, &holder, nullptr, nullptr, nullptr, nullptr);
        s.rowHolder = holder;
        s.certificate.watercertificateID = s.inventory.watercertificateID;
        d->wcGet(&s.certificate);
        s.certificate.userIDTo = holder;
        holderBreak(w, s, row, at.sums, first, cell);
        endFirstRow();
    } else if (column == at.name) {
        nameCell(w, s, cell, s.inventory.watercertificateID);
    } else if (column == at.source) {
        textCell(cell, s.inventory.watercertificateID > 0
                           ? d->GetWaterTypeUserSourceName(s.inventory.watertypeuserID, 1)
                           : CString());
    } else if (column == at.last) {
        s.recordReset = true;
    }
    return 0;
}

// 145 and 146: the user's name once, the source with its category.
LONG certificateListField(quillardbookReport& w, State& s, STR_BINDING& cell, LONG column) {
    if (s.runStart) {
        s.previousUser = -1;
        s.rowDone = true;
        s.runStart = false;
        // Every holder's list names most holders: all names at the first.
        if (w.pReportParm && static_cast<const _ReportIDUser*>(w.pReportParm)->userID <= 0) s.holderNames.readAllNext();
    }
    if (s.rowDone) {
        s.user = s.sourceType = s.category = s.lease = -1;
        s.rowDone = false;
    }
    namespace holding = cols::holdingcertificates;
    namespace lease = cols::leasecertificates;
    const bool leases = w.reportGetCurrReportID() == reportid::LeaseCertificates;
    const LONG sourceAt = leases ? LONG{lease::Source} : LONG{holding::Source};
    const LONG lastAt = leases ? LONG{lease::Certificate} : LONG{holding::Certificate};
    kestraneCDatabase* d = w.pDatabase;
    if (column <= holding::Category) {
        if (isNull(cell)) return 0;
        LONG& id = column == holding::User ? s.user : column == holding::SourceType ? s.sourceType : s.category;
        id = cellLong(cell);
    } else if (column == holding::Name) {
        if (s.user > 0 && s.user != s.previousUser && d) {
            textCell(cell, s.holderNames.get(
                               s.user,
                               [&](LONG user) {
                                   return d->GetName(user, nullptr, static_cast<LONG*>(nullptr), nullptr, nullptr);
                               },
                               [&](auto* every) { return d->UserNames(every); }));
            s.previousUser = s.user;
        } else if (!isNull(cell)) {
            textCell(cell, CString());
        }
    } else if (leases && column == lease::Lease) {
        s.lease = isNull(cell) ? -1 : cellLong(cell);
    } else if (column == sourceAt) {
        if (!isNull(cell) && s.sourceType > 0)
            textCell(cell, sourceWithCategory(w, s.sourceTypeTexts, s.sourceType, s.category));
    } else if (column == lastAt) {
        s.rowDone = true;
    }
    return 0;
}

// 55: who gave, who received, and the receiving holding's source. A side
// that cannot be found is left empty.
LONG transferField(quillardbookReport& w, State& s, STR_BINDING& cell, LONG column) {
    if (s.rowDone) {
        s.transfer = s.fromHolding = s.fromLease = s.toHolding = s.toLease = -1;
        s.rowDone = false;
    }
    kestraneCDatabase* d = w.pDatabase;
    if (!d) return 0;
    // The user of a holding, else of a lease (whose holding replaces the side's holding).
    constexpr auto holdingFirst = kestraneCDatabase::HolderFirst::Holding;
    auto nameOf = [d](LONG user) {
        return user > 0 ? d->GetName(user, nullptr, static_cast<LONG*>(nullptr), nullptr, nullptr) : CString();
    };
    namespace t = cols::transfers;
    switch (column) {
        case t::Transfer:
        case t::FromHolding:
        case t::FromLease:
        case t::ToHolding:
        case t::ToLease:
            if (!isNull(cell)) {
                LONG* ids[] = {&s.transfer, &s.fromHolding, &s.fromLease, &s.toHolding, &s.toLease};
                *ids[column - t::Transfer] = cellLong(cell);
            }
            break;
        case t::Transferor:
            textCell(cell, nameOf(d->GetHolderOrLessee(&s.fromHolding, s.fromLease, holdingFirst)));
            break;
        case t::Transferee:
            textCell(cell, nameOf(d->GetHolderOrLessee(&s.toHolding, s.toLease, holdingFirst)));
            break;
        case t::Source:
            textCell(cell, s.toHolding > 0 ? d->GetWaterTypeUserSourceName(s.toHolding, 1) : CString());
            break;
        case t::Reason:
            s.rowDone = true;
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace

bool quillardbookReport::isLayoutReport(LONG id) {
    return id == reportid::MailingLabels || id == reportid::InventoryTransfers ||
           reportid::within(id, reportid::Certificates, reportid::CertificateComments) ||
           id == reportid::AccountStatus || id == reportid::HoldingCertificates || id == reportid::LeaseCertificates ||
           reportid::within(id, reportid::HoldingsUsageLabels, reportid::LeasesNoUsageLabels);
}

void quillardbookReport::layoutRunStart() { layoutState = std::make_shared<LayoutState>(); }

LONG quillardbookReport::layoutOutput(STR_BINDING* binding, LONG* row, LONG column) {
    if (!binding || !laidOut(*this, column)) return 0;
    if (!layoutState) layoutRunStart();
    State& s = *layoutState;
    STR_BINDING& cell = *binding;
    const LONG id = lReportID;
    if (reportid::isLabels(id)) {
        if (row) s.labelRow = *row;
        return quillard::labels::labelField(*this, s, cell, column);
    }
    switch (id) {
        case reportid::InventoryTransfers:
            return transferField(*this, s, cell, column);
        case reportid::CertificateComments:
            // A stored comment keeps each line break as one byte 0xFF.
            if (column == cols::certificatecomments::Comment && !isNull(cell)) {
                std::string text = cells::shown(cell);
                for (char& c : text)
                    if (c == '\xFF') c = ' ';
                cells::setTextCut(cell, text);
            }
            return 0;
        case reportid::AccountStatus:
            return quillard::statement::orderField(*this, s, cell, column);
        case reportid::HoldingCertificates:
        case reportid::LeaseCertificates:
            return certificateListField(*this, s, cell, column);
        default:
            return certificateField(*this, s, cell, row, column);
    }
}
