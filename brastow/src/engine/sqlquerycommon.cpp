#include "brastow/sqlquerycommon.h"

#include <cstdlib>

#include "platform/ctime.h"

LONG SQLQueryCommon::MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) {
    if (!binding || binding->lIndicator == STR_BINDING_NULL_DATA || !binding->pBuffer || !pResult) return 0;
    const char* cell = binding->pBuffer;
    // A single value comes from the first row that gives one (the statement's
    // ORDER BY says which); the rows after it are passed over, not laid over it.
    const bool single = lResultKind == SQLQUERY_KIND_LONG || lResultKind == SQLQUERY_KIND_DOUBLE ||
                        lResultKind == SQLQUERY_KIND_TEXT || lResultKind == SQLQUERY_KIND_TIME;
    const LONG at = row ? *row : 0;
    if (single && lValues > 0 && at != lValueRow) return 0;
    if (lValues == 0) lValueRow = at;
    switch (lResultKind) {
        case SQLQUERY_KIND_LONG:
            *static_cast<LONG*>(pResult) = static_cast<LONG>(std::strtol(cell, nullptr, 10));
            break;
        case SQLQUERY_KIND_DOUBLE:
            *static_cast<double*>(pResult) = std::strtod(cell, nullptr);
            break;
        case SQLQUERY_KIND_TEXT:
            *static_cast<CString*>(pResult) = cell;
            break;
        case SQLQUERY_KIND_TIME: {
            SYSTEMTIME st{};
            ConvertCStringToSYSTEMTIMEDate(cell, &st);
            *static_cast<CTime*>(pResult) = CTime(st);  // daylight saving as the platform decides
            break;
        }
        case SQLQUERY_KIND_COUNT:
        case SQLQUERY_KIND_SQLSQL:
        case SQLQUERY_KIND_EXEC:
            ++*static_cast<LONG*>(pResult);
            break;
        default:
            return 0;
    }
    ++lValues;
    return 0;
}
