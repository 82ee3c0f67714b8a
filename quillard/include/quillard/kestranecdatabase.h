// kestraneCDatabase: the one database object of the library. It chooses and
// opens the connection, owns twenty member record sets for its whole life and
// offers the operations every page, report and contract operation shares.
//
// Database errors never leave its operations as exceptions: an operation
// that meets one logs it (platform diagnostic log) and returns E_FAIL.
//
// The header holds the record sets by pointer and only declares them: a
// source that reads a member set's columns includes that set's header
// (quillard/kestranecity.h for m_pCity). The operations live in
// quillard/src/database/, one file per area.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/handles.h"
#include "platform/types.h"
#include "quillard/dateranges.h"
#include "quillard/datetext.h"
#include "quillard/recordsetsfwd.h"

class book;
class CBrastowAppInterface;
class keyValuePairList;
class CDatabase;
class CRecordset;

// ---- reference operations (deletes, fills, lookups, allocations, history): records they pass
struct _InventoryListItem;
struct _InventoryListItemCb;
struct _WaterCertificate;
struct _WaterSourceTypeListItem;
struct _OrderListItem;
// ---- end of the reference operations' records
// ---- extra-inventory groups: records they pass (quillard/inventorylistitem.h)
struct _InventoryListID;
// ---- end of the extra-inventory groups' records
// ---- assessments and billing lists: records they pass (quillard/billinglistitems.h)
struct _WaterTaxEntityListItem;
struct _OrderBillRateListItem;
struct _OrderBilling;
struct _BillingPeriods;
// ---- end of the assessments' records
// ---- inventory transfers: records they pass (quillard/inventorytransfer.h)
struct _InventoryTransfer;
class bookListSQL;
// ---- end of the inventory transfers' records
// ---- schedules: records they pass (quillard/schedulerecords.h)
struct _Schedule;
struct _ScheduleList;
struct _ScheduleSources;
class bookRichEdit;
// ---- end of the schedules' records
// ---- share certificates: records they pass (quillard/watercertificate.h)
struct _WaterCertificateHist;
struct _WaterCertificateComment;
struct _WaterCertificateInventory;
struct _WaterCertificateVital;
// ---- end of the share certificates' records

// The member record-set families: the operation prefix, the member's class
// and the member. Each family has <prefix>Open, Close, Add and Edit.
#define KESTRANE_MEMBER_FAMILIES(X)                                          \
    X(WaterShareCategory, kestraneWaterShareCategory, m_pWaterShareCategory) \
    X(Assessment, kestraneWaterAssessment, m_pWaterAssessment)               \
    X(Tax, kestraneWaterTax, m_pWaterTax)                                    \
    X(TaxEntity, kestraneWaterTaxEntity, m_pWaterTaxEntity)                  \
    X(Lease, kestraneWaterLease, m_pWaterLease)                              \
    X(Order, kestraneWaterOrder, m_pWaterOrder)                              \
    X(Users, kestraneUsers, m_pUsers)                                        \
    X(UsersCO, kestraneUsersCO, m_pUsersCO)                                  \
    X(WaterType, kestraneWaterType, m_pWaterType)                            \
    X(WaterTypeUser, kestraneWaterTypeUser, m_pWaterTypeUser)                \
    X(WaterGate, kestraneWaterGate, m_pWaterGate)                            \
    X(WaterGateUser, kestraneWaterGateUser, m_pWaterGateUser)                \
    X(WaterSource, kestraneWaterSource, m_pWaterSource)                      \
    X(WaterSourceType, kestraneWaterSourceType, m_pWaterSourceType)          \
    X(State, kestraneState, m_pState)                                        \
    X(City, kestraneCity, m_pCity)                                           \
    X(Certificate, kestraneCertificate, m_pCertificate)                      \
    X(WaterMeterReadings, kestraneWaterMeterReadings, m_pWaterMeterReadings) \
    X(WaterMeterOrder, kestraneWaterMeterOrder, m_pWaterMeterOrder)

class kestraneCDatabase {
public:
    // Connects and makes the twenty member record sets. A failure code goes
    // to *result (E_FAIL when the connection cannot be made); 0 is never
    // written there.
    kestraneCDatabase(book* owner, LONG* result);
    // Connects without an owner book; makes no member record set.
    kestraneCDatabase();
    virtual ~kestraneCDatabase();
    kestraneCDatabase(const kestraneCDatabase&) = delete;
    kestraneCDatabase& operator=(const kestraneCDatabase&) = delete;

    // ---- connection
    // Opens "ConnectStr" when it names our database; when its file is gone,
    // "ConnectStrInstalled" when that one's is there; when "ConnectStr" is
    // stored empty (or m_bSelectDatabase is set), a database file the user
    // chooses, whose connect string is then stored in "ConnectStr". 0 or E_FAIL.
    virtual LONG ConnectCDatabase();
    virtual CString ConnectCDatabaseGetConnectStr();           // default "Select a Database"
    virtual CString ConnectCDatabaseGetConnectStrInstalled();  // default ""
    // The drive ("D:") of the database file a connect string names, or of the
    // current folder when its path has none; "" when it names no file.
    virtual CString ConnectCDatabaseGetConnectStrGetDrive(CString connect);
    // The open database's file without its extension (or the server's database name).
    virtual CString GetODBCDatabaseName();
    virtual CString GetODBCConnectStr();  // as stored, no keys added at connect time

    // Open-file dialogs; `file` holds at least 260 characters, `folder` 256.
    // 0, or E_FAIL when the user cancels or the dialog fails.
    LONG FileGetDB(char* file, char* folder);
    LONG FileGetDBPath(char* file, char* folder);
    LONG FileGet(const char* extension, const char* filterName, char* file, char* folder);
    // A remote export file: "*" + extension under filterName, starting in
    // `folder` (when not empty), the file need not exist.
    LONG FileGetRemote(const char* extension, const char* filterName, char* file, char* folder);

    // ---- single values, on the shared query connection of the database opened
    // The status (see CBrastowAppInterface): S_OK a value came back, S_FALSE
    // the statement gave no row or only NULLs (the result is the no-value),
    // FAILED nothing is known (refused, or not connected: E_UNEXPECTED).
    LONG GetTableID(CString sql, HRESULT* status = nullptr);                   // -1 for no value
    double GetTableDouble(CString sql, HRESULT* status = nullptr);             // 0.0
    CString GetTableCString(CString sql, HRESULT* status = nullptr);           // ""
    CTime GetTableCTime(CString sql, HRESULT* status = nullptr);               // CTime(-1)
    LONG GetTableCountDistinct1Field(CString sql, HRESULT* status = nullptr);  // non-NULL cells
    LONG SQLSQL(CString sql, HRESULT* status = nullptr);                       // the same count
    // Runs insert, update and delete statements: S_OK or the first failure.
    LONG ExecSQLNoQuery(CString sql);
    // A number as SQL text with the decimal places: "3.14", "-2.00".
    CString dbToCstr(double value);

    // ---- member record sets (see the families above): Open closes the set,
    // opens it as a snapshot skipping deleted rows on `sql` (null: the whole
    // table) and stands on the first row; Add and Edit start an addition or a
    // change of the current row. 0, or E_FAIL (Add: E_UNEXPECTED when the set
    // cannot append). OpenToAdd opens it to add rows only: it reads no row,
    // so a press that adds one costs the same on any size of table.
#define KESTRANE_FAMILY_OPERATIONS(Family, Class, member) \
    LONG Family##Open(const char* sql);                   \
    LONG Family##OpenToAdd();                             \
    LONG Family##Close();                                 \
    LONG Family##Add();                                   \
    LONG Family##Edit();
    KESTRANE_MEMBER_FAMILIES(KESTRANE_FAMILY_OPERATIONS)
#undef KESTRANE_FAMILY_OPERATIONS

    // One water order into the outs that are not null, its amount and share
    // allocation rounded to the decimal places. E_UNEXPECTED when there is no
    // such order (outs untouched).
    LONG OrderGet(LONG waterorderID, LONG* userID, LONG* watersourcetypeID, double* waterOrder, CTime* strt_dt,
                  CTime* end_dt, double* shareAllocation, LONG* watergateID, LONG* waterleaseID,
                  LONG* watersharecategoryID, LONG* inventoryID);

    // ---- date conditions, day counts and date texts
    CString GetDateSQLWHEREDateOverlap(CTime first, CTime last) {
        return quillard::GetDateSQLWHEREDateOverlap(first, last);
    }
    CString GetDateSQLWHEREDateOverlapA(CTime first, CTime last) {
        return quillard::GetDateSQLWHEREDateOverlapA(first, last);
    }
    CString GetDateSQLWHEREDateOverlapB(CTime first, CTime last) {
        return quillard::GetDateSQLWHEREDateOverlapB(first, last);
    }
    CString GetDateSQLWHEREDateRange(CTime first, CTime last) {
        return quillard::GetDateSQLWHEREDateRange(first, last);
    }
    CString GetDateSQLWHEREDateRangeA(CTime first, CTime last) {
        return quillard::GetDateSQLWHEREDateRangeA(first, last);
    }
    LONG GetDaysFromRange(CTime first, CTime last, CTime start, CTime end) {
        return quillard::GetDaysFromRange(first, last, start, end);
    }
    LONG GetDaysFromRange(CTime first, CTime last, SYSTEMTIME start, SYSTEMTIME end, CTime* startOut, CTime* endOut) {
        return quillard::GetDaysFromRange(first, last, start, end, startOut, endOut);
    }
    double GetDaysOrder(CTime first, CTime last, CTime start, CTime end, double amount, double* perDay, LONG* days) {
        return quillard::GetDaysOrder(first, last, start, end, amount, perDay, days);
    }
    double GetDaysOrder(CTime first, CTime last, SYSTEMTIME start, SYSTEMTIME end, double amount, double* perDay,
                        LONG* days) {
        return quillard::GetDaysOrder(first, last, start, end, amount, perDay, days);
    }
    CTime ctCreateYMD(CString text) { return quillard::ctCreateYMD(text); }
    CTime ctCreateYMDhms(CString text) { return quillard::ctCreateYMDhms(text); }
    LONG ConvertCStringToSYSTEMTIMEDate(CString text, SYSTEMTIME* out) {
        return quillard::ConvertCStringToSYSTEMTIMEDate(text, out);
    }

    // The decimal places amounts are written with: the owner book's, or the
    // "DecimalPlaces" setting (default 2) without one.
    int DecimalPlaces();

    // ==== reference operations: deletes with reference checks, list and combo
    // fills, find lists, lookups, share allocations, history ====
    // Every text value goes into SQL through plat::db::quote.

    // -- deletes. Call <Family>Open on the row, the delete with the row's id,
    // <Family>Close. A delete removes the member set's current row only when
    // it is the row of `id`, after every check found nothing referring to it,
    // then pauses 1.5 seconds. A refusal shows one box over the data book (a
    // line per referring table, "You MUST delete the <kind> from the above
    // listed tables first." under "<kind> Exists in other tables") and
    // returns 0 with the row in place. E_FAIL, with nothing deleted and no
    // box, when a check could not run or the set stands on another row.
    LONG WaterShareCategoryDelete(LONG watersharecategoryID);
    // Refused while individual assessments or water bills name the entity
    // (S_FALSE: the Assessment Entity(s) page tells a refusal from a delete);
    // its allocations go with it, in one unit of work.
    LONG TaxDelete(LONG watertaxID);
    LONG OrderDelete(LONG waterorderID);  // a refusal is E_FAIL: the order page acts on it
    LONG UsersDelete(LONG userID);
    LONG WaterTypeDelete(LONG waterTypeID);  // copies the row into watertypehist just before it goes
    LONG WaterGateDelete(LONG watergateID);
    LONG WaterSourceDelete(LONG watersourceID);
    LONG WaterSourceTypeDelete(LONG watersourcetypeID);
    LONG StateDelete(LONG stateID);
    LONG CityDelete(LONG cityID);
    // Nothing refers to these rows: the current row goes (the row of `id`
    // when it is above 0).
    LONG AssessmentDelete(LONG id);
    LONG TaxEntityDelete(LONG id);
    LONG UsersCODelete(LONG id);
    LONG WaterGateUserDelete(LONG id);
    LONG CertificateDelete(LONG id);
    LONG WaterMeterReadingsDelete(LONG id);
    LONG WaterMeterOrderDelete(LONG id);

    // -- combo and list fills: one entry per row of the select (null: every
    // row), the row's id as item data.
    void bookpageShowCity(HWND dialog, UINT id, const char* sql);   // selects the first entry
    void bookpageShowState(HWND dialog, UINT id, const char* sql);  // selects the first entry
    // Entries are display names; returns how many were added.
    LONG bookpageShowUsers(HWND dialog, UINT id, const char* sql);
    // The distinct company texts (second address lines) of the users into a
    // combo box, emptied first with `clear`; the select text is not used.
    // S_OK without a connection, else the query's result.
    LONG bookpageShowCompany(HWND dialog, UINT id, const char* sql, int clear);
    // These three end with "<<None>>" (item data -1) when the select gave rows.
    void bookpageShowWaterType(HWND dialog, UINT id, const char* sql);
    void bookpageShowWaterSource(HWND dialog, UINT id, const char* sql);
    void bookpageShowWaterShareCategory(HWND dialog, UINT id, const char* sql, int clear);
    void bookpageShowWaterGate(HWND dialog, UINT id, const char* sql);      // combo box; emptied only for rows
    void bookpageShowWaterGateFind(HWND dialog, UINT id, const char* sql);  // list box
    // The select of bookpageShowUsers for a typed "last[, first[ middle]]";
    // empty for nothing typed. The typed %, _ and \ match only themselves.
    CString bookpageUsersQueryFormat(const char* typed);
    CDatabase* GetDatabase() { return m_pDatabase; }
    void bookpageShowCerticate(HWND, UINT, const char*) {}

