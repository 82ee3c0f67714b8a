// kestraneCDatabase: the one database object of the library. It chooses and
// opens the connection, owns twenty member record sets for its whole life and
// offers the operations every page, report and contract operation shares.
//
// Database errors never leave its operations as exceptions: an operation
// that meets one logs it (platform diagnostic log) and returns E_FAIL.
#pragma once
#include "brastow/brastowappinterface.h"
#include "platform/database.h"
#include "quillard/datetext.h"
#include "quillard/dateranges.h"
#include "quillard/recordsets.h"

class book;

// The member record-set families: the operation prefix, the member's class
// and the member. Each family has <prefix>Open, Close, Add and Edit.
#define KESTRANE_MEMBER_FAMILIES(X)                                         \
    X(WaterShareCategory, kestraneWaterShareCategory, m_pWaterShareCategory) \
    X(Assessment, kestraneWaterAssessment, m_pWaterAssessment)              \
    X(Tax, kestraneWaterTax, m_pWaterTax)                                   \
    X(TaxEntity, kestraneWaterTaxEntity, m_pWaterTaxEntity)                 \
    X(Lease, kestraneWaterLease, m_pWaterLease)                             \
    X(Order, kestraneWaterOrder, m_pWaterOrder)                             \
    X(Users, kestraneUsers, m_pUsers)                                       \
    X(UsersCO, kestraneUsersCO, m_pUsersCO)                                 \
    X(WaterType, kestraneWaterType, m_pWaterType)                           \
    X(WaterTypeUser, kestraneWaterTypeUser, m_pWaterTypeUser)               \
    X(WaterGate, kestraneWaterGate, m_pWaterGate)                           \
    X(WaterGateUser, kestraneWaterGateUser, m_pWaterGateUser)               \
    X(WaterSource, kestraneWaterSource, m_pWaterSource)                     \
    X(WaterSourceType, kestraneWaterSourceType, m_pWaterSourceType)         \
    X(State, kestraneState, m_pState)                                       \
    X(City, kestraneCity, m_pCity)                                          \
    X(Certificate, kestraneCertificate, m_pCertificate)                     \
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

    // ---- single values, on the shared query connection of the database opened
    // The status (see CBrastowAppInterface): S_OK a value came back, S_FALSE
    // the statement gave no row or only NULLs (the result is the no-value),
    // FAILED nothing is known (refused, or not connected: E_UNEXPECTED).
    LONG GetTableID(CString sql, HRESULT* status = nullptr);               // -1 for no value
    double GetTableDouble(CString sql, HRESULT* status = nullptr);         // 0.0
    CString GetTableCString(CString sql, HRESULT* status = nullptr);       // ""
    CTime GetTableCTime(CString sql, HRESULT* status = nullptr);           // CTime(-1)
    LONG GetTableCountDistinct1Field(CString sql, HRESULT* status = nullptr);  // non-NULL cells
    LONG SQLSQL(CString sql, HRESULT* status = nullptr);                   // the same count
    // Runs insert, update and delete statements: S_OK or the first failure.
    LONG ExecSQLNoQuery(CString sql);
    // A number as SQL text with the decimal places: "3.14", "-2.00".
    CString dbToCstr(double value);

    // ---- member record sets (see the families above)
#define KESTRANE_FAMILY_OPERATIONS(Family, Class, member)                \
    LONG Family##Open(const char* sql) { return memberOpen(member, sql); } \
    LONG Family##Close() { return memberClose(member); }                 \
    LONG Family##Add() { return memberAdd(member); }                     \
    LONG Family##Edit() { return memberEdit(member); }
    KESTRANE_MEMBER_FAMILIES(KESTRANE_FAMILY_OPERATIONS)
#undef KESTRANE_FAMILY_OPERATIONS

    // One water order into the outs that are not null, its amount and share
    // allocation rounded to the decimal places. E_UNEXPECTED when there is no
    // such order (outs untouched).
    LONG OrderGet(LONG waterorderID, LONG* userID, LONG* watersourcetypeID, double* waterOrder, CTime* strt_dt,
                  CTime* end_dt, double* shareAllocation, LONG* watergateID, LONG* waterleaseID,
                  LONG* watersharecategoryID, LONG* inventoryID);

    // ---- date conditions, day counts and date texts
    CString GetDateSQLWHEREDateOverlap(CTime first, CTime last) { return quillard::GetDateSQLWHEREDateOverlap(first, last); }
    CString GetDateSQLWHEREDateOverlapA(CTime first, CTime last) { return quillard::GetDateSQLWHEREDateOverlapA(first, last); }
    CString GetDateSQLWHEREDateOverlapB(CTime first, CTime last) { return quillard::GetDateSQLWHEREDateOverlapB(first, last); }
    CString GetDateSQLWHEREDateRange(CTime first, CTime last) { return quillard::GetDateSQLWHEREDateRange(first, last); }
    CString GetDateSQLWHEREDateRangeA(CTime first, CTime last) { return quillard::GetDateSQLWHEREDateRangeA(first, last); }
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

    // ---- members
    book* m_pBook = nullptr;                      // the owner, not owned
    CBrastowAppInterface* m_pInterface = nullptr;  // the shared query connection, once connected
    CDatabase* m_pDatabase = nullptr;  // every record set is made on it
    CString m_strConnectInstalled;     // the installed connect string, when it was the one opened
    CString m_strConnect;              // the connect string in use; empty until connected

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
    LONG memberClose(CRecordset* set);
    LONG memberAdd(CRecordset* set);
    LONG memberEdit(CRecordset* set);
};
