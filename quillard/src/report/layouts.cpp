// quillardbookReport: the column layouts of the reports, as data, and the
// narrow layout that shrinks a report wider than a line of the view.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

#include "brastow/bookmfcsql.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportcolumns.h"

namespace reportid = quillard::reportid;
namespace company = quillard::reportcolumns::company;
namespace userassessments = quillard::reportcolumns::userassessments;
namespace assessmentbilling = quillard::reportcolumns::assessmentbilling;
namespace orderbilling = quillard::reportcolumns::orderbilling;
namespace billinghistory = quillard::reportcolumns::billinghistory;
namespace meterreadings = quillard::reportcolumns::meterreadings;
namespace meterorders = quillard::reportcolumns::meterorders;
namespace meterbalance = quillard::reportcolumns::meterbalance;
namespace cols = quillard::reportcolumns;

namespace {

// One column of a layout table, written as the layouts are read:
//   w(10).n().d()   10 wide, not summed, short dates
//   hide()          hidden and not summed; hideSummed() hidden but summed
//   keep(20)        the field's width, down to 20 when the line is too wide
//   asIs()          the field's width and the title pass's sums, as if unlaid
//   .dollar()       "$" before its numbers, when the report shows dollar signs
//   .p(4)           4 decimal places; .blank() summed, its total left blank
struct Col : bookReportLayout {
    // Each modifier changes a copy and returns it, so calls chain in a table entry and leave the
    // column they start from unchanged: w(10).n().d() builds three values and keeps the last. Col
    // adds no data of its own, so storing it as a plain bookReportLayout in the arrays below loses
    // nothing.
    constexpr Col n() const {
        Col c = *this;
        c.summed = false;
        return c;
    }
    // The opposite of n(). A column with neither call leaves its summing unset, which is a third
    // state and not the same as false.
    constexpr Col s() const {
        Col c = *this;
        c.summed = true;
        return c;
    }
    constexpr Col d() const {
        Col c = *this;
        c.shortDates = true;
        return c;
    }
    // The method hides the base field of the same name, so the assignment has to name the base
    // class to reach the flag.
    constexpr Col dollar() const {
        Col c = *this;
        c.bookReportLayout::dollar = true;
        return c;
    }
    // Sets a decimal count for one column; the two schedule tables give 4 to their last column.
    constexpr Col p(LONG places) const {
        Col c = *this;
        c.decimals = places;
        return c;
    }
    constexpr Col blank() const {
        Col c = *this;
        c.blankTotal = true;
        return c;
    }
    // Sets how far the narrow layout may shrink a column that has a fixed width: w(2).min(1)
    // starts at 2 and can give up 1 character. The value is optional, so a narrowest width of 0
    // differs from none set.
    constexpr Col min(LONG narrowest) const {
        Col c = *this;
        c.narrowest = narrowest;
        return c;
    }
};
// Sets the width alone. Summing, dates, decimals and the narrowest width stay unset until a
// modifier sets them.
constexpr Col w(LONG width) {
    Col c;
    c.width = width;
    return c;
}
// The field still takes its place in the row and in the table; it is given no width. Dropping the
// entry instead would shift the layouts of the columns after it.
constexpr Col hide() { return w(0).n(); }
constexpr Col hideSummed() { return w(0).s(); }
constexpr Col asIs() { return Col{}; }
// Leaves the width unset and gives just the lower bound. keep(0) therefore differs from hide():
// the column starts with its field's width, but its bound lets it disappear entirely.
constexpr Col keep(LONG narrowest) {
    Col c;
    c.narrowest = narrowest;
    return c;
}

// ---- general layouts
const bookReportLayout k0[] = {w(15), w(15), w(2), w(30), w(20), w(3), w(5)};
// Entries are matched to the row's fields by position, so the order here must follow the order of
// the query's columns.
const bookReportLayout k2[] = {hide(), w(15), w(15), w(2), w(20), w(15), w(10), w(10)};
const bookReportLayout k4[] = {hide(), hide(), hide(), hide(), w(30), w(15), w(14), w(14), w(30)};
// The user variant has as many columns as k4 but spreads them differently: two columns of 28 come
// first and the numbers follow, where k4 ends with its second wide column.
const bookReportLayout k4User[] = {hide(), hide(), hide(), hide(), w(28).n(), w(28), w(12), w(14), w(14)};
const bookReportLayout k7[] = {hide(), hide(), hide(), hide(), w(30), w(15), w(14), w(30)};
const bookReportLayout k7User[] = {hide(), hide(), hide(), hide(), w(30), w(30), w(15), w(14)};
const bookReportLayout k54[] = {w(30).n(), hide(), w(20).n(), w(20), w(10).n().d(), hide(), w(20).n()};
const bookReportLayout k55[] = {w(10).n(), hide(), hide(), hide(),    hide(), w(15),
                                w(15),     w(9),   w(15),  w(10).d(), w(12),  w(12)};
const bookReportLayout k100[] = {hide(), hide(), hide(), hide(), hide(), w(30), w(30), w(14), w(14), w(9).n().d()};
const bookReportLayout k102[] = {hide(), hide(), hide(), w(10), w(10), w(1), w(25), w(20), w(15), w(12)};
const bookReportLayout k103[] = {w(8).n(), w(10).d(), w(10).d(), w(12), w(12), w(2), w(12), w(12), w(2), w(8), w(10)};
const bookReportLayout k104[] = {w(8).n(), w(10).d(), w(10).d(), w(12), w(12), w(2).min(1),
                                 w(8),     w(10),     w(8).n(),  w(10), w(5)};
const bookReportLayout k106[] = {w(15), w(15), w(3), hide(), hide(), hide(), w(30), w(12), hide(), w(10), w(10).d()};
const bookReportLayout k107[] = {w(15), w(15), w(2), w(10).d(), w(10).d(), w(10)};
const bookReportLayout k108[] = {w(25), w(15), w(15), w(15), w(10), w(2), w(9), w(9)};
const bookReportLayout k109[] = {w(15), w(15), w(2), w(20), w(15), w(9), w(9)};
// Column 5 is the one entry in these tables whose total is left blank while n() is not applied to
// it.
const bookReportLayout k110[] = {
    w(20),     w(10).dollar(),     hide(),        hide(), w(17), w(7).blank(), w(10).dollar(),
    w(10).n(), w(12).n().dollar(), w(10).dollar()};
const bookReportLayout k111[] = {hide(), w(20), w(15), w(1), w(30), w(10), w(10).dollar()};
const bookReportLayout k112[] = {hide(),         w(30).n(),     w(15),          w(10).n(),
                                 w(12).dollar(), w(10).n().d(), w(12).dollar(), w(12).dollar()};
const bookReportLayout k113[] = {hide(), hide(), w(10).n().d(), w(23), w(14), w(14), w(14), w(14), w(10)};
const bookReportLayout k114[] = {w(15), w(15), w(2), w(20), w(10), w(6), w(10).d(), w(10).d()};
// The two dates stand at positions 11 and 12, after the names and amounts; k119 has them at 7 and
// 8, directly after the hidden columns, and takes them out of the sums. Both tables have 14
// entries, so the count checks below would not notice if they were swapped.
const bookReportLayout k118[] = {hide(), hide(), hide(), hide(), hide(),    hide(),    hide(),
                                 w(15),  w(15),  w(14),  w(14),  w(10).d(), w(10).d(), w(14).p(4)};
const bookReportLayout k119[] = {hide(),        hide(),        hide(), hide(), hide(), hide(), hide(),
                                 w(10).n().d(), w(10).n().d(), w(15),  w(15),  w(14),  w(14),  w(14).p(4)};
// Column 4 asks for a narrowest width above its width; the narrow layout lowers it.
const bookReportLayout k120[] = {hide(), hide(),         hide(),        w(27).n(),      w(15).min(16).n(),
                                 w(10),  w(12).dollar(), w(10).n().d(), w(12).dollar(), w(12).dollar()};
// The last two columns take whatever width and summing they already have. The narrow table gives
// them a lower bound of 10, so there they can shrink.
const bookReportLayout k121[] = {hide(), hide(), hide(), hide(), hide(), w(25), w(25), asIs(), asIs()};
const bookReportLayout k124[] = {hide(), hide(), hide(), w(25), w(12).dollar(), hide().dollar(), w(15), w(10).n().d()};
const bookReportLayout k129[] = {w(10).n(), hide(),        hide(), hide(), w(15).n(),
                                 w(12),     w(10).n().d(), w(12),  w(18),  w(18)};
const bookReportLayout k131[] = {w(20).n(), w(15).n(), w(10).n(), w(30).n()};
const bookReportLayout k132[] = {w(15),        hide(),    hide(), w(5),  w(9).n().d(),
                                 w(9).n().d(), w(15).n(), w(15),  w(15), w(15)};
// Positions 5 and 6 are hidden but summed, so their totals are still built although the values
// take no room on the line. Writing hide() there would stop the summing.
const bookReportLayout k134[] = {keep(0).n(),  keep(0).n(), keep(0).n(), keep(0).n(), hide(), hideSummed(),
                                 hideSummed(), w(30).n(),   w(30).n(),   w(15),       w(15)};
const bookReportLayout k135[] = {hide(), hide(), hide(), hide(), hide(), w(30), w(14), w(14), w(30)};
const bookReportLayout k135User[] = {hide(), hide(), hide(), hide(), hide(), w(30), w(30), w(14), w(14)};
const bookReportLayout k138[] = {hide(), w(24).n(), w(25).n(), w(25).n(), w(15), w(12).n().d()};
const bookReportLayout k139[] = {hide(), w(25).n(), w(25).n(), w(25).n(), w(12), w(12)};
const bookReportLayout k140[] = {hide(), hide(), w(21).n(), w(25).n(), w(23).n(), w(12), w(9).n().d(), w(9).n().d()};
const bookReportLayout k141[] = {hide(), hide(), w(25).n(), w(25).n(), w(25).n(), w(12), w(10).d()};
const bookReportLayout k142[] = {w(25).n(), w(80).n()};
// Hidden columns lie between the shown ones here, at positions 2, 4, 6 to 8, 13 and 14, so count
// from the start of the table when changing an entry.
const bookReportLayout k144[] = {w(10).d(), w(10).d(), hide(), w(10), hide(),    w(14).n(), hide(), hide(),
                                 hide(),    w(9).n(),  w(20),  w(10), w(10).n(), hide(),    hide()};
const bookReportLayout k145[] = {keep(0).n(), hide(), hide(), w(30), w(30), w(20)};
const bookReportLayout k146[] = {keep(0).n(), hide(), hide(), w(30), w(12).n(), w(30), w(20)};
const bookReportLayout k147[] = {hide(), hide(), hide(), w(42).n(), w(14), w(14).n(), w(14).n(), w(14).n()};
const bookReportLayout k148[] = {keep(0).n(), keep(0).n(), keep(0).n(), w(30).n(), w(30).n(), w(12).n(), w(12)};
const bookReportLayout k150[] = {keep(0).n(), keep(0).n(), keep(0).n(), w(30).n(),
                                 w(12).n(),   w(30).n(),   w(12).n(),   w(12)};
const bookReportLayout k152[] = {keep(0).n(), keep(20), keep(20), keep(2), keep(30), keep(20), keep(3), keep(5)};

// ---- narrow layouts: where they differ from the general ones
const bookReportLayout k4UserNarrow[] = {hide(), hide(), hide(), hide(), w(28).s(), w(28), w(12), w(14), w(14)};
// Columns 1 to 4 are keep(0) where k55 has hide(), so they carry a lower bound of 0 instead of a
// fixed width of 0.
const bookReportLayout k55Narrow[] = {w(10).n(), keep(0), keep(0), keep(0),   keep(0), w(15),
                                      w(15),     w(9),    w(15),   w(10).d(), w(12),   w(12)};
const bookReportLayout k102Narrow[] = {hide(), hide(), hide(), w(10), w(10), w(1), w(25), w(20), w(15), w(15)};
// This report has no general table, so its columns are first set one by one in
// reportSupplyTitleGeneral, and this table comes in when the line must be narrowed.
const bookReportLayout k105Narrow[] = {keep(20), keep(15), keep(1), keep(20)};
// A narrow table replaces the general one whole and is not merged with it, so the flags of k112,
// such as the dollar signs and the date, are repeated here. The change is keep() for w() on the
// columns that may shrink.
const bookReportLayout k112Narrow[] = {
    hide(), w(30).n(), keep(15), keep(10).n(), keep(12).dollar(), w(10).n().d(), keep(12).dollar(), keep(12).dollar()};
const bookReportLayout k113Narrow[] = {hide(),   hide(),   keep(10).n().d(), w(23), w(14),
                                       keep(14), keep(14), keep(14),         w(10)};
const bookReportLayout k121Narrow[] = {hide(), hide(), hide(), hide(), hide(), w(25), w(25), keep(10), keep(10)};
// Used without a general table, like k105Narrow. The last column has a bound of 0, so it can give
// up its whole width.
const bookReportLayout k123Narrow[] = {hide(), hide(), hide(), hide(), hide(),     hide(),
                                       w(25),  w(25),  w(12),  w(12),  keep(0).n()};
const bookReportLayout k145Narrow[] = {hide(), hide(), hide(), w(30), w(30), w(20)};

// The reports whose blocks name their columns lay out every one of them.
static_assert(std::size(k110) == company::Count);
// A column added to the enumeration without an entry in the table stops the build here, instead of
// moving later widths onto the wrong fields at run time. The check covers the count and not the
// order, so two swapped entries still pass.
static_assert(std::size(k111) == userassessments::Count);
static_assert(std::size(k112) == assessmentbilling::Count && std::size(k112Narrow) == assessmentbilling::Count);
static_assert(std::size(k120) == orderbilling::Count);
static_assert(std::size(k124) == billinghistory::Count);
static_assert(std::size(k54) == meterreadings::Count);
static_assert(std::size(k129) == meterorders::Count);
static_assert(std::size(k132) == meterbalance::Count);
static_assert(std::size(k2) == cols::userinventory::Count);
// The general, user and narrow user tables are checked separately because the user variant has its
// own column list.
static_assert(std::size(k4) == cols::inventory::Count && std::size(k4User) == cols::inventoryasuser::Count &&
              std::size(k4UserNarrow) == cols::inventoryasuser::Count);
static_assert(std::size(k7) == cols::shares::Count && std::size(k7User) == cols::sharesasuser::Count);
static_assert(std::size(k100) == cols::userorders::Count);
static_assert(std::size(k106) == cols::itemized::Count);
static_assert(std::size(k121) == cols::sourceorders::Count && std::size(k121Narrow) == cols::sourceorders::Count);
static_assert(std::size(k123Narrow) == cols::gateorders::Count);
static_assert(std::size(k135) == cols::holderorders::Count && std::size(k135User) == cols::holderordersasuser::Count);
static_assert(std::size(k102) == cols::orderbalances::Count && std::size(k102Narrow) == cols::orderbalances::Count);
static_assert(std::size(k104) == cols::leasesinventory::Count);
static_assert(std::size(k105Narrow) == cols::usersgates::Count);
static_assert(std::size(k108) == cols::userscategory::Count);
static_assert(std::size(k113) == cols::volumes::Count && std::size(k113Narrow) == cols::volumes::Count);
static_assert(std::size(k114) == cols::extrainventories::Count);
static_assert(std::size(k118) == cols::schedules::Count && std::size(k119) == cols::chronologicalschedules::Count);
static_assert(std::size(k134) == cols::threshold::Count);
static_assert(std::size(k147) == cols::projection::Count);
static_assert(std::size(k148) == cols::holdingsusage::Count && std::size(k150) == cols::leasesusage::Count);
static_assert(std::size(k138) == cols::certificates::Count && std::size(k139) == cols::certificateinventory::Count &&
              std::size(k140) == cols::certificateorders::Count && std::size(k141) == cols::certificatehistory::Count &&
              std::size(k142) == cols::certificatecomments::Count);
static_assert(std::size(k145) == cols::holdingcertificates::Count &&
              std::size(k145Narrow) == cols::holdingcertificates::Count &&
              std::size(k146) == cols::leasecertificates::Count);
static_assert(std::size(k55) == cols::transfers::Count && std::size(k55Narrow) == cols::transfers::Count);
static_assert(std::size(k144) == cols::accountstatus::Count);
// Eight entries, one for each label field, the same count that sizes the label fields' room.
static_assert(std::size(k152) == cols::labels::Count);

// One row joins a set of report ids to its tables. The spans own nothing and point at the arrays
// above, which last for the whole run. An empty span means the report has no such table, and
// applyLayout then falls back or leaves the columns alone.
struct Layout {
    std::initializer_list<LONG> ids;
    std::span<const bookReportLayout> general;
    std::span<const bookReportLayout> narrow;  // empty: the general one
    std::span<const bookReportLayout> asUser;  // the "As User" variant, when the report has one
    std::span<const bookReportLayout> asUserNarrow;
};

// The order within a row is ids, general, narrow, user, user narrow. Keep the empty braces as
// placeholders: leaving one out would move a later table into the wrong role, and it would still
// compile since the spans have the same type. List an id in one row only, because the search stops
// at the first match.
const Layout kLayouts[] = {
    {{reportid::MasterUserList}, k0, {}, {}, {}},
    {{reportid::MasterUserInventory}, k2, {}, {}, {}},
    {{reportid::SourceTypeInventory, reportid::SourceInventory, reportid::TypeInventory}, k4, {}, k4User, k4UserNarrow},
    {{reportid::SourceTypeShares, reportid::SourceShares, reportid::TypeShares, reportid::SourceTypePrimaryShares,
      reportid::SourcePrimaryShares, reportid::TypePrimaryShares},
     k7,
     {},
     k7User,
     {}},
    {{reportid::UserMeterReadings, reportid::MeterReadings, reportid::MeterReadingsDated}, k54, {}, {}, {}},
    {{reportid::InventoryTransfers}, k55, k55Narrow, {}, {}},
    {{reportid::UserOrders}, k100, {}, {}, {}},
    {{reportid::OrderBalances}, k102, k102Narrow, {}, {}},
    {{reportid::LeasesSummary, reportid::CurrentLeasesSummary}, k103, {}, {}, {}},
    {{reportid::LeasesInventory}, k104, {}, {}, {}},
    {{reportid::UsersGates}, {}, k105Narrow, {}, {}},
    {{reportid::UserOrdersItemized}, k106, {}, {}, {}},
    {{reportid::InvalidLeaseInventory}, k107, {}, {}, {}},
    {{reportid::UsersCategory}, k108, {}, {}, {}},
    {{reportid::UsersCategoryNone}, k109, {}, {}, {}},
    {{reportid::CompanyAssessments}, k110, {}, {}, {}},
    {{reportid::UserAssessments}, k111, {}, {}, {}},
    {{reportid::AssessmentBilling}, k112, k112Narrow, {}, {}},
    {{reportid::VolumeDeliveries}, k113, k113Narrow, {}, {}},
    {{reportid::ExtraInventories}, k114, {}, {}, {}},
    {{reportid::OrderSchedules}, k118, {}, {}, {}},
    {{reportid::ChronologicalSchedules}, k119, {}, {}, {}},
    {{reportid::OrderBilling}, k120, {}, {}, {}},
    {{reportid::SourceTypeUserOrders, reportid::SourceUserOrders}, k121, k121Narrow, {}, {}},
    {{reportid::GateOrders}, {}, k123Narrow, {}, {}},
    {{reportid::AssessmentBillingHistory, reportid::OrderBillingHistory}, k124, {}, {}, {}},
    {{reportid::MeterOrders, reportid::MeterOrdersDated}, k129, {}, {}, {}},
    {{reportid::MeterUsers}, k131, {}, {}, {}},
    {{reportid::MeterBalance, reportid::MeterBalanceDated}, k132, {}, {}, {}},
    {{reportid::InventoryThreshold}, k134, {}, {}, {}},
    {{reportid::SourceTypeOrders, reportid::SourceOrders, reportid::TypeOrders}, k135, {}, k135User, {}},
    {{reportid::Certificates}, k138, {}, {}, {}},
    {{reportid::CertificateInventory}, k139, {}, {}, {}},
    {{reportid::CertificateOrders}, k140, {}, {}, {}},
    {{reportid::CertificateHistory}, k141, {}, {}, {}},
    {{reportid::CertificateComments}, k142, {}, {}, {}},
    {{reportid::AccountStatus}, k144, {}, {}, {}},
    {{reportid::HoldingCertificates}, k145, k145Narrow, {}, {}},
    {{reportid::LeaseCertificates}, k146, {}, {}, {}},
    {{reportid::UsageProjection}, k147, {}, {}, {}},
    {{reportid::HoldingsUsage, reportid::HoldingsNoUsage}, k148, {}, {}, {}},
    {{reportid::LeasesUsage, reportid::LeasesNoUsage}, k150, {}, {}, {}},
    {{reportid::HoldingsUsageLabels, reportid::HoldingsNoUsageLabels, reportid::LeasesUsageLabels,
      reportid::LeasesNoUsageLabels},
     k152,
     {},
     {},
     {}},
};

// Scans the rows in order and returns a pointer into the constant table, so the caller must not
// free it. An id without a layout gives null, which the callers test before they use the result.
const Layout* findLayout(LONG id) {
    for (const Layout& l : kLayouts)
        if (std::find(l.ids.begin(), l.ids.end(), id) != l.ids.end()) return &l;
    return nullptr;
}

// The cut a column gives up of the excess: its share, at least 1 character.
LONG cutOf(LONG excess, double share) {
    // With an excess of 10 and a share of 0.25 this is 2.5, which rounds to 3. With an excess of 3
    // and a share of 0.1 it is 0.3, which plain rounding would turn into 0; the raise to 1 keeps a
    // small share narrowing. A share of 0 still gives 0.
    const double value = excess * share;
    if (value > 0.0 && value < 1.0) return 1;
    return static_cast<LONG>(value + 0.5);
}

}  // namespace