    // -- find lists (list boxes)
    void bookpageShowWaterTypeFind(HWND dialog, UINT id, const char* sql);
    // "abbrv  name" with `abbreviations`, else the name.
    void bookpageShowStateFind(HWND dialog, UINT id, const char* sql, int abbreviations);
    void bookpageShowCityFind(HWND dialog, UINT id, const char* sql);
    void bookpageShowWaterSourceFind(HWND dialog, UINT id, const char* sql);
    void bookpageShowWaterShareCategoryFind(HWND dialog, UINT id, const char* sql, int clear);
    // The find lists whose entry a row's key can read alone (bookpageFindEntry).
    enum class FindList { WaterGate, State, WaterSource, WaterShareCategory };
    // The text the find list's fill gives the row of this key (the states'
    // with their abbreviations), read alone: S_OK, S_FALSE when the row is
    // not there, E_FAIL when the select did not run.
    LONG bookpageFindEntry(FindList list, LONG id, CString* text);
    // The key of the row the member set of the list's table stands on (an
    // Add's row once stored: the insert leaves its key); -1 when it is closed.
    LONG bookpageFindMemberKey(FindList list) const;
    // "source  type[ suffix]", each entry carrying a _WaterSourceTypeListItem
    // {-1, source type, watersharecategoryID}.
    void bookpageShowWaterSourceTypeFind(HWND dialog, UINT id, const char* sql, int clear, CString* suffix,
                                         LONG watersharecategoryID);
    // Attach a copy of the item to an entry (list box; CB: combo box): 0,
    // E_FAIL for no item, an id not above 0 or no memory, E_UNEXPECTED when
    // the control refuses it.
    LONG bookpageShowWaterSourceTypeFindItemDataAlloc(HWND dialog, LONG id, LONG index, _WaterSourceTypeListItem* item);
    LONG bookpageShowWaterSourceTypeFindItemDataAllocCB(HWND dialog, LONG id, LONG index,
                                                        _WaterSourceTypeListItem* item);
    // Release every entry's copy (the entries stay): 0, E_UNEXPECTED when the
    // control cannot count its entries.
    LONG bookpageShowWaterSourceTypeFindItemDataFree(HWND dialog, LONG id);
    LONG bookpageShowWaterSourceTypeFindItemDataFreeCB(HWND dialog, LONG id);
    // The index of the first entry of the holding, or -1.
    LONG bookpageShowWaterSourceTypeFindItemDataFind(HWND dialog, LONG id, LONG watertypeuserID);
    // The first entry of the source type in the category (any category when
    // it is negative, none when 0), or -1.
    LONG bookpageShowWaterSourceTypeFindItemDataFindDeliver(HWND dialog, LONG id, LONG watersourcetypeID,
                                                            LONG watersharecategoryID);

    // -- lookups by id. A missing row gives empty text with the outs untouched.
    // The display name: "last, first middle", empty parts left out.
    CString GetName(LONG userID, CString* addr_ln_1, LONG* cityID, LONG* stateID, CString* zip);
    CString GetName(LONG userID, CString* addr_ln_1, CString* city, CString* state, int abbreviation, CString* zip);
    CString GetName(LONG userID, CString* addr_ln_1, CString* city, CString* state, int abbreviation, CString* zip,
                    CString* phoneArea, CString* phone, CString* phoneExt, CString* phoneAreaAlt, CString* phoneAlt,
                    CString* phoneExtAlt, CString* id, CString* pw);
    // The three names as stored into buffers of 256 bytes; E_UNEXPECTED for
    // an id below 1 or no such user.
    LONG GetUserNames(LONG userID, char* nameL, char* nameF, char* nameM);
    CString GetCity(LONG cityID);
    CString GetState(LONG stateID, int abbreviation);
    CString GetWaterSource(LONG watersourceID);
    CString GetWaterType(LONG watertypeID);
    CString GetGateName(LONG watergateID);
    CString GetWaterShareCategoryName(LONG watersharecategoryID, CString* abbreviation);
    // "source type": the source's name, a blank, the type's name.
    CString GetWaterSourceType(LONG watersourcetypeID, LONG* watersourceID, LONG* watertypeID);
    CString GetWaterSourceType(LONG watersourceID, LONG watertypeID, LONG* watersourcetypeID);
    // The user's holdings added to the outs; E_FAIL when there is none.
    LONG GetWaterTypeUser(LONG userID, double* waterShares, double* waterAcreFt);
    // One holding into the outs; E_UNEXPECTED when there is no such holding.
    LONG GetWaterTypeUser(LONG watertypeuserID, LONG* userID, LONG* watersourcetypeID, double* waterShares,
                          double* waterAcreFt, double* shareAllocation, CString* certificate, CString* categoryName,
                          CString* categoryAbbreviation, LONG* watersharecategoryID);
    // The same with the holder's block: name, source type text, address line,
    // "city, state zip", and the source's and type's ids.
    LONG GetWaterTypeUser(LONG watertypeuserID, LONG* userID, LONG* watersourcetypeID, double* waterShares,
                          double* waterAcreFt, double* shareAllocation, CString* holder, CString* sourceType,
                          CString* addr_ln_1, CString* cityStateZip, LONG* watersourceID, LONG* watertypeID,
                          CString* certificate, CString* categoryName, CString* categoryAbbreviation,
                          LONG* watersharecategoryID);
    // The state of a holding's share certificate: the bValid of its first
    // certificate inventory (1 valid; 0 or another state not valid), none
    // when it has no certificate inventory, unread (logged) when the read
    // failed.
    enum class Certificate { None, Valid, NotValid, Unread };
    Certificate WaterTypeUserCertificate(LONG watertypeuserID);
    // "source type category" (the category's abbreviation with `abbreviation`).
    CString GetWaterTypeUserSourceName(LONG watertypeuserID, int abbreviation);
    CString GetLeaseWaterShareCategoryName(LONG waterleaseID, LONG* watersharecategoryID, CString* abbreviation);

    // -- share allocations (acre-feet per share). The outs are written only
    // with an allocation above 0; E_FAIL when a select did not run (a missing
    // row is no failure). "WaterTypeFlow" (default "1") nonzero: a source
    // type has its water type's allocation, else its own.
    LONG GetShareAllocation(LONG watersourcetypeID, double* shareAllocation);
    LONG GetShareAllocationWaterTypeUser(LONG watertypeuserID, double* shareAllocation);  // E_FAIL: no holding
    LONG GetLeaseShareAllocation(LONG waterleaseID, double* shareAllocation);
    // The allocation recorded when the holding was made; 0.0 for none.
    double GetWaterTypeUserOriginalShareAllocation(LONG watertypeuserID);
    // The water type's first recorded allocation, else its current one; 0.0.
    double GetWaterTypeOriginalShareAllocation(LONG watertypeID);
    // Shares times the original allocation (which goes to the out); 0.0.
    double GetWaterTypeUserOriginalInventory(LONG watertypeuserID, double* shareAllocation);
    double GetWaterLeaseOriginalInventory(LONG waterleaseID, double* shareAllocation);

    // -- history. 1 when the statement ran and succeeded, 0 otherwise.
    int Hist(CString sql);
    // A copy of the row as the database holds it, stamped with the time of the
    // copy; the Delete forms mark orders, holdings and leases "D" and meter
    // readings' flags -1.
    int waterOrderHist(LONG waterorderID);
    int waterOrderHistDelete(LONG waterorderID);
    int waterMeterReadingsHist(LONG watermeterreadID);
    int waterMeterReadingsHistDelete(LONG watermeterreadID);
    int waterTypeUserHist(LONG watertypeuserID);
    int waterTypeUserHistDelete(LONG watertypeuserID);
    int waterSourceTypeHist(LONG watersourcetypeID);
    int waterSourceTypeHistDelete(LONG watersourcetypeID);
    int waterTypeHist(LONG watertypeID);
    int waterTypeHistDelete(LONG watertypeID);
    int waterLeaseHist(LONG waterleaseID);
    int waterLeaseHistDelete(LONG waterleaseID);
    // Records the allocation of the holding just written with these values
    // (the newest such holding); the certificate text is not used.
    int waterTypeUserOriginalAdd(LONG userID, LONG watersourcetypeID, LONG watersharecategoryID, double waterShares,
                                 double waterAcreFt, CString certificate, CString ActionCD, CTime updt_dt);
    // The same for a holding known by its key.
    int waterTypeUserOriginalAdd(LONG watertypeuserID, CTime updt_dt);
    int waterTypeUserOriginalDelete(LONG watertypeuserID);
    int inventoryHist(LONG grpID, LONG inventoryID, LONG watertypeuserID, LONG waterleaseID, double inventory,
                      CTime strt_dt, CTime end_dt, CTime updt_dt, double shareAllocation, int bIncludeLeases,
                      CString Reason, LONG watersourcetypeID, double waterShares);
    int inventoryHist(LONG) { return 0; }
    // The inventoryhistID of a row with these dates, allocation, flag, reason
    // and source type (never a transfer's), or -1; its inventoryID to the out.
    LONG inventoryHistFind(LONG, LONG, LONG, double, CTime strt_dt, CTime end_dt, double shareAllocation,
                           int bIncludeLeases, CString Reason, LONG watersourcetypeID, double, LONG* inventoryID);
    int inventoryHistDelete(LONG id);
    int watercertificateHistAdd(_WaterCertificate* certificate);
    int watercertificateHistDelete(_WaterCertificate* certificate);  // active 0
    // The trace file "c:\VantorelDebug.debug".
    void DebugInit();
    void Debug(CString text);
    // ==== end of the reference operations ====

    // ==== source types, holdings and leases: fills, find lists, item data,
    // totals and counts ====

    // -- source-type fills (combo boxes). Entries "source  type" name the
    // source type by its source's and water type's names; a source type
    // whose source or type is missing gets no entry.
    // The source types of a select over WaterSourceType (null: all), each with
    // " text" behind it when `text` is not empty, and `itemData` as item data
    // when it is above 0, else its own id. Emptied with `clear` once the
    // select ran. The category id is not used.
    void bookpageShowWaterSourceType(HWND dialog, UINT id, const char* sql, int clear, CString* text,
                                     LONG watersharecategoryID, LONG itemData);
    // Every source type, by source name, then by water type.
    void bookpageShowWaterSourceTypeS(HWND dialog, UINT id, int clear);
    // Every source type and share category pair some holding has: "source
    // type" and a blank and the category's abbreviation (its name when it has
    // none), each entry carrying an _InventoryListItemCb. With `clear` the
    // entries and their records go first, only when pairs were found.
    void bookpageShowWaterSourceTypeCat(HWND dialog, UINT id, int clear, LONG);
    // For deliveries: "source type" (one blank) for each source type of the
    // water type of `watersourcetypeID` (every source type when it is 0 or
    // less, or has no water type), each followed by its entries per share
    // category; all carry a _WaterSourceTypeListItem {-1, source type,
    // category or -1}. `clear` as in the pairs above.
    void bookpageShowWaterSourceTypeCatDeliver(HWND dialog, UINT id, int clear, LONG watersourcetypeID, LONG);
    // "prefix name" for each share category of a select over
    // WaterShareCategory, carrying {-1, watersourcetypeID, category}; never
    // empties the combo box.
    void bookpageShowWaterShareCategoryPerWaterSourceType(HWND dialog, UINT id, const char* sql, const char* prefix,
                                                          LONG watersourcetypeID);

    // -- holding and lease fills (combo boxes)
    // The holdings of a select over WaterTypeUser whose certificate is not
    // known to be invalid: "source  type  abbreviation", the holding's id as
    // item data. Emptied once the select ran.
    void bookpageShowWaterTypeUser(HWND dialog, UINT id, const char* sql);
    // The leases of a select of the sixteen lease columns (null: every valid
    // lease, or every lease with `all`): "source type category  - ID :n", an
    // invalid lease "<<No Shares>>", the lease's id as item data. Emptied with
    // `clear` once the select ran.
    void bookpageShowWaterLease(HWND dialog, UINT id, const char* sql, int clear, int all);

    // -- lease find lists (list boxes) over a select of whole WaterLease rows
    // (null: every lease). The valid leases' shares and acre-feet are added to
    // the totals that are not null (never reset). Emptied with `clear` once
    // the select ran.
    // Per lease "start   end   holder to lessee" and its source type, with
    // `detail` seven more lines (category, id, shares, inventories, valid,
    // an empty line); the first two carry the lease's id.
    void bookpageShowWaterLeaseFind(HWND dialog, UINT id, const char* sql, int clear, int detail, double* sharesTotal,
                                    double* acreFtTotal, int);
    // The same seen from the lessee: "start   end   lessee from holder", the
    // lease's own source type and category when it has them.
    void bookpageShowWaterLeasedFind(HWND dialog, UINT id, const char* sql, int clear, int detail, double* sharesTotal,
                                     double* acreFtTotal);
    // One line per lease: "start end  lessee <- holder".
    void bookpageShowWaterLeaseFindList(HWND dialog, UINT id, const char* sql, int clear, double* sharesTotal,
                                        double* acreFtTotal);
    // The certificate texts of one lease (`waterleaseID` above 0), else of a
    // user's leases, the lease's holding as item data; nothing without either.
    void bookpageShowWaterLeaseFindCertificates(HWND dialog, UINT id, LONG userID, LONG waterleaseID);

    // -- extra-inventory item data of combo boxes: as the source-type item
    // data above (0; E_FAIL for no record, an id not above 0 or no memory;
    // E_UNEXPECTED when the control refuses it).
    LONG bookpageShowInventoryItemDataAlloc(HWND dialog, LONG id, LONG index, _InventoryListItem* item);
    LONG bookpageShowInventoryItemDataAlloc(HWND dialog, LONG id, LONG index, _InventoryListItemCb* item);
    LONG bookpageShowInventoryItemDataFree(HWND dialog, LONG id);

    // -- entries found by item data, in the control itself: the index of the
    // first match, -1 when none. The record searches pass over entries
    // without a record (0 or -1).
    LONG bookpageFindItemDataCombo(HWND combo, LONG value);
    LONG bookpageFindItemDataList(HWND list, LONG value);
    LONG bookpageFindItemDataCombo(HWND combo, _InventoryListItemCb* item);  // same source type and category
    LONG bookpageFindItemDataComboInventory(HWND combo, LONG inventoryID);
    // Deletes every entry but the one at `keep` (all of them when it is not
    // one); item data is not released. Always -1.
    LONG bookpageFindItemDataComboDeleteExcept(HWND combo, LONG keep);

