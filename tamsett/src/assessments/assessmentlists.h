// The rows of the assessment pages' lists, read set-based. The User
// Assessments/Billing page's two lists by one select: every holder's individual assessment rows (holders by name, then
// number; a holder's rows by key), each with its tax's name and, for the
// bill list, the first bill of the row. The same rows and figures as a read
// of the holders, then of each holder's rows, each row's tax and each row's
// bill, took one statement a row to give.
#pragma once
#include <functional>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class kestraneCDatabase;

namespace tamsett::assessmentlists {

// What a list whose rows could not be read holds instead of them.
inline constexpr char kNotRead[] = "The rows could not be read.";

struct Row {
    LONG userID = 0;
    CString name;  // "last, first middle", trailing blanks cut
    LONG id = 0, watertaxID = 0;
    double shares = 0.0, amount = 0.0;
    CString taxName;  // the tax's name; empty when none
    // The row's first bill (with `withBills`): none, or its balance and payment.
    bool hasBill = false;
    double balance = 0.0, payment = 0.0;
};

// Every row, as the select gives them; `step(done)` is called between rows
// (false stops the read). False when the select did not run or was stopped:
// *rows then holds what was read before.
bool read(kestraneCDatabase& d, bool withBills, std::vector<Row>* rows, const std::function<bool(LONG)>& step = {});

// The select, for the benches that pair the lists with it.
CString selectText(bool withBills);

// The Company Assessments list's rows, read by a select each: the
// company-wide rows (by key) with their tax's name and amount, and every
// allocation of the taxes that have any (taxes by name, then key; a tax's
// allocations by key) with its pair's caption and its first company row.
struct GlobalRow {
    CString name;    // the tax's, empty when none
    double tax = 0;  // the tax's amount when above 0, else 0
    double shares = 0, perShare = 0;
};
struct AllocationRow {
    LONG watertaxID = 0;
    CString taxName;
    double tax = 0;
    LONG watersourcetypeID = 0, watersharecategoryID = 0;
    double taxPercent = 0;
    // "source type category" as the allocations show it (the category's
    // abbreviation).
    CString caption;
    double shares = 0, perShare = 0;  // the first company row's; 0 without one
};
bool readGlobals(kestraneCDatabase& d, std::vector<GlobalRow>* rows);
bool readAllocations(kestraneCDatabase& d, std::vector<AllocationRow>* rows);

}  // namespace tamsett::assessmentlists
