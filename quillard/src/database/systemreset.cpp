// The season reset: at the start of a water year the season's orders,
// transfers, deliveries, meter links, extra inventories and order bills go,
// every meter restarts from its last reading, every holding and valid lease
// gets its full inventory again, expired invalid leases go and, when asked,
// the individual assessments and the water bills go too.
//
// After three questions the whole run is one unit of work: it commits whole
// or, at the first statement that fails, rolls back whole. The failure shows
// its step's box and is logged as one error, so the caller learns of it
// through the book's error count. The progress may stop the run at any row it
// hears of: it rolls back whole then too, without a box or an error.
#include <optional>
#include <unordered_map>
#include <vector>

#include "billing.h"
#include "brastow/book.h"
#include "platform/dbconnection.h"
#include "platform/winapi.h"
#include "quillard/kestranelistwaterlease.h"
#include "quillard/kestranelistwatertypeuser.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/rounding.h"
#include "quillard/rowmarkers.h"
#include "quillard/systemreset.h"
#include "transfers.h"

using namespace quillard::detail;
using quillard::transfers::number;
using quillard::transfers::write;

namespace {

constexpr LONG kSystemResetFlag = 0x8;

const char kFirstQuestion[] =
    "System Reset...\n\n"
    "You are requesting to delete all Orders\n"
    "and reset all User's water inventory \n"
    "to 100% Inventory. \n\n"
    "All Delivery Volumes will be Deleted.\n\n"
    "All Extra-Inventories will be Deleted.\n\n"
    "You are also requesting to reset all Leases\n"
    "to 100% Inventory. \n\n"
    "Suggest you backup the database 1st. ( There is no going back )\n"
    "Are you sure you want to ReInitialize the system ?\n"
    "( this procedures takes time, be patient )\n\n";

const char kAssessmentsQuestion[] =
    "Do you also request Assessments and Billing be Initialized ?\n\n"
    "Initializing Assessments and Billing results in all\n"
    "billing records reset with the original\n"
    "Individual Assessment amounts.\n\n"
    "Do you want to Proceed ?\n\n"
    "( you have another chance to cancel System Reset soon )\n";

const char kWarningCaption[] = "Resetting Inventory Warning";

CString lastQuestion(bool assessments) {
    CString text =
        "LAST CHANCE TO STOP SYSTEM RESET\n\n"
        "System Reset...\n\n"
        "You are requesting to delete all Orders\n"
        "and reset all User's water inventory \n"
        "to 100% Inventory. \n\n"
        "You are also requesting to reset all Leases\n"
        "to 100% Inventory. \n\n";
    if (assessments)
        text +=
            "You are also requesting to reset Assessments and Billing\n"
            "to 100% Assessment Balances. \n"
            "\n";
    return text +
           "Suggest you backup the database 1st. ( There is no going back )\n"
           "Are you sure you want to ReInitialize the system ?\n"
           "( this procedures takes time, be patient )\n\n";
}

// The box and log line of a step that failed.
struct Failure {
    const char* text;
    const char* caption;
};
const Failure kOrders{"An Error occured Deleting Orders.\n\nPlease contact Orvanet Inc.\n",
                      "Could not delete all Orders"};
const Failure kLeases{"An Error occured Resetting Leases.\n\nPlease contact Orvanet Inc.\n", "Could not Reset Leases"};
const Failure kInventory{"An Error occured Resetting Inventory.\n\nPlease contact Orvanet Inc.\n",
                         "Could not reset Inventory"};
const Failure kAssessments{"An Error occured Resetting Assessments.\n\nPlease contact Orvanet Inc.\n",
                           "Could not reset Assessments"};
const Failure kOrderBilling{"An Error occured Deleting Order Billing Records.\n\nPlease contact Orvanet Inc.\n",
                            "Could not delete all Order Billing"};

// Whether the reset goes on past `done` of `total` rows of the kind `noun`
// (false: it was cancelled).
bool goesOn(const kestraneCDatabase& d, const char* noun, LONG done, LONG total) {
    return !d.m_pResetProgress || (*d.m_pResetProgress)(noun, done, total);
}

// Each statement in turn until one fails: 0, or E_FAIL.
LONG statements(kestraneCDatabase& d, std::initializer_list<const char*> sqls) {
    for (const char* sql : sqls)
        if (write(d, sql) != S_OK) return E_FAIL;
    return 0;
}

// The record set's rows that are still there, each given to `visit`, which
// answers 0 or a failure code; the first failure is the result, the walk
// goes on. E_FAIL when the select did not run. The reset's progress hears of
// each row as `noun`; E_ABORT at once when it stops the reset.
template <class Set, class Visit>
LONG eachRowWritten(kestraneCDatabase& d, const char* sql, const char* noun, Visit visit) {
    Set set(d.m_pDatabase);
    if (!openSnapshot(set, sql)) return E_FAIL;
    LONG status = 0;
    const LONG total = set.GetRecordCount();
    LONG done = 0;
    try {
        for (; set.GetRecordCount() > 0 && !set.IsEOF(); set.MoveNext()) {
            if (!goesOn(d, noun, ++done, total)) {
                status = E_ABORT;
                break;
            }
            if (set.IsDeleted()) continue;
            const LONG r = visit(set);
            if (status == 0) status = r;
        }
    } catch (const CException& e) {
        plat::diag::log("reset: %s failed: %s", sql, e.what());
        status = E_UNEXPECTED;
    }
    set.Close();
    return status;
}

// Edits the current row: `change` sets the members. E_UNEXPECTED when the
// write failed.
template <class Set, class Change>
LONG rewrite(Set& set, Change change) {
    return quillard::billing::editCurrent(set, change) == 0 ? 0 : E_UNEXPECTED;
}

// Today at midnight as the lease statements compare it.
CString today() { return cdate(CTime::GetCurrentTime(), "%m/%d/%Y 00:00:00"); }

}  // namespace