    // -- share totals and counts
    // The shares of the holdings above 0 shares (of the user, source type and
    // category among the filters above 0).
    double WaterTypeUserGetSharesTotal();
    double WaterTypeUserGetSharesTotal(LONG userID, LONG watersourcetypeID, LONG watersharecategoryID);
    // The shares of a source type in one category (0 or less: none) whose
    // certificates are valid or absent, each rounded to the decimal places;
    // 0.0 for a source type below 1.
    double WaterTypeUserSharesCategoryCount(LONG watersourcetypeID, LONG watersharecategoryID);

    // -- reads gathered for one run: a run that would ask the same of every
    // holder or allocation reads it once and keeps it for that run only
    // (another desk may change it between runs). Each is false when a read
    // failed.
    // The counted shares of every source type and category pair, each as
    // WaterTypeUserSharesCategoryCount gives it (category 0 or less: none).
    struct CategoryShares {
        std::map<std::pair<LONG, LONG>, double> sums;
        int places = 2;
        double count(LONG watersourcetypeID, LONG watersharecategoryID) const;
        // As the allocations show it: rounded down to the decimal places.
        double shown(LONG watersourcetypeID, LONG watersharecategoryID) const;
    };
    // Every holding's key, holder, source type, category, shares and
    // inventory (NULL read as 0), in the order of their ids: of every source
    // type, or of one (above 0).
    struct HoldingShares {
        LONG watertypeuserID, userID, watersourcetypeID, watersharecategoryID;
        double waterShares, waterAcreFt;
    };
    bool WaterTypeUserHoldingShares(std::vector<HoldingShares>* holdings, LONG watersourcetypeID = 0);
    // Each row of a select, its cells as text (nullopt for NULL), handed to
    // `visit` as it is read on this object's connection: false (logged) when
    // it did not run or failed part way.
    bool EachRowCells(const CString& sql,
                      const std::function<void(const std::vector<std::optional<std::string>>&)>& visit);
    // Every user's name as GetName gives it, by id.
    bool UserNames(std::unordered_map<LONG, CString>* names);
    // Every gate's name as GetGateName gives it, by id.
    bool GateNames(std::unordered_map<LONG, CString>* names);
    // Every reading's disbursed total as GetWaterMeterOrderTotal gives it,
    // by reading id; a reading without orders is not there (its total is 0).
    bool WaterMeterOrderTotals(std::unordered_map<LONG, double>* totals);
    // Each user's first "In Care Of" link (by userCOID) as the report's
    // look-up reads it: the other user's id, -1 for none; a user without a
    // link is absent.
    bool UsersCareOf(std::unordered_map<LONG, LONG>* careOf);
    // Of every source type, or of one (above 0).
    bool WaterTypeUserSharesByCategory(CategoryShares* shares, LONG watersourcetypeID = 0);
    // bValid of each holding's first (or last) certificate inventory row by
    // id; a holding without one is absent.
    bool WaterTypeUserCertificateStates(std::unordered_map<LONG, LONG>* states, bool last, LONG watersourcetypeID = 0);
    // Each tax's minimum as WaterTaxGetMin reads it (a tax without one is absent).
    bool WaterTaxMinimums(std::unordered_map<LONG, double>* minimums);
    // The per-share amount of each allocation's company row (its first not
    // global row by id), as WaterAssessmentGet(id, shares, FALSE) reads it.
    bool WaterAssessmentPerShares(std::unordered_map<LONG, double>* perShare);
    // An allocation's amount for `shares` at its per-share amount.
    static double WaterAssessmentAmount(double perShare, double shares);
    LONG WaterTypeGetCount();
    LONG WaterTypeUserGetCount(LONG userID);

    // -- lease updates waiting: the count, each lease's id appended to `ids`
    // (", " between ids). Activation: invalid leases that start by the end of
    // the current water week and have not ended, whose holding's certificate
    // is active or absent. Deactivation: valid leases that ended before today.
    LONG LeaseUpdateProcessActivateCount(CString* ids);
    LONG LeaseUpdateProcessDeactivateCount(CString* ids);

    // -- what falls due, the water week, the lease record
    // "name  mm/dd/yy $amount" for each assessment due today or tomorrow,
    // lines joined by "\n"; empty when none.
    CString PaymentsDue();
    // The first and the last day (00:00:00) of the current water week, which
    // starts on "WaterWeekDay" (1 Sunday to 7 Saturday; anything else: 1). 0.
    LONG WaterGetCurrentWaterWeek(CTime* first, CTime* last);
    // One lease into the outs that are not null: 0, or E_UNEXPECTED when
    // there is no such lease (outs untouched).
    LONG WaterLeaseGetLease(LONG waterleaseID, LONG* watertypeuserID, LONG* userID, CTime* strt_dt, CTime* end_dt,
                            double* waterShares, double* waterAcreFt, double* shareAllocation, CString* certificate,
                            LONG* watersourcetypeID, LONG* watersharecategoryID, BOOL* bValid);
    // The user of a holding or of a lease, as a transfer's sides name them:
    // the side `first` names when its id is above 0, else the other. A lease
    // asked puts its holding into *watertypeuserID. -1 when the side asked is
    // not there or neither id is above 0.
    enum class HolderFirst { Holding, Lease };
    LONG GetHolderOrLessee(LONG* watertypeuserID, LONG waterleaseID, HolderFirst first);

    // -- lease and order totals (acre-feet; positive orders only). An order
    // re-expressed at another allocation goes through shares at its own
    // stored allocation; one stored without an allocation counts as stored.
    double GetLeaseOrderTotal(LONG waterleaseID);
    double GetLeaseOrderTotal(LONG waterleaseID, double shareAllocation);
    // The acre-feet of the holding's leases with shares; each lease's
    // acre-feet and orders are added to `runningTotal` when it is not null.
    double GetLeaseWaterTypeUserTotal(LONG watertypeuserID, double* runningTotal);
    // The orders of the holding's leases with shares and acre-feet (also
    // those without acre-feet with `withoutAcreFt`), or only those without.
    double GetLeaseWaterTypeUserOrderTotal(LONG watertypeuserID, BOOL withoutAcreFt);
    double GetLeaseWaterTypeUserOrderTotalInvalid(LONG watertypeuserID);
    // The acre-feet and the orders (at each lease's own allocation) of the
    // holding's invalid leases; the allocation argument is not used.
    double GetWaterTypeUserLeaseInvalidOrderTotal(LONG watertypeuserID, double shareAllocation);
    double GetLeaseWaterTypeUserTotalShares(LONG watertypeuserID);  // of the valid leases
    // The source type a lease's water is counted under (its own, else its
    // holding's), -1 when the lease or the holding is missing; the holding
    // and the lease's acre-feet to the outs when the lease is found.
    LONG GetLeaseWaterSourceType(LONG waterleaseID, LONG* watertypeuserID, double* waterAcreFt);
    LONG GetLeaseWaterSourceTypeDeliver(LONG waterleaseID, LONG* watertypeuserID, double* waterAcreFt);
    // Always the holding's source type, with its category, source and type.
    LONG GetLeaseWaterSourceType(LONG waterleaseID, LONG* watersharecategoryID, LONG* watersourceID, LONG* watertypeID,
                                 double* waterAcreFt);
    // The lease's own source type and category when it has one, else as above.
    LONG GetLeaseWaterSourceTypeDeliver(LONG waterleaseID, LONG* watersharecategoryID, LONG* watersourceID,
                                        LONG* watertypeID, double* waterAcreFt);
    // The first and last use of a lease by its orders and transfers, each the
    // no-value date (CTime(-1)) when neither has one. FALSE for an id below 1.
    int GetLeaseDateMaxMin(LONG waterleaseID, CTime* first, CTime* last);
    // The orders whose userID is `id` (a holding's orders on its own water):
    // re-expressed at today's allocation of each order's source type, or as
    // entered.
    double GetOrdersWaterTypeUserTotal(LONG id);
    double WaterTypeUserOrdersTotal(LONG id);
    // ==== end of source types, holdings and leases ====

    // ==== assessments, taxes and the billing lists' item data ====
    // (quillard/src/database/assessments.cpp, taxes.cpp, billingitems.cpp)
    // Where several rows match a read, the first by key counts.

    // -- the district's assessment arithmetic (no table is read)
    // Five units of the last kept decimal place: 0.5 for places below 2,
    // 0.05 for 2, 0.005 for 3.
    static double WaterAssessmentCalcThreshold(int places);
    // percent % of base plus the threshold, rounded to `places` decimals; 0
    // unless base and percent are above 0.
    static double WaterTaxCalcAmountAssessment(double base, double percent, int places);
    // The same; with an amount above 0, amount / shares (unrounded) through
    // perShare when given: 0 for shares not above 0 (logged).
    static double WaterTaxCalcAmountAssessment(double base, double percent, double shares, double* perShare,
                                               int places);
    // shares x rate rounded up to `places` decimals, then raised by a quarter
    // or a half of the threshold by what lay below the last place (12.3456
    // gives 12.375 at 2 places); unchanged for places of 0 or fewer.
    static double WaterAssessmentCalc(double shares, double rate, int places);
    // The amount as passed; its text with `places` decimals through `text`.
    static double WaterAssessmentCalcMakeRound(double amount, int places, CString* text);

    // -- rows added together: while one lives, the rows WaterAssessmentInsert,
    // WaterAssessmentIndInsert and WaterBillingInsert add through this object
    // are kept and written many a statement, in the order they came (a run's
    // thousands of rows in a few dozen statements). Each of those inserts
    // answers 0 once its row is kept. write() writes what waits and says
    // whether every write since the start ran; a write that failed also
    // fails the unit of work it ran in. Ending it writes what waits.
    class RowsAddedTogether {
    public:
        explicit RowsAddedTogether(kestraneCDatabase& d);
        ~RowsAddedTogether();
        RowsAddedTogether(const RowsAddedTogether&) = delete;
        RowsAddedTogether& operator=(const RowsAddedTogether&) = delete;
        bool write();
        struct Waiting;

    private:
        std::unique_ptr<Waiting> waiting_;
    };

    // -- company assessment rows (WaterAssessment)
    // 0; E_FAIL when the row is not stored (the table does not open, the
    // store fails, or a figure is not finite).
    LONG WaterAssessmentInsert(LONG watertaxentityID, double waterShares, double perShare, int bIsGlobal);
    // The first row of the entity (bIsGlobal TRUE: of the tax) into the outs
    // that are given; no row leaves them. Always 0.
    LONG WaterAssessmentGet(LONG watertaxentityID, double* waterShares, double* perShare, int bIsGlobal);
    // WaterAssessmentCalc(shares, the row's perShare, 2); 0 without a row or
    // with shares or perShare not above 0.
    double WaterAssessmentGet(LONG watertaxentityID, double shares, int bIsGlobal);
    LONG WaterAssessmentDelete();    // every row; 0, E_FAIL when the delete failed
    LONG WaterAssessmentGetCount();  // 0 also while its list slot is in use

    // -- individual assessment rows (WaterAssessmentInd); watertaxID -2 is a
    // minimum top-up, -3 a past-due charge (shares 0)
    // The row's amount (0 when not above 0); user, tax and shares to the outs
    // only when its shares are above 0.
    double WaterAssessmentIndGet(LONG waterassessmentindID, LONG* userID, LONG* watertaxID, double* waterShares);
    double WaterAssessmentIndGet(LONG userID, LONG watertaxID, double* waterShares);
    // The shares assessed under a tax (0 for a tax below 1, without a query).
    double WaterAssessmentIndGetShares(LONG watertaxID);
    // Tax first, then user. 0; E_FAIL when nothing was stored.
    LONG WaterAssessmentIndInsert(LONG watertaxID, LONG userID, double waterShares, double waterAssessment);
    // The user's first row of the tax gets the shares, amount and now. 0;
    // E_FAIL for no row, a failed store or a figure that is not finite.
    LONG WaterAssessmentIndUpdate(LONG watertaxID, LONG userID, double waterShares, double waterAssessment);
    LONG WaterAssessmentIndDelete();    // every row, special rows too; 0 or E_FAIL
    LONG WaterAssessmentIndGetCount();  // 0 also while its list slot is in use
    // The payments recorded on water bills (the assessed amounts less the
    // balances of the bills that differ) added to *payments; 1 when there was
    // such a sum, 0 when none or when it could not be read (logged).
    LONG WaterBillPaymentsExist(double* payments);

    // -- whether the assessments are older than what they were made from
    // TRUE: company rows written after the newest of the first five
    // individual rows, or no company rows; with `withBills` also no unpaid
    // bill, or one of the first five written before that.
    int WaterAssessmentIndNeedRegenerate(int withBills);
    // TRUE: company rows, taxes or tax entities changed after the assessments
    // they lead to were made (see assessments.cpp); FALSE with no rows.
    BOOL WaterAssessmentNeedRegenerate();

    // -- taxes and their entities
    // The tax's name ("" for none); only with `tax` given, the amount and the
    // minimum go to the outs that are given, each when above 0.
    CString WaterTaxGetName(LONG watertaxID, double* tax, double* taxMin);
    // The minimum rounded down to the decimal places as text ("" for none);
    // amount and minimum to the outs that are given.
    CString WaterTaxGetMin(LONG watertaxID, double* tax, double* taxMin);
    // The caption of an entity's pair (WaterTaxEntityGetName below); its
    // percent, the pair's share total and its tax to the outs that are given.
    CString WaterTaxEntityGetName(LONG watertaxentityID, double* taxPercent, double* shares, LONG* watertaxID,
                                  int useAbbreviation);
    // "source type category" (the category's abbreviation with
    // `abbreviate`); the pair's shares rounded down to the decimal places
    // through `shares` when given and the source type is above 0.
    CString WaterTaxEntityGetName(LONG watersourcetypeID, LONG watersharecategoryID, double* shares, int abbreviate);
    // The positive percents of the entity's row (wholeTax 0 and an id above
    // 0), else of its tax (with wholeTax 0 only its pair's).
    double WaterTaxEntityGetTotal(_WaterTaxEntityListItem* entity, int wholeTax);
    // TRUE when the tax has no entity; FALSE (logged) when that cannot be read.
    BOOL WaterTaxIsGlobal(LONG watertaxID);

