// What the User Billing page's sources share: figures as text, the fields of
// the page window, statement pieces and a query object that keeps the rows
// it read.
#pragma once
#include <vector>

#include "brastow/booknumber.h"
#include "brastow/pagecontrols.h"
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/winapi.h"
#include "quillard/rows.h"
#include "quillard/rowsquery.h"

class kestraneCDatabase;

namespace billingpage {

using brastow::numberText;

// A figure with two decimals, without blanks ("87.50"): what the page shows
// and what payments write into SQL.
CString twoDecimals(double value);
// The value as that text reads back: rounded to two decimals.
double roundTwo(double value);
// The value written whole, for a column the Part stores unrounded.
CString exact(double value);
// A date-time as the billing statements write it: CDate( '%m/%d/%Y %H:%M:%S' ).
using quillard::rows::cdate;

using brastow::controls::enable;
using brastow::controls::fieldText;
using brastow::controls::send;
using brastow::controls::setText;
void waitCursor();
void arrowCursor();

// The connect string in use of the database object; empty without one.
CString connectOf(kestraneCDatabase* database);

// A statement whose rows are kept as text (quillard/rowsquery.h), and one
// write: both on a connection of the pool (the open unit's, when there is one).
using quillard::rows::execute;
using quillard::rows::RowsQuery;

}  // namespace billingpage

namespace billingpage {

// The four kinds of bill a holder can owe, in the order Apply-To-All pays them.
enum class Owing : int { WaterBills = 1, RatedOrderBills = 2, PastDueOrderBills = 3, MinimumOrderBills = 4 };

// The select that yields the user's id once when the user owes on at least
// one bill of the kind (balance above 0).
CString owingStatement(Owing kind, LONG userID);

// The four selects above in turn, on one connection: SetStep(1..4) makes a
// kind's select the statement (any other number empties it), read() runs it
// and userIDs() gives what it found.
class SQLOwingSteps : public RowsQuery {
public:
    SQLOwingSteps(LONG* result, const CString& connect, kestraneCDatabase* database, LONG userID);
    void SetStep(int step);
    int step() const { return m_step; }
    std::vector<LONG> userIDs() const;

private:
    LONG m_lUserID;
    int m_step = 0;
};

}  // namespace billingpage