namespace {

// The run after the questions, as one unit of work: the failure table's row
// of the step that failed (everything rolled back), or null.
const Failure* runSteps(kestraneCDatabase& d, HWND owner, bool assessments) {
    const Failure* failed = nullptr;
    try {
        plat::db::UnitOfWork unit(*d.m_pDatabase);
        // A step fails by its result or by any statement of it that failed.
        const auto step = [&](const Failure& row, auto work) {
            if (failed) return;
            if (work() != 0 || unit.failed()) failed = &row;
        };
        step(kOrders, [&] {
            return statements(d, {"delete from waterOrder", "delete from waterOrderHist",
                                  "delete from WaterInventoryTransfer", "delete from WaterInventoryTransferHist"});
        });
        step(kOrders, [&] { return d.SystemResetMeters(owner); });
        step(kOrders, [&] { return statements(d, {"delete from Volumes"}); });
        step(kLeases, [&] {
            d.SystemResetInventoryInactive();
            return d.SystemResetInventoryLeases(owner);
        });
        step(kInventory, [&] { return d.SystemResetInventory(owner); });
        if (assessments)
            step(kAssessments, [&] {
                const LONG r = d.SystemResetAssessments(owner, 0);
                return r != 0 ? r
                              : statements(d, {("delete from WaterBill where watertaxID = " +
                                                quillard::markerText(quillard::kPastDueRow))
                                                   .GetString()});
            });
        step(kInventory, [&] { return statements(d, {"delete from Inventory"}); });
        step(kOrderBilling, [&] { return d.SystemResetOrderBilling(owner); });
        step(kInventory, [&] {
            return statements(d, {"delete from waterSourceTypeHist", "delete from waterTypeHist",
                                  "delete from inventoryHist", "delete from watertypeuseroriginal"});
        });
        step(kLeases, [&] { return d.SystemResetLeases(owner); });
        if (failed)
            unit.rollback();
        else if (!unit.commit())
            failed = &kOrders;
    } catch (const CException& e) {
        plat::diag::log("reset: the season reset failed: %s", e.what());
        if (!failed) failed = &kOrders;
    }
    return failed;
}

}  // namespace