    // -- tax and entity lists
    // The taxes' names with their ids (emptied with `reset` when the select
    // gave rows); their amounts added to *taxTotal, *shares the assessed
    // shares of the last one.
    void bookpageShowWaterTaxFind(HWND dialog, UINT id, const char* sql, int reset, double* taxTotal, double* shares);
    // "  25.00%  caption" per allocation of the select, each carrying a
    // _WaterTaxEntityListItem; the total of the positive percents.
    double bookpageShowWaterTaxEntityFind(HWND dialog, UINT id, const char* sql, int reset, double*);
    // Every source type and category pair some holding uses, each carrying
    // a _WaterTaxEntityListItem {-1, -1, pair, 0.0, -1, 0.0}.
    void bookpageShowWaterTaxEntities(HWND dialog, UINT id, const char*, int reset);
    void bookpageShowWaterAssessmentFind(HWND, UINT, const char*, int) {}

    // -- billing lists' item data: attach a copy (0; E_FAIL for no record, a
    // control id below 1 or no memory; E_UNEXPECTED when the control refuses
    // it), release every copy (0; E_UNEXPECTED when the control cannot count),
    // find an entry (its index or -1), place a new one (*position: -1 when
    // the list cannot count; always 0).
    LONG bookpageShowWaterTaxEntityFindItemDataAlloc(HWND dialog, LONG id, LONG index, _WaterTaxEntityListItem* item);
    LONG bookpageShowWaterTaxEntityFindItemDataFree(HWND dialog, LONG id);
    LONG bookpageShowWaterTaxEntitiesItemDataAlloc(HWND dialog, LONG id, LONG index, _WaterTaxEntityListItem* item);
    LONG bookpageShowWaterTaxEntitiesItemDataFree(HWND dialog, LONG id);
    LONG billrateShowFindItemDataAlloc(HWND dialog, LONG id, LONG index, _OrderBillRateListItem* item);
    LONG billrateShowFindItemDataFree(HWND dialog, LONG id);
    // The copy carries the ids, UoM, bill, balance and period only.
    LONG orderbillShowFindItemDataAlloc(HWND dialog, LONG id, LONG index, _OrderBilling* item);
    LONG orderbillShowFindItemDataFree(HWND dialog, LONG id);
    LONG bookpageShowBillingPeriodsItemDataAlloc(HWND dialog, LONG id, LONG index, _BillingPeriods* item);
    LONG bookpageShowBillingPeriodsItemDataFree(HWND dialog, LONG id);
    LONG bookpageFindWaterTaxEntitiesItemData(HWND dialog, LONG id, LONG watersourcetypeID, LONG watersharecategoryID);
    LONG orderbillFindBillRateItemData(HWND dialog, LONG id, LONG orderbillID);
    LONG bookpageFindBillingPeriodsItemData(HWND dialog, LONG id, CTime start, CTime end);
    // After the periods that start by `start`.
    LONG bookpageBillingPeriodsInsertFind(HWND dialog, LONG id, CTime start, CTime end, LONG* position);
    // Before the first rate of the pair whose range ends above `UoMRateStart`.
    LONG bookpageOrderBillRateInsertFind(HWND dialog, LONG id, double UoMRateStart, double UoMRateEnd,
                                         LONG watersourcetypeID, LONG watersharecategoryID, LONG* position);
    // ==== end of assessments, taxes and the billing lists ====
    // ==== water bills, order bills, bill rates and the season reset ====
    // (quillard/src/database/bills.cpp, billrates.cpp, orderbills.cpp, systemreset.cpp)
    // Reads of one row take the first by key; a missing row leaves the outs.

    // -- water bills (one WaterBill row per individual assessment row)
    // The bill's balance (0.0 without a bill); the other fields to the outs given.
    double WaterBillGet(LONG waterassessmentindID, double* waterbillPayment, LONG* watertaxID, CTime* dateDue,
                        CString* paymentMethod, double* pastduePrcnt);
    // New balance and payment ("Chnge", now); the last three are not used.
    // 0; E_UNEXPECTED without a bill, E_FAIL when the row is not written.
    LONG WaterBillingUpdate(LONG waterassessmentindID, double waterbillBalance, double waterbillPayment, CTime* dateDue,
                            CString* paymentMethod, double* pastduePrcnt);
    // The number of bills; the assessed amounts less the balances of the
    // bills below their amount to *payments when that is above 0.
    LONG WaterBillGetCountPayments(double* payments);
    // The sum of the user's bill balances to *balance; no bill leaves it.
    void bookpageWaterBillingBalance(HWND, LONG userID, double* balance);
    // Every bill and bill history row, then the past-due assessment rows
    // (-3), as one unit of work: 0, or E_FAIL when a statement failed.
    LONG WaterBillingDelete();
    // A new bill ("Creat", now); without a due date 12/31/2036 23:59:59,
    // without a percent 0.0, without a method the empty text. 0, or E_FAIL.
    LONG WaterBillingInsert(LONG waterassessmentindID, double balance, double payment, LONG watertaxID, CTime* dateDue,
                            CString* paymentMethod, double* pastduePrcnt);
    LONG WaterBillGetCount();
    // One entry per individual row of the caller's select: the tax's name,
    // "AssessBillMinimum" (-2) or "Past Due Adjust" (-3), the row's id as
    // item data; the positive amounts listed added to *total.
    void bookpageShowWaterBillingFind(HWND dialog, UINT id, const char* sql, int reset, double* total);
    // Every bill and bill history row: 0, or E_FAIL.
    LONG WaterBillingSystemReset(int);

    // -- order bill rates (OrderBillRate); the entity gives the source type and category
    // 0; E_FAIL when the row is not stored. Each pauses 1.5 s.
    LONG OrderBillRateInsert(HWND, _WaterTaxEntityListItem* entity, int bIncludeLeases, int bIncludeExtraInventories,
                             double sharebillrate, double sharebillrateMin, double UoMRateStart, double UoMRateEnd);
    // 0; E_UNEXPECTED without the rate, E_FAIL when it is not written.
    LONG OrderBillRateUpdate(HWND, LONG orderbillrateID, _WaterTaxEntityListItem* entity, int bIncludeLeases,
                             int bIncludeExtraInventories, double sharebillrate, double sharebillrateMin,
                             double UoMRateStart, double UoMRateEnd);
    // The rate into the outs given (always 0).
    LONG OrderBillRateGet(HWND, LONG orderbillrateID, _WaterTaxEntityListItem* entity, int* bIncludeLeases,
                          int* bIncludeExtraInventories, double* sharebillrate, double* sharebillrateMin,
                          double* UoMRateStart, double* UoMRateEnd);
    LONG GetOrderBillRate(LONG orderbillrateID, LONG* watersourcetypeID, LONG* watersharecategoryID,
                          int* bIncludeLeases, int* bIncludeExtraInventories, double* sharebillrate,
                          double* sharebillrateMin, double* UoMRateStart, double* UoMRateEnd, CTime* updt_dt);
    // "source type category" (the category's name); empty without the rate.
    CString OrderBillRateGetName(LONG orderbillrateID);
    // Rate, start and end (two decimals in 10 characters, three blanks after
    // each), the source type, a blank and the category's abbreviation.
    CString billrateBuildName(_OrderBillRateListItem* rate, LONG digitsLeft, LONG digitsRight);
    // The rates of a pair, each placed by bookpageOrderBillRateInsertFind
    // with a copy as item data; the number of rates read.
    LONG billrateShowFind(HWND dialog, UINT id, CString text, int reset, LONG watersourcetypeID,
                          LONG watersharecategoryID, LONG digitsLeft, LONG digitsRight);
    // The index of the rate's entry, or -1.
    LONG billrateFindBillRateItemData(HWND dialog, LONG id, LONG orderbillrateID);
    // Only the id is read. Refused (box, E_FAIL) while order bills use the
    // rate; 0 after the delete (also of no row), which pauses 1.5 s.
    LONG OrderBillRateDelete(HWND, LONG orderbillrateID, _WaterTaxEntityListItem*, int, int, double, double, double,
                             double);

    // -- order bills (OrderBill); rate -2 a minimum-charge row, -3 a past-due row
    // The amount (two decimals in 20 characters), three blanks, the due date
    // "%m/%d/%Y", six blanks, the source type, a blank and the category.
    CString orderbillBuildName(_OrderBilling* bill);
    // A minimum-charge row's line: the amount with leading zeros to 10
    // characters, three blanks, the due date, six blanks, the caption;
    // empty for any other row.
    CString orderbillBuildMinName(_OrderBilling* bill);
    // A user's order bills appended to a list box (emptied first with
    // `reset`), each carrying a copy; the bills listed added to *total.
    void bookpageShowOrderBillingFind(HWND dialog, UINT id, char*, LONG userID, int reset, double* total);
    void bookpageShowOrderBillingPastDueFind(HWND dialog, UINT id, char*, LONG userID, int reset, double* total);
    void bookpageShowOrderBillingMinFind(HWND dialog, UINT id, char*, LONG userID, int reset, double* total);
    // The bill into the outs given (always 0).
    LONG GetOrderBill(LONG orderbillID, LONG* orderbillrateID, LONG* userID, double* UoM, double* bill, double* balance,
                      double* lastpayment, CTime* strt_dt, CTime* end_dt, CTime* updt_dt, CTime* dateDue,
                      CString* paymentMethod, double* pastduePrcnt);
    // The sum of the user's order-bill balances to *balance; none leaves it.
    void bookpageOrderBillingBalance(HWND, LONG userID, double* balance);

    // -- the season reset: three questions, then one unit of work (see
    // systemreset.cpp). E_FAIL when the user declines or a step failed.
    // `progress` hears how far the run is through the rows it writes one by
    // one: `done` of `total` of the kind named ("Reading", "Lease", "Holding");
    // false cancels the run: it rolls back whole, shows no box and answers
    // E_ABORT.
    using ResetProgress = std::function<bool(const char* noun, LONG done, LONG total)>;
    static constexpr char kResetCancelled[] = "System Reset was cancelled; nothing was changed.";
    LONG SystemReset(HWND owner, const ResetProgress& progress = {});
    // Its steps, each 0 or a failure code.
    LONG SystemResetMeters(HWND);
    LONG SystemResetMeterReadings(HWND);
    LONG SystemResetInventoryInactive();
    LONG SystemResetInventoryLeases(HWND);
    LONG SystemResetInventory(HWND);
    // The acre-feet of the holding's valid leases at the holding's
    // allocation; their shares added to *leasedShares; -1.0 when the holding
    // cannot be read.
    double SystemResetWaterTypeUserGetLeaseInvShares(HWND, LONG watertypeuserID, double* leasedShares, CTime, CTime);
    LONG SystemResetAssessments(HWND, int);
    LONG SystemResetOrderBilling(HWND);
    LONG SystemResetLeases(HWND);
    // ==== end of water bills, order bills, bill rates and the season reset ====
    // ==== allocation conversion: the inventories after a share-allocation change ====
    // The scope is one source type (byType 0, id a watersourcetypeID) or every
    // source type of a water type (byType nonzero, id a watertypeID). Each
    // operation is one unit of work (it joins one open on the database): a
    // holding or lease that cannot be converted or stored, or a select that
    // does not run, logs its entry through the owner book and rolls back every
    // inventory it changed. 0, or E_FAIL.
    //
    // Holdings with shares and inventory: shares at the old allocation, units
    // at the new one rounded to the decimal places; a history copy, ActionCD
    // "ShAll". An old allocation not above 0 cannot be converted.
    LONG bookpageUpdateInventory(HWND unused, int byType, LONG id, double newAllocation, double oldAllocation);
    // Valid leases with shares of those holdings whose allocation is not the
    // new one (rounded down): shares at the lease's own allocation, units at
    // the new one unrounded, the new allocation stored; history, "ShAll".
    LONG bookpageUpdateInventoryLeases(HWND unused, int byType, LONG id, double newAllocation);
    // Whether a conversion of the scope can run: S_OK; S_FALSE with the
    // source type ("source type") of the first holding or lease that has
    // inventory but whose old allocation (the given one for holdings, the
    // lease's own for leases) is not above 0; E_FAIL when it could not be
    // told (a select did not run).
    LONG UpdateInventoryBlocked(int byType, LONG id, double oldAllocation, CString* sourceType);
    // ==== end of allocation conversion ====
    // ==== water orders: the order find list (quillard/src/database/orders.cpp) ====
    // Fills a list box with one line per order of `sql` (the thirteen
    // WaterOrder columns in table order), each entry carrying an
    // _OrderListItem; the sum of the listed orders' stored totals. With
    // `oneUser` only the orders of `userID` (a lease order is the lessee's,
    // an extra-inventory order its holder's); with `byGate` or `byMeter` only
    // orders with a gate, whose name is then a column. `from`, `to` and
    // `dateFlag` do not change the list. 0.0 without a connection.
    double bookpageShowOrderFind(HWND dialog, UINT id, const char* sql, int clear, int showEnd, CTime from, CTime to,
                                 int oneUser, int dateFlag, LONG userID, int byGate, int byMeter);
    // One order line: "start [end] [gate     ] amount name(25) - water(25)[ - gate]".
    CString bookpageShowOrderFormat(CTime start, CTime end, int showEnd, int byGate, int byMeter, CString gateName,
                                    double amount, LONG watersourcetypeID, LONG watersharecategoryID, LONG inventoryID,
                                    CString reason, LONG waterleaseID, LONG inventoryLeaseID, LONG userID, int unused);
    // What an order draws on, as its lines and grids show it: "(IT)", "(LIT)"
    // with the source type and category, "(I)", "(LI)" with the inventory's
    // reason, "(L)" with the source type and category, or the source type and
    // category alone for own water; ":" and the lease's or inventory's id.
    CString OrderWaterText(LONG watersourcetypeID, LONG watersharecategoryID, LONG inventoryID, const CString& reason,
                           LONG waterleaseID, LONG inventoryLeaseID);
    // An extra inventory as the order lists need it (GetInventoryActualDeliver):
    // its source type and category, its lease, its reason and its owner.
    LONG OrderInventoryFacts(LONG inventoryID, LONG* watersourcetypeID, LONG* watersharecategoryID, LONG* waterleaseID,
                             CString* reason, LONG* userID);
    // Item data of the order lists (list boxes): as the source-type pair.
    LONG bookpageShowOrderFindItemDataAlloc(HWND dialog, LONG id, LONG index, _OrderListItem* item);
    LONG bookpageShowOrderFindItemDataFree(HWND dialog, LONG id);
    // ==== end of water orders ====

