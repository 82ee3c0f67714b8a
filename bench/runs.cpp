// The billing run (company assessments, individual assessments, water bills)
// or the season reset on a district, as the pages run them, with the pauses
// recorded instead of waited. Everything runs in one unit of work that is
// rolled back at the end, so the district stays as it was and the next run
// starts from the same rows. The district has no taxes of its own: the run
// first adds those of --setup-sql in the same unit.
//   bench_runs <database file or connect string> billing|reset
//   bench_runs <database file or connect string> write
// write: a desk's write in the caller's own home, committed: a row added to
// the schema's version table and taken away in one unit, so the file changes
// and its rows do not.
//   bench_runs --setup-sql | --billing-sql | --reset-sql
// The --...-sql forms print what bench/run-district pairs the runs with: the
// same table changes as set-based SQL for the sqlite3 shell.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bookpageassessmentctrctindruns.h"
#include "companyassessments.h"
#include "kdb/register.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "quillard/kestranecdatabase.h"

namespace {

// A tax spread over every source type and category pair that is held, and a
// company-wide one with a minimum.
const char kSetup[] =
    "insert into WaterTax (name, tax, ActionCD, updt_dt, taxMin) values "
    "('Canal', 250000, 'Add', '2026-01-07 09:00:00', 0), ('District', 100000, 'Add', '2026-01-07 09:00:00', 5);\n"
    "insert into WaterTaxEntity (watertaxID, watersourcetypeID, watersharecategoryID, taxPercent, updt_dt, ActionCD) "
    "select (select watertaxID from WaterTax where name = 'Canal'), st, cat, 100.0 / (select count(*) from "
    "(select distinct watersourcetypeID, watersharecategoryID from WaterTypeUser) p), '2026-01-07 09:00:00', 'Add' "
    "from (select distinct watersourcetypeID st, watersharecategoryID cat from WaterTypeUser) q;\n";

// Written for either database: no two-argument max, and rounding of a
// numeric (PostgreSQL rounds no double to places).
const char kBillingSql[] =
    "delete from WaterAssessment;\n"
    "insert into WaterAssessment (watertaxentityID, waterShares, perShare, updt_dt, bIsGlobal) "
    "select e.watertaxentityID, coalesce(s.shares, 0), case when s.shares > 0 then round(cast(t.tax * e.taxPercent "
    "/ 100.0 / s.shares as numeric), 2) else 0 end, '2026-01-07 09:00:00', 0 from WaterTaxEntity e join WaterTax t "
    "on t.watertaxID = e.watertaxID left join (select watersourcetypeID st, case when watersharecategoryID > 0 then "
    "watersharecategoryID else 0 end cat, sum(round(cast(waterShares as numeric), 2)) shares from WaterTypeUser h "
    "where waterShares > 0 and coalesce((select bValid from watercertificateinventory c where c.watertypeuserID = "
    "h.watertypeuserID order by watercertificateinventoryID limit 1), 1) = 1 group by 1, 2) s on s.st = "
    "e.watersourcetypeID and s.cat = e.watersharecategoryID;\n"
    "insert into WaterAssessment (watertaxentityID, waterShares, perShare, updt_dt, bIsGlobal) "
    "select t.watertaxID, s.shares, round(cast(t.tax / s.shares as numeric), 2), '2026-01-07 09:00:00', 1 from "
    "WaterTax t, (select sum(waterShares) shares from WaterTypeUser where waterShares > 0) s where not exists "
    "(select 1 from WaterTaxEntity e where e.watertaxID = t.watertaxID);\n"
    "delete from WaterBill;\ndelete from WaterAssessmentInd;\n"
    "insert into WaterAssessmentInd (userID, waterShares, waterAssessment, watertaxID, updt_dt) "
    "select userID, shares, case when amount > minimum then amount else minimum end, watertaxID, "
    "'2026-01-07 09:00:00' from (select h.userID, sum(h.waterShares) shares, sum(round(cast(h.waterShares * "
    "a.perShare as numeric), 2)) amount, coalesce(max(t.taxMin), 0) minimum, e.watertaxID from Users u join "
    "WaterTypeUser h on h.userID = u.userID join WaterTaxEntity e on e.watersourcetypeID = h.watersourcetypeID and "
    "e.watersharecategoryID = h.watersharecategoryID join WaterAssessment a on a.watertaxentityID = "
    "e.watertaxentityID and a.bIsGlobal = 0 join WaterTax t on t.watertaxID = e.watertaxID where coalesce((select "
    "bValid from watercertificateinventory c where c.watertypeuserID = h.watertypeuserID order by "
    "watercertificateinventoryID desc limit 1), 1) = 1 group by h.userID, e.watertaxID) x;\n"
    "insert into WaterAssessmentInd (userID, waterShares, waterAssessment, watertaxID, updt_dt) "
    "select s.userID, s.shares, case when round(cast(s.shares * a.perShare as numeric), 2) > coalesce(t.taxMin, 0) "
    "then round(cast(s.shares * a.perShare as numeric), 2) else coalesce(t.taxMin, 0) end, t.watertaxID, "
    "'2026-01-07 09:00:00' from (select h.userID, sum(h.waterShares) shares from Users u join WaterTypeUser h on "
    "h.userID = u.userID group by h.userID) s, WaterAssessment a join WaterTax t on t.watertaxID = "
    "a.watertaxentityID where a.bIsGlobal = 1;\n"
    "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, updt_dt, watertaxID, "
    "ActionCD, dateDue, paymentMethod, pastduePrcnt) select waterassessmentindID, waterAssessment, 0.0, "
    "'2026-01-07 09:00:00', watertaxID, 'Creat', '2036-12-31 23:59:59', '', 0.0 from WaterAssessmentInd order by "
    "waterassessmentindID;\n";

const char kResetSql[] =
    "delete from waterOrder;\ndelete from waterOrderHist;\ndelete from WaterInventoryTransfer;\n"
    "delete from WaterInventoryTransferHist;\ndelete from WaterMeterOrder;\n"
    "delete from WaterMeterReadings where watermeterreadID not in (select max(watermeterreadID) from "
    "WaterMeterReadings group by watergateID);\n"
    "update WaterMeterReadings set waterUoMvolume = 0, flags = 8, strt_dt = '2026-01-07 09:00:00', end_dt = "
    "'2026-01-07 09:00:00', updt_dt = '2026-01-07 09:00:00';\n"
    "delete from Volumes;\n"
    "update WaterLease set waterAcreFt = waterShares * shareAllocation, updt_dt = '2026-01-07 09:00:00', ActionCD = "
    "'SysRs' where bValid = 1;\n"
    "update WaterTypeUser set waterAcreFt = (waterShares - coalesce((select sum(l.waterShares) from WaterLease l "
    "where l.watertypeuserID = WaterTypeUser.watertypeuserID and l.bValid = 1 and l.waterShares > 0), 0)) * "
    "coalesce((select shareAllocation from WaterSourceType s where s.watersourcetypeID = "
    "WaterTypeUser.watersourcetypeID), 0), updt_dt = '2026-01-07 09:00:00', ActionCD = 'SysRs' where waterShares "
    "> 0;\n"
    "delete from waterTypeUserHist;\ndelete from Inventory;\ndelete from OrderBill;\ndelete from OrderBillHist;\n"
    "delete from waterSourceTypeHist;\ndelete from waterTypeHist;\ndelete from inventoryHist;\n"
    "delete from watertypeuseroriginal;\n"
    "delete from waterleaseHist where waterleaseID in (select waterleaseID from waterlease where strt_dt < "
    "'2026-01-07 00:00:00' and end_dt < '2026-01-07 00:00:00' and bValid = 0);\n"
    "delete from waterlease where strt_dt < '2026-01-07 00:00:00' and end_dt < '2026-01-07 00:00:00' and bValid = "
    "0;\n";

bool runEach(const std::string& connect, const char* sql) {
    const std::string text = sql;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(";\n", start);
        const std::string one = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 2;
        if (one.find_first_not_of(" \n") == std::string::npos) continue;
        try {
            plat::db::Lease lease = plat::db::Pool::checkout(connect);
            lease.connection().execute(one);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "setup failed: %s\n", e.what());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--setup-sql") == 0) return std::fputs(kSetup, stdout) < 0;
    if (argc == 2 && std::strcmp(argv[1], "--billing-sql") == 0) return std::fputs(kBillingSql, stdout) < 0;
    if (argc == 2 && std::strcmp(argv[1], "--reset-sql") == 0) return std::fputs(kResetSql, stdout) < 0;
    if (argc != 3 || (std::strcmp(argv[2], "billing") != 0 && std::strcmp(argv[2], "reset") != 0 &&
                      std::strcmp(argv[2], "write") != 0)) {
        std::fprintf(stderr, "usage: %s <database file or connect string> billing|reset|write\n", argv[0]);
        return 2;
    }
    plat::clock::settleZone();  // as kestrane40 starts
    kdb::registerSchema();
    const std::string given = argv[1];
    const std::string connect = given.find('=') != std::string::npos ? given : "Driver=SQLite3;Database=" + given + ";";
    if (std::strcmp(argv[2], "write") == 0) {
        try {
            plat::db::UnitOfWork unit(connect);
            plat::db::Statement(unit.connection()).executeOrThrow("insert into schema_version (version) values (0)");
            plat::db::Statement(unit.connection()).executeOrThrow("delete from schema_version where version = 0");
            if (unit.commit()) return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the write failed: %s\n", e.what());
        }
        return 1;
    }
    // A profile of its own, naming the district.
    const std::string home = std::filesystem::temp_directory_path() / ("bench-runs-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("XDG_STATE_HOME", home.c_str(), 1);
    WriteProfileString("brastow40", "ConnectStr", connect.c_str());
    plat::sleeps::setRecording(true);  // the pauses are the runs' own, not their cost
    if (auto* headless = dynamic_cast<plat::ui::HeadlessBackend*>(&plat::ui::backend()))
        headless->setBoxResponder([](const plat::ui::MessageBoxRequest&) { return IDYES; });
    int status = 0;
    {
        LONG result = 0;
        kestraneCDatabase d(nullptr, &result);
        if (result != 0 || !d.GetDatabase()) {
            std::fprintf(stderr, "connect failed\n");
            status = 1;
        } else {
            plat::db::UnitOfWork unit(*d.GetDatabase());
            if (!runEach(connect, kSetup)) status = 1;
            if (status == 0 && std::strcmp(argv[2], "billing") == 0) {
                if (tamsett::CompanyAssessmentsCreate(d) != 0 ||
                    tamsett::IndividualAssessmentsCreate(d, "0.0", {}) != 0 ||
                    tamsett::WaterBillsCreate(d, nullptr, nullptr) != 0)
                    status = 1;
            } else if (status == 0 && d.SystemReset(nullptr) != 0) {
                status = 1;
            }
            unit.rollback();
        }
    }
    std::filesystem::remove_all(home);
    if (status != 0) std::fprintf(stderr, "the run failed\n");
    return status;
}