LONG kestraneCDatabase::SystemReset(HWND owner, const ResetProgress& progress) {
    bool assessments = false;
    if (!quillard::reset::ask(owner, &assessments)) return E_FAIL;
    return quillard::reset::run(*this, owner, assessments, progress);
}

bool quillard::reset::ask(HWND owner, bool* assessments) {
    if (MessageBox(owner, kFirstQuestion, kWarningCaption, MB_YESNO) != IDYES) return false;
    *assessments = MessageBox(owner, kAssessmentsQuestion, "Initialize Assessments and Billing ?", MB_YESNO) == IDYES;
    return MessageBox(owner, lastQuestion(*assessments), kWarningCaption, MB_YESNO) == IDYES;
}

CString quillard::reset::completedText(bool assessments) {
    CString text =
        "System Reset is complete.\n\n"
        "Deleted:\n"
        "- every Order, Inventory Transfer and Extra-Inventory,\n"
        "  and their history,\n"
        "- every Delivery Volume,\n"
        "- every meter reading but each meter's last, the\n"
        "  readings' history and their links to Orders,\n"
        "- every Order Billing record and its history,\n"
        "- every expired Lease that is not valid, and its\n"
        "  history (a Lease that a certificate names is kept),\n"
        "- the history of the Users' water inventory, of the\n"
        "  Water Types and of the Source Types, and the share\n"
        "  allocations the holdings were made with.\n\n"
        "Every meter restarts from its last reading, and every\n"
        "User's water inventory and every valid Lease was reset\n"
        "to 100% Inventory.\n";
    if (assessments)
        text += "\nThe Individual Assessments and all Billing records\nwere deleted, with their history.\n";
    return text;
}

LONG quillard::reset::run(kestraneCDatabase& d, HWND owner, bool assessments,
                          const kestraneCDatabase::ResetProgress& progress, Failure* failure) {
    auto* book = d.m_pBook;
    if (book) book->bookLogStart("PROCESS RESET SYSTEM RESET");
    const ::Failure* failed = &kOrders;
    bool cancelled = false;
    if (d.m_pDatabase) {
        // The progress is heard for this run only; once it says stop, the
        // run's steps stop and everything rolls back.
        struct Hearing {
            kestraneCDatabase& d;
            ~Hearing() { d.m_pResetProgress = nullptr; }
        } hearing{d};
        const kestraneCDatabase::ResetProgress heard = [&](const char* noun, LONG done, LONG total) {
            if (!cancelled && progress && !progress(noun, done, total)) cancelled = true;
            return !cancelled;
        };
        d.m_pResetProgress = &heard;
        failed = runSteps(d, owner, assessments);
        // A statement the run's Cancel ended failed its step: cancelled, not failed.
        cancelled = cancelled || (failed && !plat::db::runBeat());
    }
    if (cancelled) {
        if (book) book->bookLog(kestraneCDatabase::kResetCancelled, sizeof kestraneCDatabase::kResetCancelled - 1);
        if (book) book->bookLogEnd("END - PROCESS SYSTEM RESET");
        return E_ABORT;
    }
    if (failed) {
        if (failure)
            *failure = {failed->text, failed->caption};
        else
            MessageBox(owner, failed->text, failed->caption, MB_OK);
        if (book) {
            const CString text(failed->text);
            book->bookLogErr(text.GetString(), text.GetLength());
        }
    }
    if (book) book->bookLogEnd("END - PROCESS SYSTEM RESET");
    return failed ? E_FAIL : 0;
}

LONG kestraneCDatabase::SystemResetMeters(HWND owner) {
    return plat::db::inUnit(m_pDatabase, "resetting the meters", [&]() -> LONG {
        if (write(*this, "delete from WaterMeterOrder") != S_OK) return E_FAIL;
        return SystemResetMeterReadings(owner);
    });
}