    // ==== deliveries of water (Volumes) and their statistics ====
    // (quillard/src/database/volumes.cpp). A delivery is booked on a whole
    // source (watertypeID -1) or on one water type of a source.

    // Lists the deliveries of a select over Volumes (null or empty: every
    // delivery by date) into a list box: "mm/dd/yy comment volume", the
    // volume rounded down to the decimal places, the volumeID as item data.
    // With `reset` the list loses its selection and entries first. Every
    // volume is added as stored to *total when given (never cleared). 0.
    LONG volumesShowFind(HWND dialog, UINT id, const char* sql, double* total, int reset);
    // One delivery into the outs that are given: 0; E_FAIL when there is no
    // such delivery (outs untouched); E_UNEXPECTED for an id not above 0.
    LONG volumesGet(LONG volumeID, LONG* watersourceID, LONG* watertypeID, double* volume, CTime* volume_dt,
                    CString* comment);

    // The statistics compare what was delivered with what the holders
    // ordered. An order belongs to a source type through what it draws on:
    // its holding (userID), its lease (the lease's own source type when it
    // names one, else its holding's) or its extra inventory (by the same
    // rule). Unused = delivered - ordered; percent unused = 100 - ordered /
    // delivered x 100, 100 when nothing was ordered, 0 (logged) when orders
    // meet no delivery. Every out that is given is written.

    // Every order of a source (sourceType 0: its whole-source deliveries) or
    // of a source type (its own deliveries) against the deliveries up to
    // today. 0 (outs untouched without a connection), or E_FAIL when a
    // select did not run (outs untouched).
    LONG volumesStats(LONG id, int sourceType, double* delivered, double* ordered, double* unused,
                      double* percentUnused);
    // A source type's orders started by today, each re-expressed at the
    // current allocation of what it draws on, against its deliveries up to
    // today. 0, or E_FAIL when a select did not run.
    LONG volumesSourceTypeStats(LONG watersourcetypeID, double* delivered, double* ordered, double* unused,
                                double* percentUnused);
    // One delivery of `delivered` on `day` used up by the orders active that
    // day, in start order. `carried` (long to double, kept by the caller from
    // one delivery to the next) holds what each order still lacks (0: fully
    // covered, never walked again); *carryChange is how much this delivery
    // changed the sum carried. The two dates are not used. 0 (outs untouched
    // without a connection), or E_FAIL when the select did not run.
    LONG volumesStatsReport(LONG watersourceID, CTime from, CTime to, double delivered, double* ordered, double* unused,
                            double* percentUnused, CTime day, keyValuePairList* carried, double* carryChange);
    LONG volumesSourceTypeStatsReport(LONG watersourcetypeID, CTime from, CTime to, double delivered, double* ordered,
                                      double* unused, double* percentUnused, CTime day, keyValuePairList* carried,
                                      double* carryChange);
    // Counts the deliveries from the first day through the whole last day
    // (either may be null: no bound): whole-source ones onto *sources,
    // source-type ones onto *sourceTypes (each when given; never cleared).
    // 0, or E_FAIL when the select did not run or gave no row.
    LONG volumesSourceCountReport(const CTime* from, const CTime* to, LONG* sources, LONG* sourceTypes);
    // ==== end of deliveries ====

    // ==== inventory rows: readers, order sums, lists and texts ====
    // (quillard/src/database/inventoryrows*.cpp)
    // Every out may be null and is written only with a value read; callers
    // preset ids to -1. A row belongs to a holding (watertypeuserID) or to a
    // lease (waterleaseID); its owner is the holder, or the lessee.

    // -- one Inventory row by its id. The dates are written only when both
    // outs are given and the row has both. 0; E_FAIL when no row was read
    // (none has the id, or no connection), every out as preset.
    LONG GetInventory(LONG inventoryID, LONG* grpID, LONG* watertypeuserID, LONG* waterleaseID, LONG* watersourcetypeID,
                      CTime* strt_dt, CTime* end_dt, double* shareAllocation, CString* Reason, double* inventory,
                      double* waterShares, int* bIncludeLeases, LONG* userID);
    // The same without the row's own source type column: the source type and
    // category the row's water counts under instead, as the short
    // GetInventoryActualDeliver gives them (-1 when its holding or lease is
    // gone). The two names are one operation.
    LONG GetInventoryActual(LONG inventoryID, LONG* grpID, LONG* watertypeuserID, LONG* waterleaseID,
                            LONG* watersourcetypeID, LONG* watersharecategoryID, CTime* strt_dt, CTime* end_dt,
                            double* shareAllocation, CString* Reason, double* inventory, double* waterShares,
                            int* bIncludeLeases, LONG* userID);
    LONG GetInventoryActualDeliver(LONG inventoryID, LONG* grpID, LONG* watertypeuserID, LONG* waterleaseID,
                                   LONG* watersourcetypeID, LONG* watersharecategoryID, CTime* strt_dt, CTime* end_dt,
                                   double* shareAllocation, CString* Reason, double* inventory, double* waterShares,
                                   int* bIncludeLeases, LONG* userID);
    // Whose water a row is: its group, owner, source type, category, source
    // and water type. A lease row counts under its holding's source type and
    // category here; the Deliver form takes the lease's own when the lease
    // names one. Always 0 (a missing row or holder leaves the outs).
    LONG GetInventoryActual(LONG inventoryID, LONG* grpID, LONG* userID, LONG* watersourcetypeID,
                            LONG* watersharecategoryID, LONG* watersourceID, LONG* watertypeID);
    LONG GetInventoryActualDeliver(LONG inventoryID, LONG* grpID, LONG* userID, LONG* watersourcetypeID,
                                   LONG* watersharecategoryID, LONG* watersourceID, LONG* watertypeID);
    // The same (without source and water type) for every row, read together
    // rather than a few statements a row: each id with the outs the short
    // form writes (an out it leaves is none). False when they could not be read.
    struct InventoryOwner {
        std::optional<LONG> grpID, userID, watersourcetypeID, watersharecategoryID;
    };
    bool InventoryOwners(bool deliver, std::unordered_map<LONG, InventoryOwner>* owners);
    // Every row's reason, amount and holder as GetInventory gives them (a
    // holder it leaves is -1), read together; a row not there is absent.
    struct InventoryReason {
        CString reason;
        double inventory = 0.0;
        LONG userID = -1;
    };
    bool InventoryReasons(std::unordered_map<LONG, InventoryReason>* reasons);
    // An extra-inventory group as its first row (lowest inventoryID) has it,
    // with the names of its source type ("source type") and category; a lease
    // row counts under its holding's. 0; E_FAIL when the group has no row
    // (every out as preset).
    LONG GetInventoryGrp(LONG grpID, LONG* watersourcetypeID, LONG* watersharecategoryID, CTime* strt_dt, CTime* end_dt,
                         double* shareAllocation, int* bIncludeLeases, CString* Reason, CString* sourceTypeName,
                         CString* categoryName, CString* categoryAbbreviation);

    // -- water ordered against the inventories of one source type and share
    // category (a category of 0 or less: the holdings without one, NULL
    // included). Each member gives the UoM ordered and adds a second figure
    // to *inventory when given (never reset): WTU orders on the holdings'
    // own water, with the holdings' water; WL orders on their leases, with
    // the leases' water; IWTU and IWL orders on the extra-inventory rows of
    // the holdings or of their leases, with the holdings' water; IITWTU and
    // IITWL orders on the rows transfers made for them, with those rows'
    // inventory. A holding, lease or row counts once in the second figure,
    // and only when an order draws on it. The heads add their two members;
    // 0.0 for a source type not above 0. Without a connection, 0.0.
    double GetWaterSourceTypeCatOrders(LONG watersourcetypeID, LONG watersharecategoryID, double* inventory);
    double GetWaterSourceTypeCatOrdersWTU(LONG watersourcetypeID, LONG watersharecategoryID, double* inventory);
    double GetWaterSourceTypeCatOrdersWL(LONG watersourcetypeID, LONG watersharecategoryID, double* inventory);
    double GetWaterSourceTypeCatOrdersI(LONG watersourcetypeID, LONG watersharecategoryID, double* inventory);
    double GetWaterSourceTypeCatOrdersIWTU(LONG watersourcetypeID, LONG watersharecategoryID, double* inventory);
    double GetWaterSourceTypeCatOrdersIWL(LONG watersourcetypeID, LONG watersharecategoryID, double* inventory);
    double GetWaterSourceTypeCatOrdersIIT(LONG watersourcetypeID, LONG watersharecategoryID, double* inventory);
    double GetWaterSourceTypeCatOrdersIITWTU(LONG watersourcetypeID, LONG watersharecategoryID, double* inventory);
    double GetWaterSourceTypeCatOrdersIITWL(LONG watersourcetypeID, LONG watersharecategoryID, double* inventory);
    // -- texts and lists of Inventory rows. Amounts are rounded down to the
    // decimal places, without blanks; days read "%m-%d-%y". A row made by a
    // transfer carries "ZVP(IT)" in its Reason.
    // A group's line: "start   end   reason   allocation   source type",
    // then for a category above 0 a blank, and a blank and the category's
    // abbreviation (its name without one) when it has a name.
    CString InventoriesNameBuild(LONG watersourcetypeID, LONG watersharecategoryID, double shareAllocation, CTime start,
                                 CTime end, CString reason);
    // A row's line (no dates): "reason   allocation   source type", then for
    // a category above 0 a blank and its abbreviation, else its name. Empty
    // for no row.
    CString InventoryNameBuild(LONG inventoryID);
    // A row's block for reports, eight lines ending in CR LF; empty for no row.
    // A row a transfer made shows as its original inventory the amount of its
    // first transfer (by key) that names one, read here by its own select.
    CString InventoryNameBuildRpt(LONG inventoryID);
    // The same with that amount as the caller's select read it (null: none
    // names one; kInventoryTransferredSql).
    CString InventoryNameBuildRpt(LONG inventoryID, const double* transferred);
    // That amount as a column of a select of Inventory rows `a`.
    static constexpr const char* kInventoryTransferredSql =
        "( select t.watertransferinventory from waterInventoryTransfer t where t.waterinventorytransferID = "
        "( select min( s.waterinventorytransferID ) from waterInventoryTransfer s where s.inventoryID = "
        "a.inventoryID and s.watertransferinventory is not null ) )";
    // The reasons of the extra inventories (no transfer rows) into a combo
    // box, emptied first with `clear`; the text is not used. S_OK without a
    // connection, else the query's result.
    LONG bookpageShowInventoryReasons(HWND dialog, UINT id, const char* text, int clear);
    // The Inventory rows of a user's holdings and leases that overlap the
    // period (transfer rows included) into a combo box: "(L)" before a lease
    // row's line, each entry carrying an _InventoryListItem of the row. Rows
    // whose holding (a lease's: the lease's) has a certificate that is not
    // valid are left out. With `clear` the entries' records are released and
    // the box emptied first. A non-empty *sql replaces the select.
    // S_OK without a connection; E_UNEXPECTED for a user below 0; else the
    // query's result.
    LONG bookpageShowOrderInventory(HWND dialog, UINT id, LONG userID, CTime start, CTime end, int clear, CString* sql);
    // -- time texts of year-first date-time cells ("2004-01-01 08:30:00"),
    // split into six fields as quillard::splitDateTime does; no table is read.
    // "hour:minute:second" as written in the text (a fraction of a second
    // stays); 0.
    LONG ScheduleFormatTime(const char* text, CString* out);
    LONG FormatTime(const char* text, CString* out);
    // Today (local) at the text's time of day, the other fields 0; an empty
    // text writes nothing. 0.
    LONG ConvertCStringToSYSTEMTIME(CString text, SYSTEMTIME* out);
    // Both texts' fields, milliseconds 0, the day of the week left. 0;
    // E_UNEXPECTED, writing nothing, unless both outs are given.
    LONG ConvertCStringTimeToSYSTEMTIMEDate(CString startText, CString endText, SYSTEMTIME* start, SYSTEMTIME* end);
    // The value with two decimals right-aligned in `width` characters (10
    // for a width below 1), never cut; the two ints are not used.
    CString FormatDecimal(double value, int, int, LONG width);
    // ==== end of inventory rows ====
    // ==== extra-inventory groups: creation, change, debit, deletion, counts,
    // the order checks and the group find list ====
    // (quillard/src/database/inventorygroups.cpp, inventorygrouplist.cpp)
    // A group is the Inventory rows sharing a grpID: one per holding of a
    // source type and share category with shares and, with leases included,
    // one per valid lease of those holdings. Amounts go into SQL rounded down
    // to the decimal places, texts through plat::db::quote. A category id of
    // 0 or less stands for holdings without a category. With no connect
    // string in use the operations do nothing and return 0.

    // -- creation. InventoryAdd is one unit of work: the new group id (one
    // above every row and group id) is taken inside it, so two workstations
    // never share a group, and a row that cannot be written leaves no row of
    // the group. The period runs from 00:00:00 of its first day to 23:59:59 of
    // its last. A holding's row, with leases included, holds its shares less
    // its valid leases' (never below 0), which get rows of their own; so a
    // group's rows add up to the holdings' shares. A holding or lease whose
    // certificate inventory says not valid gets no row. Pauses 1.5 seconds
    // after the holding rows and again after the lease rows. 0; E_FAIL for no
    // pair, an allocation below 0 or not finite, an end before the start, or
    // when nothing was kept. The last three arguments are not used.
    LONG InventoryAdd(HWND unused, _InventoryListItemCb* pair, double shareAllocation, CTime start, CTime end,
                      BOOL includeLeases, CString reason, int, LONG, LONG*);
    // The holding rows / the lease rows of a group, each as one unit of work
    // with its pause; dates as given. The item and the last arguments are
    // not used. 0, or E_FAIL when a select or a row failed (nothing kept).
    LONG InventoryApply(LONG grpID, LONG watersourcetypeID, LONG watersharecategoryID, double shareAllocation,
                        CTime start, CTime end, BOOL includeLeases, CString reason, CTime now,
                        _InventoryListItem* unused, LONG, LONG*);
    LONG InventoryApplyLeases(LONG grpID, LONG watersourcetypeID, LONG watersharecategoryID, double shareAllocation,
                              CTime start, CTime end, BOOL includeLeases, CString reason, CTime now,
                              _InventoryListItem* unused, LONG);
    // One holding's row / one valid lease's row: 0 also when it gets none
    // (missing, no certificate, not valid); E_FAIL when a read or the insert
    // failed.
    LONG InventoryApplyWTU(LONG grpID, LONG watertypeuserID, double shareAllocation, CTime start, CTime end, CTime now,
                           int includeLeases, CString reason, _InventoryListItem* unused);
    LONG InventoryApplyWL(LONG grpID, LONG waterleaseID, double shareAllocation, CTime start, CTime end, CTime now,
                          BOOL includeLeases, CString reason, _InventoryListItem* unused);

