// The reports of the system, each named once: its title and date line (the
// writer's title pass prints them), the executors of the report book's pages
// that run it, those of them whose run reads its record, and how its rows
// come from the database. The pages decide by it which reports they serve,
// the writer takes its titles from it, and the tests and benches take their
// lists of reports from it.
#pragma once
#include <cstdint>

#include "quillard/reportids.h"

namespace quillard::reports {

// The line of dates under a report's title.
enum class DateLine : uint8_t { None, Year, Range, YearOrRange };

// The executors of the report book's pages, as flags.
enum Runner : uint8_t {
    kReportsCode = 1,   // the "Reports" page built in code: bookpageReportExecReport(id, record)
    kReportsFile = 2,   // the "Reports" page's report SQL file: bookpageReportExecReport(id)
    kUserReports = 4,   // the "User Reports" page
    kMeterReports = 8,  // the "Meter Reports" page
    kAssessments = 16,  // the "Assessments/Billing" page
};

// How a run's rows come: streamed (the writer takes each row as the database
// reads it, on the engine's streaming connection), or held whole by the
// driver until the statement ends.
enum class Rows : uint8_t { Streamed, Held };

struct Report {
    reportid::Id id;
    const char* title;  // "" for none
    DateLine date;
    uint8_t runners;  // Runner flags; 0: only inside another report's run or the export
    uint8_t record;   // the runners whose run reads its record: without one nothing runs
    Rows rows = Rows::Streamed;
};

namespace rid = quillard::reportid;
inline constexpr uint8_t kReportsPage = kReportsCode | kReportsFile;
inline constexpr uint8_t kNone = 0;

// Every report of the system.
inline constexpr Report kReports[] = {
    {rid::MasterUserList, "Master User List", DateLine::None, kReportsPage, kNone},
    {rid::MailingLabels, "", DateLine::None, kReportsPage, kNone},
    {rid::MasterUserInventory, "Master User Inventory List", DateLine::None, kReportsFile, kNone},
    {rid::SourceTypeInventory, "Water Source Type Inventory", DateLine::Year, kReportsCode, kReportsCode},
    {rid::SourceInventory, "Water Source Inventory", DateLine::Year, kReportsCode, kReportsCode},
    {rid::TypeInventory, "Water Type Inventory", DateLine::Year, kReportsCode, kReportsCode},
    {rid::SourceTypeShares, "Water Source & Type Shares", DateLine::Year, kReportsCode, kReportsCode},
    {rid::SourceShares, "Water Source Shares", DateLine::Year, kReportsCode, kReportsCode},
    {rid::TypeShares, "Water Type Shares", DateLine::Year, kReportsCode, kReportsCode},
    {rid::UserMeterReadings, "User Meter Readings", DateLine::Range, kUserReports, kUserReports},
    {rid::InventoryTransfers, "Inventory Transfers", DateLine::None, kUserReports, kUserReports},
    {rid::UserOrders, "User Orders", DateLine::Range, kReportsCode, kReportsCode},
    {rid::OrderBalances, "User Order Balances", DateLine::Year, kReportsCode, kReportsCode},
    {rid::LeasesSummary, "Leases Summary", DateLine::Year, kReportsCode, kNone},
    {rid::LeasesInventory, "Leases Inventory Summary", DateLine::Year, kReportsCode, kNone},
    {rid::UsersGates, "Master User's Gates List", DateLine::None, kReportsFile, kNone},
    {rid::UserOrdersItemized, "User Orders Itemized", DateLine::Year, kReportsCode, kReportsCode},
    {rid::InvalidLeaseInventory, "Invalid Lease Inventory", DateLine::None, kReportsFile, kNone},
    {rid::UsersCategory, "User's Water Category", DateLine::None, kReportsFile, kNone},
    {rid::UsersCategoryNone, "User's Category None", DateLine::None, kReportsFile, kNone},
    {rid::CompanyAssessments, "Company Assessments", DateLine::Year, kAssessments, kAssessments},
    {rid::UserAssessments, "Individual User Assessments", DateLine::Year, kAssessments, kAssessments},
    {rid::AssessmentBilling, "Individual Assessment Billing", DateLine::Year, kAssessments, kAssessments},
    {rid::VolumeDeliveries, "", DateLine::Range, kReportsCode, kReportsCode},
    {rid::ExtraInventories, "Extra Inventories", DateLine::None, kReportsFile, kNone},
    {rid::SourceTypePrimaryShares, "Water Source & Type Primary Shares", DateLine::Year, kReportsCode, kReportsCode},
    {rid::SourcePrimaryShares, "Water Source Primary Shares", DateLine::Year, kReportsCode, kReportsCode},
    {rid::TypePrimaryShares, "Water Type Primary Shares", DateLine::Year, kReportsCode, kReportsCode},
    {rid::OrderSchedules, "Order Schedules", DateLine::Range, kReportsCode, kReportsCode},
    {rid::ChronologicalSchedules, "Chronological Order Schedules", DateLine::Range, kReportsCode, kReportsCode},
    {rid::OrderBilling, "Individual UoM Order Billing", DateLine::Year, kAssessments, kAssessments},
    {rid::SourceTypeUserOrders, "Source/Type User Orders", DateLine::Range, kReportsCode, kReportsCode},
    {rid::SourceUserOrders, "Source User Orders", DateLine::Range, kReportsCode, kReportsCode},
    {rid::GateOrders, "Meter/Gate Orders", DateLine::Range, kReportsCode, kReportsCode},
    {rid::AssessmentBillingHistory, "Individual Assessment Billing History", DateLine::Year, kAssessments,
     kAssessments},
    // Inside 124's run, when its page asks for the order bills too.
    {rid::OrderBillingHistory, "\r\n\r\nIndividual Order Billing History", DateLine::Year, kNone, kNone},
    {rid::CurrentLeasesSummary, "Current Leases Summary", DateLine::Year, kReportsCode, kNone},
    {rid::MeterReadings, "Meter Readings", DateLine::None, kMeterReports, kMeterReports},
    {rid::MeterReadingsDated, "Meter Readings", DateLine::Range, kMeterReports, kMeterReports},
    {rid::MeterOrders, "Meter Orders", DateLine::Range, kMeterReports, kMeterReports},
    {rid::MeterOrdersDated, "Meter Orders", DateLine::Range, kMeterReports | kUserReports,
     kMeterReports | kUserReports},
    {rid::MeterUsers, "Meter Users", DateLine::None, kMeterReports, kMeterReports},
    {rid::MeterBalance, "Meter Balance", DateLine::None, kMeterReports, kMeterReports},
    {rid::MeterBalanceDated, "Meter Balance", DateLine::Range, kMeterReports, kMeterReports},
    {rid::InventoryThreshold, "Primary Shareholder Inventory Threshold @", DateLine::None, kReportsCode, kReportsCode},
    {rid::SourceTypeOrders, "Water Source Type Order", DateLine::YearOrRange, kReportsCode, kReportsCode},
    {rid::SourceOrders, "Water Source Order", DateLine::YearOrRange, kReportsCode, kReportsCode},
    {rid::TypeOrders, "Water Type Order", DateLine::YearOrRange, kReportsCode, kReportsCode},
    {rid::Certificates, "Water Certificates\n", DateLine::None, kReportsCode | kUserReports, kUserReports},
    {rid::CertificateInventory, "Water Certificate Inventory", DateLine::None, kReportsCode | kUserReports,
     kUserReports},
    {rid::CertificateOrders, "Water Certificate Order\n", DateLine::None, kReportsCode | kUserReports, kUserReports},
    {rid::CertificateHistory, "Water Certificate Inventory", DateLine::None, kUserReports, kUserReports},
    // Inside 138's run on the "User Reports" page.
    {rid::CertificateComments, "Water Certificate Comments\n", DateLine::None, kNone, kNone},
    {rid::AccountStatus, "Account Current Status", DateLine::Year, kUserReports, kUserReports},
    {rid::HoldingCertificates, "Certificates", DateLine::None, kUserReports, kUserReports},
    {rid::LeaseCertificates, "Certificates", DateLine::None, kUserReports, kUserReports},
    {rid::UsageProjection, "Usage Projection Estimates Per Day\nand Date Range of ", DateLine::Range, kReportsCode,
     kNone},
    {rid::HoldingsUsage, "Primary Non-Zero Usage\n", DateLine::None, kUserReports, kNone},
    {rid::HoldingsNoUsage, "Primary Zero Usage\n", DateLine::None, kUserReports, kNone},
    {rid::LeasesUsage, "Lease Non-Zero Usage\n", DateLine::None, kUserReports, kNone},
    {rid::LeasesNoUsage, "Lease Zero Usage\n", DateLine::None, kUserReports, kNone},
    {rid::HoldingsUsageLabels, "", DateLine::None, kUserReports, kNone},
    {rid::HoldingsNoUsageLabels, "", DateLine::None, kUserReports, kNone},
    {rid::LeasesUsageLabels, "", DateLine::None, kUserReports, kNone},
    {rid::LeasesNoUsageLabels, "", DateLine::None, kUserReports, kNone},
    // The remote order export's data lines, written into its file.
    {rid::RemoteExport, "", DateLine::None, kNone, kNone},
};

// A report's entry; null for an id that names none.
constexpr const Report* find(LONG report) {
    for (const Report& r : kReports)
        if (r.id == report) return &r;
    return nullptr;
}

// Whether the executor runs the report.
constexpr bool runs(LONG report, Runner runner) {
    const Report* r = find(report);
    return r && (r->runners & runner);
}

// Whether the executor's run of the report reads its record.
constexpr bool readsRecord(LONG report, Runner runner) {
    const Report* r = find(report);
    return r && (r->record & runner);
}

// Whether the report's rows stream (an id that names no report: no).
constexpr bool streams(LONG report) {
    const Report* r = find(report);
    return r && r->rows == Rows::Streamed;
}

}  // namespace quillard::reports