// Per gate the last reading stays as the start of the new season: volume 0,
// the system-reset flag and the reset's time; every other reading goes.
LONG kestraneCDatabase::SystemResetMeterReadings(HWND) {
    return plat::db::inUnit(m_pDatabase, "resetting the meter readings", [&]() -> LONG {
        const CTime now = CTime::GetCurrentTime();
        // The reading each gate keeps, as its last-reading lookup finds it,
        // for every gate at once.
        std::unordered_map<LONG, LONG> lastOfGate;
        if (!eachCells(*this,
                       "select watergateID, watermeterreadID from (select watergateID, watermeterreadID, row_number() "
                       "over (partition by watergateID order by end_dt DESC, strt_dt DESC, updt_dt, watermeterreadID) "
                       "as n from WaterMeterReadings where watergateID > 0) t where n = 1",
                       [&](const Cells& row) { lastOfGate[longOf(row, 0)] = longOf(row, 1); }))
            return E_FAIL;
        // Each reading's key and gate, walked gate by gate.
        struct Reading {
            LONG id, gate;
        };
        std::vector<Reading> readings;
        if (!eachCells(*this,
                       "select watermeterreadID, watergateID from WaterMeterReadings order by watergateID, strt_dt, "
                       "end_dt",
                       [&](const Cells& row) {
                           readings.push_back({longOf(row, 0), longOf(row, 1)});
                       }))
            return E_FAIL;
        LONG gate = -1, kept = -1;
        // The readings that go, deleted a few hundred a statement.
        constexpr size_t kDeletedAtOnce = 500;
        std::vector<LONG> gone;
        bool deleted = true;
        const auto deleteGone = [&] {
            if (gone.empty()) return;
            CString sql = "delete from WaterMeterReadings where watermeterreadID in (";
            for (size_t i = 0; i < gone.size(); ++i) sql += (i ? ", " : "") + number(gone[i]);
            if (write(*this, sql + ")") != S_OK) deleted = false;
            gone.clear();
        };
        const std::string restarted = plat::db::storedDateTime(now);
        LONG status = 0, done = 0;
        for (const Reading& row : readings) {
            if (!goesOn(*this, "Reading", ++done, static_cast<LONG>(readings.size()))) return E_ABORT;
            if (row.gate != gate) {
                gate = row.gate;
                if (gate > 0) {
                    const auto last = lastOfGate.find(gate);
                    kept = last == lastOfGate.end() ? -1 : last->second;
                } else {
                    // A reading without a gate looks at every gate's: the
                    // ones gone must be gone by then.
                    deleteGone();
                    kept = bookpageShowMeterReadingsLastRec(-1, gate, /*reading=*/nullptr, /*volume=*/nullptr,
                                                            /*start=*/nullptr, /*end=*/nullptr, /*flags=*/nullptr);
                }
            }
            if (row.id != kept) {
                gone.push_back(row.id);
                if (gone.size() >= kDeletedAtOnce) deleteGone();
                continue;
            }
            // The kept reading restarts: volume 0, the reset's flag and time.
            if (!writePrepared(
                    *this,
                    "update WaterMeterReadings set waterUoMvolume = ?, flags = ?, strt_dt = ?, end_dt = ?, "
                    "updt_dt = ? where watermeterreadID = ?",
                    [&](plat::db::Statement& st) {
                        st.bindDouble(1, 0.0);
                        st.bindLong(2, kSystemResetFlag);
                        for (int i = 3; i <= 5; ++i) st.bindText(i, restarted);
                        st.bindLong(6, row.id);
                    },
                    "reset: a meter reading was not restarted") &&
                status == 0)
                status = E_UNEXPECTED;
        }
        deleteGone();
        if (status != 0) return status;
        if (!deleted) return E_UNEXPECTED;
        return write(*this, "delete from waterMeterReadingsHist") == S_OK ? 0 : E_FAIL;
    });
}

LONG kestraneCDatabase::SystemResetInventoryInactive() { return 0; }