    // -- change. InventorySave compares with the group as stored (its first
    // row), the new dates taking the stored times of day: no change writes
    // nothing. Otherwise every row gets the new period, reason and
    // allocation and, when its shares come to more than 0, its shares and
    // inventory recomputed; with one Inventoryhist row of the values before,
    // all in one unit of work. A group without rows is 0. E_FAIL for no
    // group or a bad allocation, or when anything failed (nothing changed).
    // The caller refuses a change while orders draw on the group
    // (InventoryOrdersExist).
    LONG InventorySave(HWND unused, _InventoryListItem* group, double shareAllocation, CTime start, CTime end,
                       CString reason);
    // The recomputation alone, dates as given, the group's include-leases
    // flag from the item; one unit of work. 0 or E_FAIL.
    LONG InventoryUpdate(_InventoryListItem* group, double shareAllocation, CTime start, CTime end, CString reason,
                         CTime now);
    // Sets one row's inventory, rounded down, and its updt_dt; an amount
    // equal to the stored one (once rounded) writes nothing. 0 also for an id
    // below 1; E_UNEXPECTED for no such row; E_FAIL when the read or the
    // update failed. Joins a unit of work open on the database.
    LONG InventoryUpdateInventory(LONG inventoryID, double inventory);

    // -- deletion: the group's rows and history rows as one unit of work.
    // While any order draws on a row of it, shows "User's Water Exists in
    // other tables" over the data book and deletes nothing. 0; E_FAIL for no
    // group, a refusal, or when a check or a delete failed.
    LONG InventoryDelete(HWND unused, _InventoryListItem* group, LONG*, LONG);

    // -- counts and order checks
    // The group's row count, -1 when it could not be read; with `ids`, when
    // above 0, a zeroed block of count + 1 ids from the COM task allocator
    // for the caller to free, and 0 to *count when given.
    LONG InventoryExists(LONG grpID, _InventoryListID** ids, LONG* count);
    LONG InventoryCount(LONG grpID);  // 0 for a group id below 1; -1 when it could not be read
    // The rows of the pair (holding or lease rows) with exactly these dates
    // and allocation; with matchReason and a reason the same reason, with
    // matchLeases the same include-leases flag; transfer rows only with bit
    // 0 of flags. -1 when the select did not run.
    LONG InventoryCount(LONG watersourcetypeID, LONG watersharecategoryID, double shareAllocation, CTime start,
                        CTime end, BOOL includeLeases, CString reason, BOOL matchReason, BOOL matchLeases, LONG flags);
    double InventoriesExist(LONG, LONG) { return 0.0; }
    // Whether an order draws on the item's row (inventoryID above 0), else on
    // a row of its group; TRUE also when that could not be told (logged), so
    // that the change it guards is refused.
    BOOL InventoryOrdersExist(_InventoryListItem* item);
    // The sum of the orders drawn on one row; 0.0 for none.
    double InventoryOrdersExist(LONG inventoryID);

    // -- the group find list (list box): one entry per group but transfers,
    // "start   end   reason   allocation   source type[ category]" from the
    // group's first row, each carrying an _InventoryListItem (inventoryID -1,
    // inventory 0, at most 51 characters of the reason). With `reset` the
    // entries' records go and the list is emptied first. 0, or the select's
    // failure.
    LONG bookpageShowInventoryFind(HWND dialog, UINT id, char* unused, int reset);
    LONG bookpageShowInventoryFindItemDataAlloc(HWND dialog, LONG id, LONG index, _InventoryListItem* item);
    LONG bookpageShowInventoryFindItemDataFree(HWND dialog, LONG id);
    // The seven lines of an inventory in a report, each added to the list
    // box (when given) and, with CR LF, to the text returned; then an empty
    // entry in the list box. The reason is in parentheses with `lease`.
    CString InventoryNameBuildRptFind(HWND dialog, UINT id, LONG watersourcetypeID, LONG watersharecategoryID,
                                      double shareAllocation, CTime start, CTime end, CString reason, int lease,
                                      double shares, double inventory);
    // ==== end of extra-inventory groups ====
    // ==== inventory transfers, their list and totals, and the guarded
    // holding and lease deletes ====
    // (quillard/src/database/transfers*.cpp)
    // A transfer is the receiver's Inventory row (Reason "ZVP(IT)"), the
    // waterInventoryTransfer row naming it and the transferor's lowered
    // acre-feet. Amounts go into SQL as decimal texts of the decimal places,
    // texts through plat::db::quote cut to the record's 29 and 49 characters.
    // New rows are known by the key their insert gave; the where texts handed
    // back name that key. A failing statement fails the operation, and an
    // operation run inside an open unit of work makes it roll back.

    // -- making a transfer; the caller runs the three in one unit of work:
    // date, CreateInventoryTransferInventory (its id into inventoryID),
    // CreateInventoryTransfer (its id into waterinventorytransferID),
    // AdjustInventoryTransferUser with the transferor's acre-feet less the
    // amount.
    // The receiving row: the amount rounded to the decimal places (written
    // back into the record), shares = amount / the record's shareAllocation.
    // The new inventoryID, or -1 for no record, an allocation not above 0
    // (refused with a box over the data book) or a failed insert.
    LONG CreateInventoryTransferInventory(_InventoryTransfer* transfer, CString* where = nullptr);
    // The transfer row (ActionCD 1, transfer_dt and updt_dt the record's
    // date) with both sides' allocations and acre-feet as stored now. The new
    // id, or -1 for no record, an inventoryID not above 0 or a failed insert.
    LONG CreateInventoryTransfer(_InventoryTransfer* transfer, CString* where = nullptr);
    // The transferor's waterAcreFt (the lease's when the record names one,
    // else the holding's), rounded down. 0, or E_FAIL when it failed.
    LONG AdjustInventoryTransferUser(_InventoryTransfer* transfer, double acreFt);

    // -- history, change and deletion of a stored transfer
    // A copy of the stored row into waterInventoryTransferHist; the new key,
    // or -1 for no record, no stored row or a failed insert.
    LONG CreateInventoryTransferHist(_InventoryTransfer* transfer, CString* where = nullptr);
    // One unit of work: history, the transfer row (new amount, ActionCD 2,
    // both sides' values as they stand), the receiving row (the amount less
    // the orders drawn on it, shares at the transferor's allocation) and the
    // allocation of those orders. *amount comes back as the amount less the
    // orders. 0 for no record or id; E_FAIL when refused (an allocation not
    // above 0, with a box) or when a step failed (nothing changed).
    LONG AdjustInventoryTransfer(_InventoryTransfer* transfer, double* amount);
    // One unit of work: history, the transfer row, the receiving row (when
    // inventoryID is above 0). 0 (also for no record or id), or E_FAIL.
    LONG DeleteInventoryTransfer(_InventoryTransfer* transfer);
    LONG DeleteInventoryTransfer(LONG waterinventorytransferID);  // 0 for an id not above 0
    LONG DeleteInventoryTransferInventory(LONG inventoryID);      // 0 for an id not above 0

    // -- reads
    // The stored transfer into the outs that are given (NULL cells leave
    // them); `sql`, when not empty, is run instead. 0 also when no row was
    // found (outs as preset); E_FAIL for an id not above 0 without `sql`, or
    // a failed select; 0 without a connection.
    LONG GetWaterInventoryTransfer(LONG waterinventorytransferID, LONG* watertypeuserID, LONG* waterleaseID,
                                   LONG* watertypeuserIDto, LONG* waterleaseIDto, double* watertransferinventory,
                                   double* shareAllocation, double* waterAcreFt, double* shareAllocationto,
                                   double* waterAcreFtto, LONG* ActionCD, LONG* inventoryID, CTime* transfer_dt,
                                   CString* certificate, CString* reason, CTime* updt_dt, CString sql);
    // The orders drawn on the transfer's Inventory row, rounded, then
    // rounded down to the decimal places; 0.0 for none.
    double GetInvTransferOrderTotal(_InventoryTransfer* transfer);
    // "name source type category" of each side, a lease side with "(L)"
    // before the source type; from line "\n" to line. The reverse flag does
    // not change the text.
    CString GetInvTransferVitalsCstr(_InventoryTransfer* transfer, CString* from, CString* to, int reverse);

    // -- the transfer list of one shareholder: as giver (flag 0) or receiver
    // (flag nonzero), ten columns per transfer, each line carrying an
    // _InventoryTransfer from the COM task allocator. Without a list the
    // transfers are only counted. Rows whose updt_dt is NULL are left out.
    // The count; 0 without a connection or a user.
    LONG bookpageShowInvTransferList(LONG userID, bookListSQL* list, CString sql, int flag);

    // -- transfer totals: the inventory rows the transfers made (giver side
    // for side 0, receiver side otherwise), the second figure added to
    // *second when given. 0.0, *second untouched, when nothing can be read.
    double GetInventoryTransferUserTotalWTU(LONG userID, int side, double* ordered);
    double GetInventoryTransferUserTotalWL(LONG userID, int side, double* ordered);
    double GetInventoryTransferTotalWTU(LONG watertypeuserID, int side, double* transferred);
    double GetInventoryTransferTotalWL(LONG waterleaseID, int side, double* transferred);
    // Each transfer's figures re-expressed at `shareAllocation`; rows with an
    // allocation or amount not above 0 add nothing.
    double GetInventoryTransferTotalWLAsShareAllocation(LONG waterleaseID, double shareAllocation, int side,
                                                        double* transferred);

    // -- guarded deletes. Refused, with one box over the data book, while
    // anything still names the row or draws on it; E_FAIL then (the
    // holding's: E_ABORT), and when a check could not run (no box). The history copy ("D") and the deletes
    // are one unit of work.
    // The lease the member set stands on, when it is the lease of `id`
    // (E_FAIL when it stands on another); 0 when deleted or no row to delete.
    LONG LeaseDelete(LONG waterleaseID);
    // The holding and its original allocation rows; 0 when deleted. Its
    // refusal is E_ABORT, so that a page tells it (its box said why) from a
    // failure (E_FAIL, no box).
    LONG WaterTypeUserDelete(LONG watertypeuserID);
    // The holding's Certificate rows: 0; E_FAIL for an id not above 0 or a
    // failed delete.
    LONG CertificateDeleteWaterTypeUser(LONG watertypeuserID);
    // ==== end of inventory transfers ====
    // ==== schedules: rows, hours, lists and their item data ====
    // (quillard/src/database/schedules*.cpp)
    // A window's times are times of day on 2004-01-01. Its length is the
    // difference of the seconds of its two times of day (and of whole days
    // between their dates), never a difference of local times, so a
    // daylight-saving day gives the same hours. A daily schedule is any row
    // whose waterorderID is 0 or below. With no connect string in use the
    // list operations do nothing and return 0.

    // -- one row. GetSchedule: 0, or E_FAIL for no such row or no record set
    // (out untouched). ScheduleGetSchedule writes the outs that are given: 0;
    // E_FAIL for no row; E_UNEXPECTED when the select did not run.
    LONG GetSchedule(LONG scheduleID, _Schedule* out);
    LONG ScheduleGetSchedule(LONG scheduleID, LONG* waterorderID, LONG* userID, LONG* watersourcetypeID,
                             LONG* watersharecategoryID, CTime* start, CTime* end, int* turn);

    // -- hours. The SYSTEMTIME form: the length into *hours and its
    // "hh:mm:ss" appended to *text (each when given; a negative span gets a
    // leading "-"). The text forms read "hour:minute:second" texts (a missing
    // part is 0) onto today's date; an empty text leaves its out unwritten
    // and counts as midnight. Always 0.
    LONG ScheduleCalcHours(SYSTEMTIME start, SYSTEMTIME end, double* hours, CString* text);
    LONG ScheduleCalcHours(CString startText, CString endText, double* hours, CString* text);
    LONG ScheduleCalcHours(CString startText, CString endText, double* hours, CString* text, SYSTEMTIME* startOut,
                           SYSTEMTIME* endOut);
    LONG ConvertCStringTimeToSYSTEMTIME(CString startText, CString endText, SYSTEMTIME* start, SYSTEMTIME* end);
    // Both year-first date-time texts into the SYSTEMTIMEs (both required;
    // E_UNEXPECTED otherwise); hours and text are not touched.
    LONG ScheduleCalcDateShort(CString first, CString second, double* hours, CString* text, SYSTEMTIME* firstOut,
                               SYSTEMTIME* secondOut);
    // "2004-1-5 8:00:00" as "1/5/2004 8:00:00", each field as written. 0.
    LONG ScheduleFormatDateShort(const char* text, CString* out);
    // The order's windows' hours added to *hours: 0; E_FAIL without a
    // window (hours untouched); E_UNEXPECTED when the select did not run.
    LONG ScheduleGetOrderHours(LONG waterorderID, double* hours);
    // The user's daily schedules of one source type and category: their hours
    // added to *totalHours, the hours of `scheduleID` to *scheduleHours. 0;
    // E_FAIL without such a schedule (outs untouched); E_UNEXPECTED when the
    // select did not run.
    LONG ScheduleGetOrderHoursGlobal(LONG userID, LONG scheduleID, LONG watersourcetypeID, LONG watersharecategoryID,
                                     double* totalHours, double* scheduleHours);

