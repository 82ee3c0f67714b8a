/*
 * Runs single-value queries on one shared SQLQueryCommon object. InitDB creates it, DeinitDB
 * deletes it, and the Get functions for table values, SQLSQL and ExecSQLNoQuery go through
 * singleValue, which sets the object up, runs it and clears it again. A call made while there is
 * no shared object ends in E_UNEXPECTED and the function's fallback value.
 */
#include "brastow/brastowappinterface.h"

#include "brastow/brastowapp.h"
#include "platform/dbconnection.h"
#include "platform/sync.h"

namespace {

// The one shared query object of the process; guarded by the shared-query lock.
SQLQueryCommon* g_shared = nullptr;

// Runs sql on the shared object with a result kind; the value, or noValue
// when nothing came back or the run failed. *status: see the header.
template <class T>
T singleValue(LONG kind, const CString& sql, T noValue, HRESULT* status) {
    CSingleLock lock(brastow::sharedQueryLock());
    T target = noValue;
    HRESULT hr = E_UNEXPECTED;
    if (g_shared) {
        g_shared->strSQL = sql;
        g_shared->lResultKind = kind;
        g_shared->pResult = &target;
        g_shared->lValues = 0;
        hr = g_shared->SQLQueryExec();
        // S_FALSE tells a run that succeeded without a value from one that found a value.
        if (hr == S_OK && g_shared->lValues == 0) hr = S_FALSE;
        // target is a local, so the shared object must not keep its address past this call.
        g_shared->pResult = nullptr;
        g_shared->lResultKind = 0;
        if (FAILED(hr)) target = noValue;
    }
    if (status) *status = hr;
    return target;
}

}  // namespace

CBrastowAppInterface::CBrastowAppInterface() { brastow::addStateOwner(); }

CBrastowAppInterface::~CBrastowAppInterface() { brastow::releaseStateOwner(); }

// FALSE means that nothing new was made: either an object was there already or the connection
// failed.
BOOL CBrastowAppInterface::InitDB() {
    CSingleLock lock(brastow::sharedQueryLock());
    if (g_shared) return FALSE;
    LONG hr = S_OK;
    auto* shared = new SQLQueryCommon(&hr);
    if (hr != S_OK) {
        delete shared;
        return FALSE;
    }
    g_shared = shared;
    return TRUE;
}

BOOL CBrastowAppInterface::InitDB(const char* connectStr) {
    CSingleLock lock(brastow::sharedQueryLock());
    const std::string wanted = connectStr ? connectStr : "";
    if (wanted.empty()) return FALSE;
    // Connect strings that normalise alike keep the present object, so FALSE here does not mean a
    // failure.
    if (g_shared && plat::db::normalise(g_shared->strConnect.str()) == plat::db::normalise(wanted)) return FALSE;
    LONG hr = S_OK;
    auto* shared = new SQLQueryCommon(wanted.c_str(), &hr);
    // One on another database goes, whether or not the new one connected.
    delete g_shared;
    g_shared = nullptr;
    if (hr != S_OK) {
        delete shared;
        return FALSE;
    }
    g_shared = shared;
    return TRUE;
}

BOOL CBrastowAppInterface::DeinitDB() {
    CSingleLock lock(brastow::sharedQueryLock());
    if (!g_shared) return FALSE;
    delete g_shared;
    g_shared = nullptr;
    return TRUE;
}

// The object stays owned here: the pointer goes stale once DeinitDB or a switch to another
// database deletes it.
SQLQueryCommon* CBrastowAppInterface::GetDB() {
    CSingleLock lock(brastow::sharedQueryLock());
    return g_shared;
}

LONG CBrastowAppInterface::GetTableID(CString sql, HRESULT* status) {
    return singleValue<LONG>(SQLQUERY_KIND_LONG, sql, -1, status);
}

double CBrastowAppInterface::GetTableDouble(CString sql, HRESULT* status) {
    return singleValue<double>(SQLQUERY_KIND_DOUBLE, sql, 0.0, status);
}

CString CBrastowAppInterface::GetTableCString(CString sql, HRESULT* status) {
    return singleValue<CString>(SQLQUERY_KIND_TEXT, sql, CString(), status);
}

CTime CBrastowAppInterface::GetTableCTime(CString sql, HRESULT* status) {
    return singleValue<CTime>(SQLQUERY_KIND_TIME, sql, CTime(-1), status);
}

// A failed run gives 0 just as a count of nothing does; only *status tells them apart.
LONG CBrastowAppInterface::GetTableCountDistinct1Field(CString sql, HRESULT* status) {
    return singleValue<LONG>(SQLQUERY_KIND_COUNT, sql, 0, status);
}

LONG CBrastowAppInterface::SQLSQL(CString sql, HRESULT* status) {
    return singleValue<LONG>(SQLQUERY_KIND_SQLSQL, sql, 0, status);
}

LONG CBrastowAppInterface::ExecSQLNoQuery(CString sql) {
    HRESULT hr = E_UNEXPECTED;
    LONG cells = 0;
    singleValue<LONG>(SQLQUERY_KIND_EXEC, sql, cells, &hr);
    // A statement that brings back no value comes out of singleValue as S_FALSE, which is plain
    // success for this caller.
    return hr == S_FALSE ? S_OK : hr;
}