// A valid lease gets its shares at its own allocation; one that already
// holds that is not touched.
LONG kestraneCDatabase::SystemResetInventoryLeases(HWND) {
    return plat::db::inUnit(m_pDatabase, "resetting the leases", [&]() -> LONG {
        const CTime now = CTime::GetCurrentTime();
        return eachRowWritten<kestraneWaterLease>(
            *this, "select * from WaterLease where bValid = TRUE", "Lease", [&](kestraneWaterLease& row) -> LONG {
                const double full = quillard::dbSharesToAcreFt(row.waterShares, row.shareAllocation);
                if (full == row.waterAcreFt) return 0;
                return rewrite(row, [&](kestraneWaterLease& r) {
                    r.updt_dt = now;
                    r.waterAcreFt = full;
                    r.ActionCD = "SysRs";
                });
            });
    });
}

namespace {
// The shares of each holding's valid leases, in the order of their ids; read
// once for the reset (it writes holdings only).
struct LeasedShares {
    std::unordered_map<LONG, std::vector<double>> byHolding;
    bool read(CDatabase* db) {
        return eachRow<kestraneListWaterLease>(db, "select * from WaterLease where bValid = TRUE order by waterleaseID",
                                               [&](const kestraneListWaterLease& lease) {
                                                   byHolding[lease.watertypeuserID].push_back(lease.waterShares);
                                               });
    }
    // Their acre-feet at the holding's allocation; their shares added to *shares.
    double acreFt(LONG watertypeuserID, double allocation, double* shares) const {
        const auto it = byHolding.find(watertypeuserID);
        if (it == byHolding.end()) return 0.0;
        double total = 0.0;
        for (double leased : it->second) {
            if (!(leased > 0.0)) continue;
            if (shares) *shares += leased;
            const double acreFt = quillard::dbSharesToAcreFt(leased, allocation);
            if (acreFt > 0.0) total += acreFt;
        }
        return total;
    }
};
}  // namespace

// A holding gets its shares at its source type's allocation, less what its
// valid leases hold at that same allocation. The leases and each source
// type's allocation are read once for the run.
LONG kestraneCDatabase::SystemResetInventory(HWND owner) {
    return plat::db::inUnit(m_pDatabase, "resetting the holdings", [&]() -> LONG {
        LeasedShares leases;
        if (!leases.read(m_pDatabase)) return E_FAIL;
        std::unordered_map<LONG, double> allocations;
        // None when it could not be read (a Cancel stops its select): the
        // holdings are not worked out at an allocation of 0.
        auto allocationOf = [&](LONG watersourcetypeID) -> std::optional<double> {
            const auto known = allocations.find(watersourcetypeID);
            if (known != allocations.end()) return known->second;
            double allocation = 0.0;
            if (GetShareAllocation(watersourcetypeID, &allocation) != 0) return std::nullopt;
            return allocations[watersourcetypeID] = allocation;
        };
        // Each holding's key, source type and shares; the new inventory is
        // written by its key.
        struct Holding {
            LONG id, sourceType;
            double shares;
        };
        std::vector<Holding> holdings;
        if (!eachCells(*this,
                       "select watertypeuserID, watersourcetypeID, waterShares from WaterTypeUser where waterShares > "
                       "0.0",
                       [&](const Cells& row) {
                           holdings.push_back({longOf(row, 0), longOf(row, 1), doubleOf(row, 2)});
                       }))
            return E_FAIL;
        const std::string reset = plat::db::storedDateTime(CTime::GetCurrentTime());
        LONG status = 0, done = 0;
        for (const Holding& h : holdings) {
            if (!goesOn(*this, "Holding", ++done, static_cast<LONG>(holdings.size()))) return E_ABORT;
            const std::optional<double> read = allocationOf(h.sourceType);
            if (!read) return E_FAIL;
            const double allocation = *read;
            double acreFt = quillard::dbSharesToAcreFt(h.shares, allocation);
            // The leases count at the holding's allocation, which a source
            // type below 1 does not have.
            const double leased = leases.acreFt(h.id, h.sourceType > 0 ? allocation : 0.0, nullptr);
            if (leased > 0.0) acreFt -= leased;
            if (!writePrepared(
                    *this,
                    "update WaterTypeUser set waterAcreFt = ?, updt_dt = ?, ActionCD = 'SysRs' where watertypeuserID = "
                    "?",
                    [&](plat::db::Statement& st) {
                        st.bindDouble(1, acreFt);
                        st.bindText(2, reset);
                        st.bindLong(3, h.id);
                    },
                    "reset: a holding was not written")) {
                status = E_UNEXPECTED;
                break;
            }
        }
        if (status != 0) return status;
        return write(*this, "delete from waterTypeUserHist") == S_OK ? 0 : E_FAIL;
    });
}

