// The query classes of the account statement's inventory and transfer
// sections. Each runs one select on a connection of its own and appends
// plain text to the report view, with a bold section header before its
// first row (none when there is no row).
#pragma once
#include <optional>

#include "brastow/sqlquery.h"
#include "platform/cstring.h"

class BookSQL;
class bookRichEdit;
class bookpage;
class quillardbookReport;

// The extra inventories of the user's holdings and of the leases the user
// takes, one block each, oldest first. Each inventory's amount is added to
// *transferTotal when it was made by a transfer (its Reason contains
// "ZVP(IT)"), else to *extraTotal; a null total is left alone.
class SQLreportShowInventory : public SQLQuery {
public:
    // An empty sql: the user's inventories.
    SQLreportShowInventory(LONG* phr, CString connectStr, CString sql, HWND dialog, UINT control,
                           kestraneCDatabase* database, quillardbookReport* writer, BookSQL* book, LONG userID,
                           double* extraTotal, double* transferTotal);
    LONG MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override;

private:
    quillardbookReport* writer_;
    BookSQL* book_;
    double* extraTotal_;
    double* transferTotal_;
    bool headerDue_ = true;
    LONG inventoryID_ = -1;
    std::optional<double> transferred_;  // the row's first transfer's amount
};

// The statements of the two sections (reportcolumns.h: statementinventories,
// statementtransfers).
CString statementInventoriesSql(LONG userID);
CString statementTransfersSql(LONG userID);

// The from-and-where of a select of inventory transfers (c) with a user (a)
// who gives or receives them, every user's for a user id of 0 or less, oldest
// first.
CString transfersOf(LONG userID);

// The inventory transfers the user gives or receives (every user's for a
// user id of 0 or less), one block of seven lines each, oldest first.
class SQLreportShowWaterTransfer : public SQLQuery {
public:
    SQLreportShowWaterTransfer(LONG* phr, CString connectStr, CString sql, HWND dialog, UINT control,
                               kestraneCDatabase* database, quillardbookReport* writer, LONG userID,
                               bookRichEdit* view);
    LONG MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override;

private:
    void resetRow();
    quillardbookReport* writer_;
    bookRichEdit* view_;
    bool headerDue_ = true;
    LONG transferID_ = -1, fromHolding_ = -1, fromLease_ = -1, toHolding_ = -1, toLease_ = -1;
    LONG toLeaseSourceType_ = -1, toLeaseCategory_ = -1;
    CString transferor_, transferee_, amount_, fromSource_, toSource_, date_, certificate_, reason_;
};