// The numbers are counts of columns, not character widths, in the order general, narrow, user,
// user narrow. A missing table counts 0 and an unknown id gives four zeros: inventory transfers
// give 12, 12, 0, 0 and users' gates 0, 4, 0, 0.
std::array<size_t, 4> quillardbookReport::reportLayoutWidths(LONG id) {
    const Layout* layout = findLayout(id);
    if (!layout) return {};
    return {layout->general.size(), layout->narrow.size(), layout->asUser.size(), layout->asUserNarrow.size()};
}

BOOL quillardbookReport::reportDollarSigns() {
    // The dollar-sign flags live in the records of the assessment and billing
    // reports, which come with their pages; without one no "$" is shown.
    return FALSE;
}

// The table of the report: general or narrow, "As User" when its record asks.
void quillardbookReport::applyLayout(LONG id, ULONG columns, bool narrow) {
    const Layout* layout = findLayout(id);
    if (!layout) return;
    // The order of these tests matters. The record is cast to the selection type only after the id
    // shows it is a selection report and the pointer is known to be set; other reports keep other
    // records there. A report without a user table stays with the general one even when the flag
    // is set.
    const bool asUser = reportid::isSelection(id) && pReportParm &&
                        static_cast<const _ReportIDWaterSourceType*>(pReportParm)->asUser != 0 &&
                        !layout->asUser.empty();
    std::span<const bookReportLayout> table = asUser ? layout->asUser : layout->general;
    if (narrow) {
        // The narrow table is taken from the same variant. When that variant has none, the table
        // chosen above stays: a user shares report goes on with k7User and does not drop back to
        // k7.
        const auto& narrowTable = asUser ? layout->asUserNarrow : layout->narrow;
        if (!narrowTable.empty()) table = narrowTable;
    }
    // Reached on the general pass of a report that has just a narrow table; the columns are then
    // left as they were.
    if (table.empty()) return;
    // Keeps the count within the fixed column array, however many columns the query returns.
    const LONG count = static_cast<LONG>(std::min<ULONG>(columns, BOOKREPORT_COLUMNS));
    // The layout has to be applied before the loop below, which compares each requested bound with
    // the width the column has now.
    reportLayOut(table, count, reportDollarSigns());
    // An entry may ask for a narrowest width above its width; it stands
    // until the narrow layout lowers it.
    for (LONG c = 0; c < count && c < static_cast<LONG>(table.size()); ++c)
        if (table[static_cast<size_t>(c)].narrowest &&
            *table[static_cast<size_t>(c)].narrowest > reportColumns[c].lWidth)
            reportColumns[c].lFirstWidth = *table[static_cast<size_t>(c)].narrowest;
}