    // -- lists (list boxes). A line: "start - end   source type", then
    // "   " and the category's abbreviation, "  Turn", "  Order ID : n".
    // The order form keeps one order's windows in time order; the user form
    // a user's daily schedules, each order, source type and category group
    // in time order. Each line carries a _ScheduleList. With `clear` the old
    // item data is freed and the list emptied; *totalHours (when given) is
    // set to the listed hours. A non-empty statement replaces the built one.
    // The number of lines added.
    LONG kestraneOrderScheduleList(HWND dialog, UINT control, LONG waterorderID, const char* statement, int clear,
                                   double* totalHours);
    LONG kestraneUserScheduleList(HWND dialog, UINT control, LONG userID, const char* statement, int clear,
                                  double* totalHours);
    // One line inserted where the find operations say, with its item data;
    // its hours added to *totalHours and its index to *index. 0.
    LONG bookpageScheduleInsert(HWND dialog, UINT control, LONG scheduleID, LONG waterorderID, LONG watersourcetypeID,
                                LONG watersharecategoryID, CString text, CString startText, CString endText,
                                LONG* index, double* totalHours);
    LONG bookpageScheduleInsertUser(HWND dialog, UINT control, LONG scheduleID, LONG waterorderID,
                                    LONG watersourcetypeID, LONG watersharecategoryID, CString text, CString startText,
                                    CString endText, LONG* index, double* totalHours);
    // Where a window goes: before the first listed window (of the same order,
    // source type and category for the user form) that ends after its start;
    // -1 (append) when none of the group is listed, 0 in an empty list. The
    // two times on 2004-01-01 to the outs. 0.
    LONG bookpageScheduleInsertFind(HWND dialog, LONG control, CString startText, CString endText, LONG* position,
                                    CTime* start, CTime* end);
    LONG bookpageScheduleInsertUserFind(HWND dialog, LONG control, CString startText, CString endText, LONG* position,
                                        CTime* start, CTime* end, LONG scheduleID, LONG waterorderID,
                                        LONG watersourcetypeID, LONG watersharecategoryID);
    // Every window of a user, "        start   end   ( Scheduled Order ID: n )  "
    // or "( Global Schedule ID: n )  ", a blank and the source text, in the
    // statement's order, without item data. 0.
    LONG ScheduleShowScheduleListFind(LONG userID, HWND dialog, UINT control, int reset);
    // The same lines under a bold "Schedules :" at the end of a rich-text
    // view. 0; E_UNEXPECTED for no view.
    LONG ScheduleShowScheduleEdit(LONG userID, bookRichEdit* view, int clear);

    // -- item data: attach a copy (0; E_FAIL for no record, a control id
    // below 1 or no memory; E_UNEXPECTED when the control refuses it), free
    // every copy (0; E_UNEXPECTED when the control cannot count), find the
    // first entry (schedules by scheduleID, sources by source type and
    // category): 0 and its index, E_FAIL for none.
    LONG bookpageShowSchedulesItemDataAlloc(HWND dialog, LONG control, LONG index, _ScheduleList* data);
    LONG bookpageShowSchedulesItemDataFree(HWND dialog, LONG control);
    LONG bookpageShowSchedulesItemDataFind(HWND dialog, LONG control, _ScheduleList* key, LONG* index);
    LONG bookpageShowSourcesItemDataAlloc(HWND dialog, LONG control, LONG index, _ScheduleSources* data);
    LONG bookpageShowSourcesItemDataFree(HWND dialog, LONG control);
    LONG bookpageShowSourcesItemDataFind(HWND dialog, LONG control, _ScheduleSources* key, LONG* index);

    // -- a user's extra inventories for the statistics windows: each row's
    // report lines appended to the list box (never emptied), its shares and
    // inventory added to the totals that are given. A non-empty *sql
    // replaces the select; user 0: every user's. 0; E_UNEXPECTED for a user
    // below 0; the select's failure.
    LONG bookpageShowInventoryRpt(HWND dialog, UINT control, LONG userID, double* shares, double* inventory,
                                  CString* sql);
    // ==== end of schedules ====

    // ==== share certificates: records, checks, sums, holder move, validity,
    // comments and the certificate and comment lists ====
    // (quillard/src/database/certificate*.cpp)
    // Certificate names and types, comment texts and the holder search go
    // into SQL through plat::db::quote. A new certificate's or comment's key
    // (and a comment's seq) comes from its insert, in one unit of work with it.

    // -- records
    // Ids -1, amounts 0, texts empty, active 0, every date now.
    void wcReset(_WaterCertificate* certificate);
    void wchReset(_WaterCertificateHist* history);
    void wcCopy(_WaterCertificate* from, _WaterCertificate* to);
    // Reads the row of the record's key, then computes amtSharesAvailable
    // (amtShares less the shares used) and amtUoM (shares x allocation).
    // E_FAIL for no record or a key below 1, or when the read failed; 0 also
    // when no row has the key (the record stays as it was); 0 without a
    // connection.
    LONG wcGet(_WaterCertificate* certificate);
    LONG wchGet(_WaterCertificateHist* history);

    // -- writes
    // Inserts the certificate (updt_dt now); its key into the record. S_OK,
    // 0 for no record, E_FAIL when the insert failed (key -1).
    LONG wcAdd(_WaterCertificate* certificate);
    // Checks (wcSaveValidate), then writes every column by the key with a
    // history row of the certificate as it was. 0 also for no record or a
    // key below 1; the check's bits when it refuses (nothing written);
    // E_FAIL when a statement failed (nothing written).
    LONG wcSave(_WaterCertificate* certificate, CString* messages);
    // 1 source, 2 type, 4 category: an attached holding (valid or not) lies
    // in another one than the record names; one line per refusal appended to
    // the messages. A check that cannot run refuses with 8 and its own line.
    LONG wcSaveValidate(_WaterCertificate* certificate, CString* messages);
    // Refused with the box "User's Water Exists in other tables" while any
    // certificate inventory names it (0, key kept). Else the history copy
    // and the delete as one unit; the key becomes -1. E_FAIL when it failed.
    LONG wcDelete(_WaterCertificate* certificate);

    // -- sums; -2147467259.0 (E_FAIL) for no record or a key below 1
    // The shares of the holdings attached (whatever their bValid).
    double wcGetSharesUsedSum(_WaterCertificate* certificate, CString* text);
    // The acre-feet of the holdings attached.
    double wcGetInventorySum(_WaterCertificate* certificate, CString* text);
    // The shares of the holdings attached from dtFrom's day to the end of
    // dtTo's day.
    double wchGetSharesUsedSum(_WaterCertificateHist* history, CString* text);

    // -- holder move and validity: each one unit of work (joining one open)
    // A history row for every holding attached through a valid (1) row.
    LONG wcWaterTypeUserHist(_WaterCertificate* certificate);
    // Gives every holding attached through a valid row to userIDTo; the keys
    // of those certificate inventories, joined by ",", to the text. 0 or E_FAIL.
    LONG wcWaterCertificateInventoryMove(_WaterCertificate* certificate, CString* moved);
    // Both of the above for a certificate that passed from previous->userIDTo
    // to changed->userIDTo; the acre-feet of the valid holdings, or -1.0
    // when it failed (nothing moved).
    double wcInventoryMove(_WaterCertificate* previous, _WaterCertificate* changed);
    // The certificate inventories (bit 4 of bValid aside) become 1 (active)
    // or 2, and the leases in force today on their holdings take active,
    // each changed lease with one history row. 0 or E_FAIL (nothing changed).
    LONG wcSetInventories(_WaterCertificate* certificate);
    // The lease part of wcSetInventories alone.
    LONG wcSetInventoriesLease(_WaterCertificate* certificate);
    // Saves the certificate and then moves its holdings (a new holder:
    // `loaded` holds the one before) or applies its validity, as one unit of
    // work: wcSave's result, or E_FAIL when a later step failed.
    LONG wcSaveWhole(_WaterCertificate* loaded, _WaterCertificate* certificate, CString* messages);

    // -- comments
    void wccReset(_WaterCertificateComment* comment);
    void wccCopy(_WaterCertificateComment* from, _WaterCertificateComment* to);
    // The stored form of the text: CR as the byte 0xFF, LF dropped.
    CString wccProcessNewlines(_WaterCertificateComment* comment);
    // The text of the stored form: 0xFF as CR LF.
    CString wccProcessNewlinesReverse(_WaterCertificateComment* comment);
    // Inserts the comment as the certificate's next seq (0 for the first)
    // with updt_dt now; key and seq into the record. S_OK, 0 for no record,
    // E_FAIL when it failed.
    LONG wccAdd(_WaterCertificateComment* comment);
    // Writes the text and updt_dt by the key. 0 for no record or a key below
    // 1, S_OK, or E_FAIL.
    LONG wccSave(_WaterCertificateComment* comment);
    // Deletes by the key; key -1 and seq 0 after. 0 for no record or key, S_OK, E_FAIL.
    LONG wccDelete(_WaterCertificateComment* comment);
    // Reads the row of the key and seq. E_FAIL for no record, a key below 1
    // or a failed read; 0 also for no row (record unchanged).
    LONG wccGet(_WaterCertificateComment* comment);

    // -- lists (list views; rows carry the key as item data)
    // Certificates whose holder or previous holder matches "last[, first[
    // middle]]" ("*" or empty: every one), eleven columns, each once; the
    // rows are read whole, then the list is emptied and filled. The number
    // of rows added; -1, the list as it was, when the run's beat said stop
    // by the read's end (its last look before the list changes decides: a
    // run around it is committed from then).
    LONG wcShowFind(CString search, bookListSQL* list);
    // The certificate's row rewritten from the database, or added as the record holds it.
    LONG wcShowFindOne(_WaterCertificate* certificate, bookListSQL* list);
    // The comments of the record's certificate by dt and seq, five columns;
    // rows already listed stay as they are.
    LONG wccShowFind(_WaterCertificateComment* comment, bookListSQL* list);
    LONG wccShowFindOne(_WaterCertificateComment* comment, bookListSQL* list);

    // -- pickers (combo boxes, emptied first, item data the id, "<<None>>"
    // -1 when the id given is not set or with `none`)
    // Sources with a source type (of the type when it is set).
    void bookpageShowWaterSource(HWND combo, LONG watersourceID, LONG watertypeID, LONG watersharecategoryID, int none);
    // Types with a source type (of the source when it is set).
    void bookpageShowWaterType(HWND combo, LONG watersourceID, LONG watertypeID, LONG watersharecategoryID, int none);
    // Every category, or the one set.
    void bookpageShowWaterShareCategory(HWND combo, LONG watersourceID, LONG watertypeID, LONG watersharecategoryID,
                                        int none);
    // "source type" entries: the one source type, or those of the source and/or type set.
    void bookpageShowWaterSourceType(HWND combo, LONG watersourcetypeID, LONG watersourceID, LONG watertypeID, LONG,
                                     int);
    // ==== end of share certificates ====
    // ==== share holdings of the User Shares page: the shares in use, the
    // category check, and add, save and delete as units of work ====
    // (quillard/src/database/holdings.cpp)
    // What a holding's shares are drawn on: its orders (UoM, re-expressed at
    // today's allocation), what its transfers sent out (UoM), its valid
    // leases (shares); and these as shares at its source type's allocation.
    struct HoldingUse {
        double ordered = 0.0;
        double transferred = 0.0;
        double leased = 0.0;
        double allocation = 0.0;
        double orderedShares = 0.0;
        double transferShares = 0.0;
        double minimum = 0.0;  // leased + ordered shares + transfer shares
    };
    // 0; S_FALSE, *use holding what could be read and no shares worked out,
    // when the source type has no allocation above 0 (nothing is divided by
    // it).
    LONG WaterTypeUserUse(LONG watertypeuserID, LONG watersourcetypeID, HoldingUse* use);
    // The lines of what carries the holding's stored category ("* Water
    // Order", "* Water Lease", "* Water Inventory Transfer", "* E-Inventory",
    // each ending in "\n"): S_OK, *lines empty when nothing does; E_FAIL when
    // a check could not run.
    LONG WaterTypeUserCategoryInUse(LONG watertypeuserID, CString* lines);
    // A new holding (ActionCD "C", updt_dt `now`) and its original-allocation
    // row, found by the key the insert gave, as one unit of work; the key in
    // *id. 0; E_FAIL when anything failed (nothing kept).
    LONG WaterTypeUserAddHolding(LONG userID, LONG watersourcetypeID, LONG watersharecategoryID, double waterShares,
                                 double waterAcreFt, CTime now, LONG* id);
    // The holding's history copy and its new values ("C", `now`) as one unit
    // of work. The row is the one of the key and the stored category (NULL or
    // not above 0 for none). 0; E_UNEXPECTED when there is no such row (nothing
    // written); E_FAIL when anything failed (nothing kept).
    LONG WaterTypeUserSaveHolding(LONG watertypeuserID, LONG storedCategory, LONG userID, LONG watersourcetypeID,
                                  LONG watersharecategoryID, double waterShares, double waterAcreFt, CTime now);
    // The guarded delete (WaterTypeUserDelete: history, holding, original
    // rows) and the holding's Certificate rows as one unit of work: 0, or the
    // guarded delete's refusal, or E_FAIL (nothing removed).
    LONG WaterTypeUserDeleteHolding(LONG watertypeuserID);
    // ==== end of share holdings ====

    // ==== certificate inventories: a certificate's holdings, made for it or
    // attached, their figures, changes and lists ====
    // (quillard/src/database/certificateinventories.cpp)
    // Every new row's key is the one its insert gave; each change that writes
    // more than one row is one unit of work (joining one open).

    // -- records: ids -1, amounts 0, bValid 0, both dates now.
    void wciReset(_WaterCertificateInventory* inventory);
    void wciCopy(_WaterCertificateInventory* from, _WaterCertificateInventory* to);
    void wcvReset(_WaterCertificateVital* vital);
    // Reads the attachment of the record's key with its holding's figures
    // (a holding that is not there: source type and category -1, amounts 0;
    // orders, leases of every state and transfers out of it summed).
    // E_FAIL for no record, a key below 1 or a failed read (the record as
    // it was); 0 also when no row has the key (record unchanged).
    LONG wciGet(_WaterCertificateInventory* inventory);
    // Both reads: the certificate's failure, else the inventory's result.
    LONG wcvGet(_WaterCertificateVital* vital);