double kestraneCDatabase::SystemResetWaterTypeUserGetLeaseInvShares(HWND, LONG watertypeuserID, double* leasedShares,
                                                                    CTime, CTime) {
    if (watertypeuserID <= 0) return -1.0;
    double allocation = 0.0;
    if (GetWaterTypeUser(watertypeuserID, nullptr, nullptr, nullptr, nullptr, &allocation, nullptr, nullptr, nullptr,
                         nullptr) != 0)
        return -1.0;
    LeasedShares leases;
    if (!eachRow<kestraneListWaterLease>(
            m_pDatabase,
            "select * from WaterLease where watertypeuserID = " + number(watertypeuserID) + " AND bValid = TRUE",
            [&](const kestraneListWaterLease& lease) {
                leases.byHolding[watertypeuserID].push_back(lease.waterShares);
            }))
        return -1.0;
    return leases.acreFt(watertypeuserID, allocation, leasedShares);
}

LONG kestraneCDatabase::SystemResetAssessments(HWND, int flag) {
    return plat::db::inUnit(m_pDatabase, "deleting the assessments", [&]() -> LONG {
        if (write(*this, "delete from WaterAssessmentInd") != S_OK) return E_FAIL;
        return WaterBillingSystemReset(flag);
    });
}

LONG kestraneCDatabase::SystemResetOrderBilling(HWND) {
    if (m_strConnect.IsEmpty()) return 0;
    return plat::db::inUnit(m_pDatabase, "deleting the order bills", [&]() -> LONG {
        return statements(*this, {"delete from OrderBill", "delete from OrderBillHist"});
    });
}

// A lease that is not valid and lay wholly before today goes with its
// history, unless a certificate or certificate inventory still names it:
// that one stays and the log names it.
LONG kestraneCDatabase::SystemResetLeases(HWND) {
    const CString d = today();
    const CString expired = "strt_dt < " + d + " and end_dt < " + d + " and bValid = FALSE";
    const CString named =
        "( waterleaseID in ( select waterleaseID from watercertificate where waterleaseID is not null ) "
        "or waterleaseID in ( select waterleaseID from watercertificateinventory where waterleaseID is not null ) )";
    return plat::db::inUnit(m_pDatabase, "deleting the expired leases", [&]() -> LONG {
        std::vector<Cells> kept;
        if (queryRows(
                m_strConnect,
                "select waterleaseID from waterlease where " + expired + " and " + named + " order by waterleaseID",
                &kept) != S_OK)
            return E_FAIL;
        if (m_pBook)
            for (const Cells& row : kept) {
                const CString line = "Lease " + quillard::rows::cellText(row, 0).value_or(CString()) +
                                     " has expired and is not valid, but a certificate names it: it is kept.";
                m_pBook->bookLog(line.GetString(), line.GetLength());
            }
        const CString gone = expired + " and not " + named;
        return statements(*this, {("delete from waterleaseHist where waterleaseID in ( select waterleaseID from "
                                   "waterlease where " +
                                   gone + " )")
                                      .GetString(),
                                  ("delete from waterlease where " + gone).GetString()});
    });
}