// Reports without a general table, either unknown or with a narrow table alone, have their columns
// set one at a time by reportSupplyTitleGeneralCol. The others get the whole table at once. The
// result is 0 either way.
LONG quillardbookReport::reportSupplyTitleGeneral(_ReportTitle& t, ULONG columns) {
    const Layout* layout = findLayout(t.reportID);
    if (!layout || layout->general.empty()) {
        for (ULONG c = 0; c < columns; ++c) reportSupplyTitleGeneralCol(t, columns, static_cast<LONG>(c));
        return 0;
    }
    applyLayout(t.reportID, columns, false);
    return 0;
}

// Takes the excess, the number of characters by which the line is too wide, out of the columns
// that may shrink. Nothing is touched when the title does not ask for it. The result is that of
// the last column's call in the last pass, or 0 when there are no columns.
LONG quillardbookReport::reportSupplyTitleAdjust(_ReportTitle& t, ULONG columns, LONG excess) {
    if (!t.adjust) return 0;
    const LONG count = static_cast<LONG>(std::min<ULONG>(columns, BOOKREPORT_COLUMNS));
    LONG result = 0;
    // Passes go on while the last one narrowed a column; the excess carries
    // over from column to column and from pass to pass.
    for (bool narrowed = true; narrowed;) {
        // Cleared at the start of each pass, so one without a cut ends the loop. A cut is at least
        // 1 and comes off the excess, and no cut is made once the excess is 0 or less, so the
        // passes cannot go on forever.
        narrowed = false;
        applyLayout(t.reportID, columns, true);
        for (LONG c = 0; c < static_cast<LONG>(columns); ++c) {
            // Called for every column of the query, also those beyond the fixed array; the next
            // line then skips these before reportColumns is indexed.
            result = reportSupplyTitleAdjustCol(t, columns, excess, c);
            if (c >= count) continue;
            _bookReportColumn& col = reportColumns[c];
            // Lowers a bound that applyLayout left above the width. In k120, column 4 asks for 16
            // with a width of 15: its bound becomes 15, which leaves it nothing to give up.
            if (col.lFirstWidth > col.lWidth) col.lFirstWidth = col.lWidth;
            if (excess > 0) {
                // A column that may vanish offers its whole width at once, and others offer their
                // share of what is still left. With an excess of 10, a share of 0.25 gives 3, and
                // a next column with a share of 0.5 then works from 7 and gives 4, leaving 3 for
                // the columns after it.
                const LONG cut = col.lFirstWidth == 0 ? col.lWidth : cutOf(excess, col.dShare);
                // A cut is taken whole or not at all: a column of 22 with a bound of 20 refuses a
                // cut of 3 rather than giving 2. Columns that do not wrap are never cut here, as
                // their text could not go on in a further line.
                if (cut > 0 && col.lWidth - col.lFirstWidth >= cut && col.bWrap) {
                    col.lWidth -= cut;
                    // May go below 0 when a vanishing column is wider than the excess, such as 4
                    // less 10; the test above then stops further cuts.
                    excess -= cut;
                    narrowed = true;
                }
            }
            // Runs whether or not a cut was made, so a column with a bound of 0 ends hidden even
            // when the excess was already used up or the column does not wrap.
            if (col.lFirstWidth == 0) col.lWidth = 0;
        }
    }
    return result;
}