    // -- writes
    // Inserts the attachment (bValid 1) with the record's dates; its key
    // into the record. S_OK, 0 for no record, E_FAIL (key unchanged).
    LONG wciAdd(_WaterCertificateInventory* inventory);
    // Inserts the holding of a new inventory: the certificate's holder, the
    // record's source type, category and shares, shares x allocation acre-
    // feet, "Cert"; the certificate's ActionCD, updt_dt and amtUoM follow.
    // The new holding's key (also into the record), -1 when nothing was
    // inserted.
    LONG wciAddCreateInventory(_WaterCertificate* certificate, _WaterCertificateInventory* inventory);
    // A new inventory whole: the holding, its original allocation and the
    // attachment, as one unit. S_OK with both keys in the record, E_FAIL
    // (nothing written, the record's keys as they were).
    LONG wciCreate(_WaterCertificate* certificate, _WaterCertificateInventory* inventory);
    // Writes the record's source type, category, shares and acre-feet into
    // its holding, with the holding's history row, as one unit. 0 for no
    // record or certificate, S_OK, E_FAIL.
    LONG wciSave(_WaterCertificateInventory* inventory);
    // Deletes the holding (its guarded delete: a refusal shows its box),
    // its original rows and the attachment, as one unit; both keys -1 after.
    // 0 without certificate or holding; the delete's refusal or E_FAIL
    // (nothing deleted).
    LONG wciDelete(_WaterCertificateInventory* inventory);

    // -- checks
    // Whether the certificate's shares cover those of its other holdings
    // (every attachment) plus `shares`; a stored attachment's own stored
    // shares are given back. FALSE when anything could not be read.
    BOOL wciCheckSharesAdjust(_WaterCertificateInventory* inventory, double shares);

    // -- lists (rows carry the attachment's or holding's key as item data)
    // Every attachment of the certificate by key: date, certificate, source,
    // type, category, shares, inventory, and "Not valid" for those whose
    // bValid is not 1. The list is emptied first. 0.
    LONG wciShowFind(_WaterCertificate* certificate, bookListSQL* list);
    // The attachment's row written again when it is listed. 0.
    LONG wciShowFindOne(_WaterCertificateInventory* inventory, bookListSQL* list);
    // The holder's holdings that no certificate uses, of the source, type
    // and category among the filters above 0: "source type category",
    // shares, inventory, allocation. The list is emptied first; the number
    // of rows added.
    LONG wtuShowFind(LONG userID, bookListSQL* list, LONG, LONG watersourceID, LONG watertypeID,
                     LONG watersharecategoryID);
    // ==== end of certificate inventories ====

    // ==== meters: readings and resets, holder and disbursement fills, meter
    // orders, their lookups and removal ====
    // (quillard/src/database/meter*.cpp; the records in quillard/meterrecords.h,
    // named here with "struct" so this header needs no include of them)
    // Each select runs through a query class of its operation on a connection
    // of the pool (the open unit of work's while one is open).

    // -- readings. Flags: 0x1 a reset row of the reset of all meters, its
    // reset id (1 to 65535) in bits 16 to 31, read as unsigned; 0x8 a system
    // reset row; 0x10 a reading entered with a reset of the meter.
    // One reading into the outs that are not null; disbursed is the total of
    // its orders and balance volume - disbursed (both need their outs).
    // 0, or E_FAIL for an id below 1 or no such reading (outs untouched
    // but balance, which is 0 then).
    LONG bookpageGetMeterReading(LONG readingID, LONG* watergateID, double* reading, double* volume, double* disbursed,
                                 double* balance, CTime* start, CTime* end, LONG* flags);
    // The meter's latest reading (end_dt, then strt_dt descending, then the
    // earliest updt_dt), all meters for a meter id below 1, the reading
    // `skipID` (when above 0) left out; its id, or -1 with the outs untouched.
    LONG bookpageShowMeterReadingsLastRec(LONG skipID, LONG watergateID, double* reading, double* volume, CTime* start,
                                          CTime* end, LONG* flags);
    // Appends one line a reading (date with its marker, reading, volume,
    // disbursed, balance with its leading blanks, comment), the id as item
    // data; the number of readings read.
    LONG bookpageShowMeterReadingsList(bookListSQL* list, LONG watergateID);
    // Adds the meters whose name starts with the typed text (as typed: no
    // wildcard) to a combo box, by name, the watergateID as item data.
    LONG bookpageShowMetersCombo(HWND dialog, UINT comboID, CString nameStart);
    // Appends the users of a meter (all meters below 1), the userID as item data.
    LONG bookpageShowMetersList(bookListSQL* list, LONG watergateID);

    // -- resets. The reset of all meters: one reset row, under one new reset
    // id, for each meter the select names (first column); the number of rows
    // written, 0 when nothing was (no meter, no id, or the ids are used up:
    // a box over the data book says so).
    LONG bookpageMetersResetMeters(CString sql, double reading);
    // One reset row: starts and ends one second after the meter's latest
    // reading (now when it has none). 0, or E_FAIL (also for an id outside 1
    // to 65535).
    LONG MetersResetMeter(LONG watergateID, double reading, CTime updated, ULONG resetID);
    // The reset id after the highest in use: 1 on a table without one; 0
    // when it could not be read. An answer above 65535 cannot be used.
    ULONG MetersResetIDNext();
    // Deletes the reset's rows that are still their meter's latest reading,
    // as checked; the names of the meters that keep theirs go to `kept`
    // ("," between names, five a line). Always 0.
    LONG MetersResetMeterDelete(ULONG resetID, CString* kept);

    // -- holder list fills (4 columns: caption, amount, shares, allocation;
    // _MeterShareHolderInventoryList item data). Holdings whose certificate
    // inventory is not valid are left out, with their extra inventories.
    LONG bookpageShowWaterTypeMeterUserList(bookListSQL* list, LONG readingID, LONG userID, int withTransfers,
                                            int transferSide);
    LONG bookpageShowLeaseMeterUserList(bookListSQL* list, LONG readingID, LONG userID, int withTransfers,
                                        int transferSide);
    LONG bookpageShowInventoryMeterUserList(bookListSQL* list, LONG readingID, LONG userID);
    LONG bookpageShowInventoryMeterUserListWTU(bookListSQL* list, LONG readingID, LONG userID);
    LONG bookpageShowInventoryMeterUserListWL(bookListSQL* list, LONG readingID, LONG userID);
    // -- disbursement rows (7 columns; _MeterInventoryItem item data),
    // inserted at `position` (appended when negative): the index of the
    // row made, or `position` when none was.
    LONG bookpageShowWaterTypeMeterInventoriesList(bookListSQL* list, LONG watertypeuserID, int flag, LONG position);
    LONG bookpageShowWaterLeaseMeterInventoriesList(bookListSQL* list, LONG waterleaseID, int flag, LONG position);
    LONG bookpageShowWaterInventoryMeterInventoriesList(bookListSQL* list, LONG inventoryID, int flag, LONG position);

    // -- meter orders. Results 0 or a code of quillard/meterrecords.h. One
    // order is made whole or not at all: its debit, its row and (from
    // WaterMeterOrderInsert) its link run in one unit of work, joining one
    // open; the entry takes the new order's key.
    LONG bookpageMeterReadingDisbursementCreateOrders(struct _MeterInventoryOrder* order, CTime when,
                                                      struct _WaterMeterOrderOrderIDs* entry, int overDraw);
    LONG WaterMeterOrderUpdate(struct _MeterInventoryOrder* order, CTime when, struct _WaterMeterOrderOrderIDs* entry,
                               int add, int overDraw);
    LONG WaterMeterOrderQuantityCheck(struct _MeterInventoryOrder* order, int add, LONG waterorderID, CTime when,
                                      struct _WaterMeterOrderOrderIDs* entry, int overDraw);
    // Credits the item's disbursed amount back, never above the acre-feet of
    // the shares at the allocation used. E_FAIL when the row cannot be read
    // or written.
    LONG WaterMeterOrderAddInventory(struct _MeterInventoryOrder* order, CTime when);
    LONG WaterLeaseMeterOrderAddInventory(struct _MeterInventoryOrder* order, CTime when);
    LONG InventoryMeterOrderAddInventory(struct _MeterInventoryOrder* order, CTime when);
    // An amount entered at `shareAllocation` re-expressed at today's
    // allocation of the source type (of the lease), rounded.
    double WaterMeterOrderShareAllocationCheck(double amount, double shareAllocation, LONG watersourcetypeID);
    double WaterMeterOrderShareAllocationCheckLease(double amount, double shareAllocation, LONG waterleaseID,
                                                    int* valid);
    // Link rows of the entries' orders to the request's reading.
    LONG WaterMeterOrderInsert(struct _MeterInventoryOrder* order, CTime when, struct _WaterMeterOrderOrderIDs* ids,
                               LONG count, LONG* inserted);
    LONG PutWaterMeterOrders(struct _MeterInventoryOrder* order, CTime when, struct _WaterMeterOrderOrderIDs* ids,
                             LONG count);

    // -- lookups (-1, 0.0 or 0 when there is nothing, or nothing could be read)
    // The reading an order was made from (the first link by key), its
    // counter value to `reading`.
    LONG GetWaterMeterOrder(LONG waterorderID, double* reading);
    // *status (when given): S_OK, or a failure of the read (the total is then 0).
    double GetWaterMeterOrderTotal(LONG readingID, HRESULT* status = nullptr);
    // The orders of the reading's run stamped `written` (same meter, same
    // period), never another reading's; at most `capacity` ids stored.
    LONG GetWaterMeterOrderIDs(struct _MeterInventoryOrder* order, CTime written, struct _WaterMeterOrderOrderIDs* ids,
                               LONG capacity);
    LONG GetWaterMeterOrderIDs(LONG readingID, struct _WaterMeterOrderOrderIDs* ids, LONG capacity);
    LONG GetWaterMeterOrderIDCount(struct _MeterInventoryOrder* order, CTime written);
    LONG GetWaterMeterOrderCount(LONG readingID);
    // One disbursement row per order of the reading, its amount in column 0
    // and "n/a" in 1; the rounded amounts added to *total. The orders read.
    LONG bookpageShowWaterMeterReadingOrders(bookListSQL* list, LONG readingID, double* total);
    // Removes the reading's orders, each with its link and its credit back
    // in one unit of work; empty, or a text naming the orders kept.
    CString bookpageWaterMeterDeleteOrders(LONG readingID);
    // Undoes one run: the reading's orders stamped `written` (linked to it,
    // or not yet linked to any reading), each as the removal does.
    CString bookpageWaterMeterDeleteOrders(LONG readingID, CTime written);
    // ==== end of meters ====

    // ---- members
    book* m_pBook = nullptr;                          // the owner, not owned
    CBrastowAppInterface* m_pInterface = nullptr;     // the shared query connection, once connected
    CDatabase* m_pDatabase = nullptr;                 // every record set is made on it
    CString m_strConnectInstalled;                    // the installed connect string, when it was the one opened
    CString m_strConnect;                             // the connect string in use; empty until connected
    const ResetProgress* m_pResetProgress = nullptr;  // the running season reset's, while it runs

    // Member record sets, in the order they are made.
    kestraneWaterShareCategory* m_pWaterShareCategory = nullptr;
    kestraneWaterAssessment* m_pWaterAssessment = nullptr;
    kestraneWaterAssessmentInd* m_pWaterAssessmentInd = nullptr;
    kestraneWaterTax* m_pWaterTax = nullptr;
    kestraneWaterTaxEntity* m_pWaterTaxEntity = nullptr;
    kestraneWaterLease* m_pWaterLease = nullptr;
    kestraneWaterOrder* m_pWaterOrder = nullptr;
    kestraneUsers* m_pUsers = nullptr;
    kestraneUsersCO* m_pUsersCO = nullptr;
    kestraneWaterType* m_pWaterType = nullptr;
    kestraneWaterTypeUser* m_pWaterTypeUser = nullptr;
    kestraneWaterGate* m_pWaterGate = nullptr;
    kestraneWaterGateUser* m_pWaterGateUser = nullptr;
    kestraneWaterSource* m_pWaterSource = nullptr;
    kestraneWaterSourceType* m_pWaterSourceType = nullptr;
    kestraneState* m_pState = nullptr;
    kestraneCity* m_pCity = nullptr;
    kestraneCertificate* m_pCertificate = nullptr;
    kestraneWaterMeterReadings* m_pWaterMeterReadings = nullptr;
    kestraneWaterMeterOrder* m_pWaterMeterOrder = nullptr;

    // List slots: a list record set made for one call is kept here while the
    // call runs, so that one fill or lookup per table runs at a time.
    kestraneListWaterShareCategory* m_pListWaterShareCategory = nullptr;
    kestraneListWaterAssessment* m_pListWaterAssessment = nullptr;
    kestraneListWaterAssessmentInd* m_pListWaterAssessmentInd = nullptr;
    kestraneListWaterTax* m_pListWaterTax = nullptr;
    kestraneListWaterTaxEntity* m_pListWaterTaxEntity = nullptr;
    kestraneListWaterLease* m_pListWaterLease = nullptr;
    kestraneListUsers* m_pListUsers = nullptr;
    kestraneListCity* m_pListCity = nullptr;
    kestraneListState* m_pListState = nullptr;
    kestraneListWaterType* m_pListWaterType = nullptr;
    kestraneListWaterTypeUser* m_pListWaterTypeUser = nullptr;
    kestraneListWaterGate* m_pListWaterGate = nullptr;
    kestraneListWaterSource* m_pListWaterSource = nullptr;
    kestraneListWaterSourceType* m_pListWaterSourceType = nullptr;
    kestraneListWaterMeterOrder* m_pListWaterMeterOrder = nullptr;

    // Nonzero: ConnectCDatabase lets the user choose the database, whatever is stored.
    int m_bSelectDatabase = 0;

private:
    void connect(LONG* result);
    void startSharedQueries();
    void makeMemberSets();
    LONG memberOpen(CRecordset* set, const char* sql);
    LONG memberOpenToAdd(CRecordset* set);
    LONG memberClose(CRecordset* set);
    LONG memberAdd(CRecordset* set);
    LONG memberEdit(CRecordset* set);
};
