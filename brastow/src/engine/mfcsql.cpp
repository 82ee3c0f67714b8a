// MfcSQL: connection, statement text, splitting, execution, bindings and
// the fetch loop. The output of titles and cells is in mfcsql_output.cpp.
#include "brastow/mfcsql.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "brastow/mfcsqleditoutput.h"
#include "brastow/mfcsqllistoutput.h"
#include "brastow/mfcsqlrichoutput.h"
#include "brastow/mfcsqlrunwatch.h"
#include "brastow/brastowapp.h"
#include "odbcdiag.h"
#include "rowstore.h"
#include "platform/clock.h"
#include "platform/dbcolumns.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/mfc.h"
#include "platform/number.h"
#include "platform/sqlrewrite.h"
#include "platform/winapi.h"

namespace {

// One line, whatever line breaks the driver put into its message.
CString diagnosticLine(const std::string& sqlState, const std::string& message, long native) {
    std::string text;
    for (char c : message) {
        const bool lineEnd = c == '\r' || c == '\n';
        if (!lineEnd)
            text += c;
        else if (!text.empty() && text.back() != ' ')
            text += ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return CString(plat::format("[%5.5s] %s (%ld)\n", sqlState.c_str(), text.c_str(), native));
}

// "DecimalPlaces" as a decimal integer, default 2, bounded.
unsigned int profileDecimalPlaces() {
    return static_cast<unsigned int>(plat::decimalPlaces(BrastowApp.getProfileString("DecimalPlaces", "2").str()));
}

// Runs on leaving a scope.
template <class F>
struct OnExit {
    F f;
    ~OnExit() { f(); }
};
template <class F>
OnExit(F) -> OnExit<F>;

}  // namespace

// ---------------------------------------------------------------- construction

MfcSQL::MfcSQL() {
    setDefaults();
    uDecimalPlaces = profileDecimalPlaces();
}

MfcSQL::MfcSQL(LONG* phr) {
    setDefaults();
    connectOnConstruction(MfcSQLInit(), phr);
}

MfcSQL::MfcSQL(const char* connectStr, LONG* phr) {
    setDefaults();
    connectOnConstruction(MfcSQLInit(connectStr), phr);
}

MfcSQL::~MfcSQL() { MfcSQLDeInit(); }

LONG MfcSQL::connectOnConstruction(LONG result, LONG* phr) {
    if (result != S_OK) {
        MfcSQLDeInit();
        if (phr) *phr = result;
        return result;
    }
    uDecimalPlaces = profileDecimalPlaces();
    return result;
}

void MfcSQL::setDefaults() {
    szConnectStr.Empty();
    cTitleSeperator = '-';
    pOutputList = nullptr;
    lListColumns = 0;
    pOutputEdit = nullptr;
    pOutputRichEdit = nullptr;
    for (auto& c : columnSettings) c = {TRUE, TRUE};
    std::memset(longTotals, 0, sizeof longTotals);
    std::memset(doubleTotals, 0, sizeof doubleTotals);
    pBookReport = nullptr;
    m_lOutputRow = -1;
    m_strTitleLine.Empty();
    m_lTitleWidth = 0;
    m_strBuildLine.Empty();
    m_lBuildWidth = 0;
}

// ---------------------------------------------------------------- connection

LONG MfcSQL::MfcSQLSetOutput(MfcSQLRichOutput* view) {
    pOutputRichEdit = view;
    return S_OK;
}

LONG MfcSQL::MfcSQLSetOutput(MfcSQLEditOutput* view) {
    pOutputEdit = view;
    return S_OK;
}

LONG MfcSQL::MfcSQLSetOutput(MfcSQLListOutput* view) {
    pOutputList = view;
    return S_OK;
}

LONG MfcSQL::MfcSQLInit(const char* connectStr) {
    cTitleSeperator = '-';
    m_lease = plat::db::Lease();  // a connection held before goes back first
    std::string given = connectStr ? connectStr : "";
    szConnectStr = given;
    try {
        m_lease = plat::db::Pool::checkout(given);
    } catch (const CDBException& e) {
        reportError(e.m_strSQLState.str(), e.m_strError.str(), e.m_nNativeError);
        return e.m_nRetCode != 0 ? e.m_nRetCode : E_FAIL;
    } catch (const std::exception& e) {
        reportError("HY000", e.what(), 0);
        return E_FAIL;
    }
    // What the connection was opened with, as it is stored and handed on.
    szConnectStr = plat::db::storedForm(given);
    return S_OK;
}

LONG MfcSQL::MfcSQLInit() {
    // The framework's one rule for the database of the profile.
    CString connectStr = BrastowApp.ConnectGetConnectStr();
    if (connectStr.IsEmpty()) return E_FAIL;
    return MfcSQLInit(connectStr);
}

LONG MfcSQL::MfcSQLDeInit() {
    m_lease = plat::db::Lease();
    setDefaults();
    return S_OK;
}

CString MfcSQL::ConnectCDatabaseGetConnectStrGetDrive(CString connectStr) {
    if (connectStr.IsEmpty()) return CString();
    plat::db::ConnectString cs(connectStr.str());
    std::string file;
    if (cs.has("DBQ"))
        file = cs.get("DBQ");
    else if (cs.has("Database"))
        file = cs.get("Database");
    else
        return CString();
    if (file.size() >= 2 && file[1] == ':') return CString(file.substr(0, 2));
    char folder[MAX_PATH] = {};
    DWORD length = GetCurrentDirectory(sizeof folder, folder);
    if (length < 2 || length >= sizeof folder) return CString();
    if (folder[0] == ':' || folder[1] == ':') return CString(folder, 2);
    return CString();
}

// ---------------------------------------------------------------- statement text

_ODBCItemBuff* MfcSQL::MfcSQLSetSQLBuff(unsigned int size) {
    if (size == 0) return nullptr;
    auto* buffer = static_cast<_ODBCItemBuff*>(CoTaskMemAlloc(sizeof(_ODBCItemBuff)));
    if (!buffer) return nullptr;
    buffer->uSize = size;
    buffer->pText = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(size) + 1, 1));
    return buffer;
}

void MfcSQL::MfcSQLFreeSQLBuff(_ODBCItemBuff* buffer) {
    if (!buffer) return;
    std::free(buffer->pText);
    CoTaskMemFree(buffer);
}

LONG MfcSQL::MfcSQLExecStr(const char* sql, LONG* rows, _ODBCItemBuff* buffer) {
    if (!sql || !*sql || !buffer || !buffer->pText) return E_UNEXPECTED;
    const size_t length = std::strlen(sql);
    if (length > buffer->uSize) {
        // Cutting the text would drop its last statements without a word.
        reportError("HY090", "The SQL text is longer than its buffer; nothing was run.", 0);
        return E_INVALIDARG;
    }
    std::memset(buffer->pText, 0, buffer->uSize);
    std::memcpy(buffer->pText, sql, length);
    return ParceSQL(rows, buffer);
}

LONG MfcSQL::MfcSQLExecStr(CEdit* edit, LONG* rows) {
    CString text;
    if (edit) edit->GetWindowText(text);
    return MfcSQLExecEditText(edit, text, rows);
}

LONG MfcSQL::MfcSQLExecOwnText(CString& sql, LONG* rows, LONG noBuffer) {
    if (sql.IsEmpty()) return E_UNEXPECTED;
    if (sql[sql.GetLength() - 1] != ';') sql += ';';
    _ODBCItemBuff* buffer = MfcSQLSetSQLBuff(static_cast<unsigned int>(sql.GetLength()) + 5);
    if (!buffer || !buffer->pText) {
        MfcSQLFreeSQLBuff(buffer);
        return noBuffer;
    }
    const LONG hr = MfcSQLExecStr(sql, rows, buffer);
    MfcSQLFreeSQLBuff(buffer);
    return hr;
}

void MfcSQL::MfcSQLResetControl(HWND dialog, UINT control, int& reset) {
    if (!reset || !dialog || control == static_cast<UINT>(-1)) {
        reset = 0;
        return;
    }
    // Both, so that the control is emptied whether it is a list box or a combo box.
    SendDlgItemMessage(dialog, static_cast<int>(control), LB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(dialog, static_cast<int>(control), CB_RESETCONTENT, 0, 0);
}

LONG MfcSQL::MfcSQLExecEditText(CEdit* edit, const CString& text, LONG* rows) {
    if (text.IsEmpty()) return E_UNEXPECTED;
    _ODBCItemBuff* buffer = MfcSQLSetSQLBuff(static_cast<unsigned int>(text.GetLength()));
    if (!buffer || !buffer->pText) {
        MfcSQLFreeSQLBuff(buffer);
        return E_OUTOFMEMORY;
    }
    std::memcpy(buffer->pText, text.GetString(), static_cast<size_t>(text.GetLength()));
    LONG hr = MfcSQLExecStrPre(edit, rows);
    if (hr == S_OK) {
        hr = ParceSQL(rows, buffer);
        LONG post = MfcSQLExecStrPost(edit, rows, hr);
        if (hr == S_OK && post != S_OK) hr = post;
    }
    MfcSQLFreeSQLBuff(buffer);
    return hr;
}

LONG MfcSQL::MfcSQLExecStrPre(CEdit* edit, LONG* rows) {
    return pOutputRichEdit ? pOutputRichEdit->MfcSQLExecStrPre(edit, rows, this) : S_OK;
}

LONG MfcSQL::MfcSQLExecStrPost(CEdit* edit, LONG* rows, LONG hr) {
    return pOutputRichEdit ? pOutputRichEdit->MfcSQLExecStrPost(edit, rows, this, hr) : hr;
}

// ---------------------------------------------------------------- splitting and execution

LONG MfcSQL::ParceSQL(LONG* rows, _ODBCItemBuff* buffer) {
    if (!buffer || !buffer->pText || !buffer->pText[0]) return E_UNEXPECTED;
    const std::string_view text(reinterpret_cast<const char*>(buffer->pText));
    if (m_runDepth++ == 0) {
        m_bCancelled = FALSE;
        m_lastWatch = plat::clock::nowMillis();
        m_lResultsMeasured = 0;
        if (!m_bWidthsGiven) m_measured.clear();
    }
    const LONG outerResults = m_lResultsOfText;
    m_lResultsOfText = 0;
    OnExit depth{[&] {
        --m_runDepth;
        m_lResultsOfText = outerResults;
    }};
    LONG result = S_OK;
    std::string piece;
    auto run = [&] {
        size_t b = piece.find_first_not_of(' ');
        // A cancelled run runs none of its later statements.
        if (b != std::string::npos && !m_bCancelled) {
            size_t e = piece.find_last_not_of(' ');
            std::string statement = piece.substr(b, e - b + 1);
            LONG hr = ProcessSQL(reinterpret_cast<unsigned char*>(statement.data()),
                                 static_cast<unsigned int>(statement.size()), rows);
            if (FAILED(hr) && result == S_OK) result = hr;
        }
        piece.clear();
    };
    // Backspaces, tabs and line ends become blanks, except inside quoted
    // literals and names, where they are data.
    auto blanked = [&](std::string_view s) {
        for (char c : s) piece += (c == 8 || c == 9 || c == 10 || c == 13) ? ' ' : c;
    };
    const std::vector<plat::db::Token> tokens = plat::db::tokenize(text);
    for (const auto& t : tokens) {
        switch (t.kind) {
            case plat::db::TokenKind::Literal:
            case plat::db::TokenKind::Name:
                piece += t.text;
                break;
            case plat::db::TokenKind::Comment:
                piece += ' ';  // with its line end gone, a comment would swallow the rest
                break;
            case plat::db::TokenKind::Punct:
                if (t.text == ";") {
                    run();
                    break;
                }
                blanked(t.text);
                break;
            default:
                blanked(t.text);
                break;
        }
    }
    // Text after the last ";" does not run, except a statement whose closing
    // ";" an unterminated literal took in: the database refuses it and says so.
    if (!tokens.empty() && tokens.back().unterminated && tokens.back().kind != plat::db::TokenKind::Comment) {
        size_t last = text.find_last_not_of(" \t\r\n\b");
        if (last != std::string_view::npos && text[last] == ';') run();
    }
    return result;
}

LONG MfcSQL::ProcessSQL(unsigned char* statement, unsigned int length, LONG* rows) {
    if (!statement) return E_UNEXPECTED;
    const std::string sql(reinterpret_cast<const char*>(statement),
                          strnlen(reinterpret_cast<const char*>(statement), length));
    if (!m_lease) {
        reportError("08003", "The query engine is not connected to a database; nothing was run.", 0);
        return E_UNEXPECTED;
    }
    plat::db::Statement* outerStatement = m_statement;
    const LONG outerHr = m_hrStatement;
    m_hrStatement = S_OK;
    LONG hr = S_OK;
    {
        OnExit restore{[&] {
            hr = m_hrStatement;
            m_statement = outerStatement;
            m_hrStatement = outerHr;
        }};
        try {
            plat::db::Statement st(m_bStreaming && m_streamLease ? m_streamLease.connection() : m_lease.connection());
            m_statement = &st;
            m_lFetched = 0;
            // Watched, the driver's execute runs on a worker thread while the
            // watch, asked at each of the statement's pauses, keeps the
            // windows answering; a Cancel then stops it in the driver.
            const bool ran =
                m_watch ? st.execute(sql, [this] { return !m_bCancelled && askWatch(plat::clock::nowMillis()); })
                        : st.execute(sql);
            if (!ran && st.cancelled()) {
                // Stopped before its first row (this run's Cancel or the
                // thread's run beat): no result, and the run says so.
                MfcSQLOutputErr(CString(plat::format("Run cancelled after %ld rows.\n", 0L)));
                MfcSQLNoteFailure(E_ABORT);
            } else if (!ran) {
                SQLHandleError(st.handle(), brastow::odbc::kHandleStmt, st.error().retCode);
                MfcSQLNoteFailure(E_FAIL);
            } else if (int columns = st.columnCount(); columns > 0) {
                LONG delivered = SQLDisplayResults(st.handle(), static_cast<short>(std::min(columns, SHRT_MAX)));
                if (rows) *rows = delivered;
                // A driver that buffered a long result frees it row by row:
                // watched, on the worker while the windows keep answering.
                // Cancelled, the run ends at once: the driver lets go of the
                // rows (a sort's files, a buffered result) on a thread of its own.
                if (m_watch && m_bCancelled)
                    st.handOverClose();
                else if (m_watch)
                    st.closeResult([this] { askWatch(plat::clock::nowMillis()); });
                if (m_bCancelled)
                    MfcSQLOutputErr(
                        CString(plat::format("Run cancelled after %ld rows.\n", static_cast<long>(m_lFetched))));
            } else if (rows) {
                *rows = static_cast<LONG>(st.rowCount());
            }
            m_statement = outerStatement;
        } catch (const CDBException& e) {
            m_statement = outerStatement;
            reportError(e.m_strSQLState.str(), e.m_strError.str(), e.m_nNativeError);
            MfcSQLNoteFailure(E_FAIL);
        }
    }
    return hr;
}

void MfcSQL::MfcSQLNoteFailure(LONG hr) {
    if (m_hrStatement == S_OK && FAILED(hr)) m_hrStatement = hr;
}

plat::db::Statement* MfcSQL::statementOf(void* hstmt) const {
    return m_statement && hstmt && m_statement->handle() == hstmt ? m_statement : nullptr;
}

// ---------------------------------------------------------------- bindings and the fetch loop

LONG MfcSQL::SQLAllocateBindings(void* hstmt, short columns, STR_BINDING** first, short* width) {
    if (width) *width = 0;
    if (!first) return E_UNEXPECTED;
    *first = nullptr;
    plat::db::Statement* st = statementOf(hstmt);
    if (!st) {
        reportError("HY010", "The result columns belong to no statement that is running.", 0);
        return E_UNEXPECTED;
    }
    const std::vector<plat::db::ColumnDesc>& descs = st->columns();
    if (columns < 0 || static_cast<size_t>(columns) > descs.size()) {
        reportError("07009", plat::format("The result has %zu columns, not %d.", descs.size(), columns), 0);
        return E_FAIL;
    }
    STR_BINDING** link = first;
    for (short c = 0; c < columns; ++c) {
        auto* b = static_cast<STR_BINDING*>(std::calloc(1, sizeof(STR_BINDING)));
        char* buffer = b ? static_cast<char*>(std::calloc(STR_BINDING_BUFFER, 1)) : nullptr;
        if (!buffer) {
            std::free(b);
            reportError("HY001", "Memory for the result columns could not be had.", 0);
            return E_OUTOFMEMORY;
        }
        *link = b;
        link = &b->pNext;
        const plat::db::ColumnDesc& d = descs[static_cast<size_t>(c)];
        b->pBuffer = buffer;
        b->lBufferSize = STR_BINDING_BUFFER;
        b->siSqlType = static_cast<SHORT>(plat::db::odbc2TypeOf(d.kind));
        b->bIsChar = d.kind == plat::db::ColumnKind::Text;
        const long display = std::min<long>(d.displaySize, STR_BINDING_MAX_DISPLAY);
        const long shown = std::max({display, static_cast<long>(d.title.size()), 6L});
        b->siDisplaySize = static_cast<SHORT>(std::min<long>(shown, SHRT_MAX - 8));
        if (width) *width = static_cast<short>(b->siDisplaySize + 3);
    }
    return S_OK;
}

LONG MfcSQL::SQLFreeBindings(STR_BINDING* first, short columns, void* hstmt) {
    if (!first) return E_UNEXPECTED;
    while (first) {
        STR_BINDING* next = first->pNext;
        std::free(first->pBuffer);
        std::free(first);
        first = next;
    }
    return S_OK;
}

LONG MfcSQL::MfcSQLFetch(void* hstmt, STR_BINDING* first) {
    plat::db::Statement* st = statementOf(hstmt);
    if (!st) {
        reportError("HY010", "The rows belong to no statement that is running.", 0);
        MfcSQLNoteFailure(E_UNEXPECTED);
        return E_UNEXPECTED;
    }
    if (!runGoesOn()) return 0;
    try {
        if (!st->fetch()) {
            // Stopped by this run's Cancel: the rows end, and the run says so.
            if (st->error().message.empty() || (st->cancelled() && m_bCancelled)) return 0;
            SQLHandleError(hstmt, brastow::odbc::kHandleStmt, st->error().retCode);
            MfcSQLNoteFailure(E_FAIL);
            return E_FAIL;
        }
        const int columns = st->columnCount();
        int c = 1;
        // Each field is read straight into its binding's buffer, grown for a
        // longer one (from the rows read ahead, for a watched read).
        const bool held = st->readsAhead();
        for (STR_BINDING* b = first; b && c <= columns; b = b->pNext, ++c) {
            short rc = 0;
            const long got = held ? brastow::odbc::heldText(st->field(c), b->pBuffer, b->lBufferSize)
                                  : brastow::odbc::readText(hstmt, c, b->pBuffer, b->lBufferSize, rc);
            if (got == brastow::odbc::kReadFailed && rc == 0) {
                reportError("HY001", "Memory for a field could not be had.", 0);
                MfcSQLNoteFailure(E_OUTOFMEMORY);
                return E_OUTOFMEMORY;
            }
            if (got == brastow::odbc::kReadFailed) {
                SQLHandleError(hstmt, brastow::odbc::kHandleStmt, rc);
                MfcSQLNoteFailure(E_FAIL);
                return E_FAIL;
            }
            b->lIndicator = got == brastow::odbc::kNullText ? STR_BINDING_NULL_DATA : got;
        }
        ++m_lFetched;
    } catch (const CDBException& e) {
        SQLHandleError(hstmt, brastow::odbc::kHandleStmt, e.m_nRetCode);
        MfcSQLNoteFailure(E_FAIL);
        return E_FAIL;
    }
    return 1;
}

// Between rows: the watch, when one is set, is asked at most every
// kEveryMillis whether the run goes on. A stopped run fetches no more rows.
bool MfcSQL::runGoesOn() {
    if (m_bCancelled) return false;
    if (!m_watch) return true;
    const int64_t now = plat::clock::nowMillis();
    if (now - m_lastWatch < MfcSQLRunWatch::kEveryMillis) return true;
    return askWatch(now);
}

bool MfcSQL::askWatch(int64_t now) {
    m_lastWatch = now;
    if (m_watch->runGoesOn(m_lFetched)) return true;
    m_bCancelled = TRUE;
    MfcSQLNoteFailure(E_ABORT);
    return false;
}

LONG MfcSQL::SQLDisplayResults(void* hstmt, short columns) { return displayRows(hstmt, columns, true); }

LONG MfcSQL::displayRows(void* hstmt, short columns, bool titles) {
    STR_BINDING* first = nullptr;
    short width = 0;
    OnExit freeBindings{[&] {
        if (first) SQLFreeBindings(first, columns, hstmt);
    }};
    LONG hr = SQLAllocateBindings(hstmt, columns, &first, &width);
    if (FAILED(hr)) {
        // A partial list would deliver the wrong columns: the result is not shown.
        MfcSQLNoteFailure(hr);
        return 0;
    }
    measureRows(hstmt, first);
    OnExit rowsEnd{[&] {
        m_listShares = false;
        endRows();
    }};
    if (titles) SQLDisplayTitles(hstmt, static_cast<unsigned long>(width), first);
    richCutReset();
    // A list that can show the stored rows takes them as they are, not cell
    // by cell.
    if (pOutputList && m_store && m_store->replaying()) {
        std::vector<MfcSQLCellFit> fits;
        for (const STR_BINDING* b = first; b; b = b->pNext)
            fits.push_back({static_cast<size_t>(std::max<SHORT>(b->siDisplaySize, 0)), b->bIsChar != FALSE});
        m_listShares = pOutputList->listShareRows(m_store->shared(), std::move(fits)) != FALSE;
    }
    LONG row = 0;
    while (nextRow(hstmt, first) == 1) {
        LONG column = 0;
        for (STR_BINDING* b = first; b; b = b->pNext) {
            // A callback may retype a cell for its own use; the next row gets
            // the column as it was bound.
            const SHORT type = b->siSqlType;
            const BOOL isChar = b->bIsChar;
            if (MfcSQLOutput(nullptr, b, &row, column, hstmt) == 0) ++column;
            b->siSqlType = type;
            b->bIsChar = isChar;
        }
        ++row;
    }
    noteRichCut(row);
    noteListCut(0, row);
    return row;
}

LONG MfcSQL::MfcSQLStreamRows(const MeasuredWidths* widths) {
    m_streamLease = plat::db::Lease();
    m_givenWidths.clear();
    m_bStreaming = m_bWidthsGiven = false;
    if (!widths) return S_OK;
    try {
        m_streamLease = plat::db::Pool::checkout(plat::db::streamingForm(szConnectStr.str()));
    } catch (const std::exception& e) {
        // Run on the engine's own connection: the same rows, held whole.
        plat::diag::log("query engine: no streaming connection (%s)", e.what());
    }
    m_givenWidths = *widths;
    m_bStreaming = true;
    m_bWidthsGiven = true;
    return S_OK;
}

LONG MfcSQL::MfcSQLStreamReads(BOOL on) {
    static const MeasuredWidths none;
    MfcSQLStreamRows(on ? &none : nullptr);
    m_bWidthsGiven = false;
    return S_OK;
}

std::vector<SHORT> MfcSQL::realWidths(void* hstmt, const STR_BINDING* first, const std::vector<size_t>& widest) const {
    plat::db::Statement* st = statementOf(hstmt);
    std::vector<SHORT> widths;
    size_t c = 0;
    for (const STR_BINDING* b = first; b; b = b->pNext, ++c) {
        const SHORT declared = c < m_declaredWidths.size() ? m_declaredWidths[c] : b->siDisplaySize;
        widths.push_back(declared);
        if (!b->bIsChar) continue;
        const size_t cells = c < widest.size() ? widest[c] : 0;  // no rows: none
        const size_t title = st && c < st->columns().size() ? st->columns()[c].title.size() : 0;
        const long real = static_cast<long>(std::max({cells, title, size_t{6}}));
        if (real < declared) widths.back() = static_cast<SHORT>(real);
    }
    return widths;
}

void MfcSQL::measureRows(void* hstmt, STR_BINDING* first) {
    m_bStoredPart = false;
    m_measuredAt = static_cast<size_t>(-1);
    if (!m_bRealWidths || !first) return;
    const size_t result = m_lResultsMeasured++;
    if (m_bWidthsGiven && result < m_givenWidths.size()) {
        // The widths the run measured before; the rows come as they are fetched.
        const std::vector<SHORT>& given = m_givenWidths[result];
        size_t c = 0;
        for (STR_BINDING* b = first; b && c < given.size(); b = b->pNext, ++c)
            if (b->bIsChar) b->siDisplaySize = given[c];
        return;
    }
    if (!m_store) m_store = std::make_shared<brastow::RowStore>();
    m_store->clear();
    m_declaredWidths.clear();
    for (const STR_BINDING* b = first; b; b = b->pNext) m_declaredWidths.push_back(b->siDisplaySize);
    // A rich-text output alone shows no more rows than its room holds: a
    // row takes at least a line break and each cell (up to its column's
    // width) with a blank, so the rows held until their text outgrows the
    // room are every row it can show.
    const bool richAlone = pOutputRichEdit && !pOutputList && !pOutputEdit;
    const size_t room = richAlone ? static_cast<size_t>(std::max<LONG>(pOutputRichEdit->outputRoom(), 0)) : SIZE_MAX;
    // A list output alone, the same: the rows up to its limit, and one more
    // to see that it cuts.
    const bool listAlone = pOutputList && !pOutputRichEdit && !pOutputEdit;
    const size_t listRoom =
        listAlone ? static_cast<size_t>(std::max<LONG>(pOutputList->listRowLimit() - pOutputList->listItemCount(), 0))
                  : SIZE_MAX;
    size_t held = 0;
    while (MfcSQLFetch(hstmt, first) == 1) {
        m_store->add(first);
        if (listAlone && m_store->rows() > listRoom) {
            m_bStoredPart = true;
            break;
        }
        if (!richAlone) continue;
        held += 1;
        for (const STR_BINDING* b = first; b; b = b->pNext) {
            const size_t length = b->lIndicator > 0 ? static_cast<size_t>(b->lIndicator) : 0;
            held += std::min(length, static_cast<size_t>(std::max<SHORT>(b->siDisplaySize, 0))) + 1;
        }
        if (held > room) {
            m_bStoredPart = true;
            break;
        }
    }
    const std::vector<SHORT> widths = realWidths(hstmt, first, m_store->widest());
    size_t c = 0;
    for (STR_BINDING* b = first; b; b = b->pNext, ++c) b->siDisplaySize = widths[c];
    if (!m_bWidthsGiven) {
        m_measuredAt = m_measured.size();
        m_measured.push_back(widths);
    }
    m_store->startReplay();
    // The rows' text is known in size now: the text output takes its room
    // once, with some over for the titles, their rule and the lines around.
    if (pOutputEdit) {
        const size_t line = rowTextWidth(first);
        pOutputEdit->outputExpect((m_store->rows() + 2) * line + 4096);
    }
}

LONG MfcSQL::nextRow(void* hstmt, STR_BINDING* first) {
    if (!m_store || !m_store->replaying()) return MfcSQLFetch(hstmt, first);
    // Writing the rows keeps the watch asked too; a run stopped while its
    // rows were fetched still writes those.
    if (!m_bCancelled && !runGoesOn()) return 0;
    const long got = m_store->next(first);
    if (got < 0) {
        reportError("HY001", "Memory for a field could not be had.", 0);
        MfcSQLNoteFailure(E_OUTOFMEMORY);
        return E_OUTOFMEMORY;
    }
    if (got > 0 || !m_bStoredPart) return got;
    // Past the rows held: the statement's next, measured for the widths the
    // run keeps, which are the whole result's once its last row is in.
    const LONG fetched = MfcSQLFetch(hstmt, first);
    if (fetched == 1) {
        m_store->measure(first);
    } else {
        if (fetched == 0 && !m_bCancelled && m_measuredAt < m_measured.size())
            m_measured[m_measuredAt] = realWidths(hstmt, first, m_store->widest());
        m_bStoredPart = false;
    }
    return fetched;
}

void MfcSQL::endRows() {
    if (m_store) m_store->clear();
    m_bStoredPart = false;
}

LONG MfcSQL::SQLDisplayTitles(void* hstmt, unsigned long width, STR_BINDING* first) {
    MfcSQLOutputReset();
    plat::db::Statement* st = statementOf(hstmt);
    if (!st) return E_UNEXPECTED;
    const std::vector<plat::db::ColumnDesc>& descs = st->columns();
    LONG column = 0;
    for (STR_BINDING* b = first; b; b = b->pNext, ++column) {
        std::string name = static_cast<size_t>(column) < descs.size() ? descs[static_cast<size_t>(column)].title : "";
        MfcSQLOutputTitle(name.data(), b, column);
    }
    return S_OK;
}

// ---------------------------------------------------------------- diagnostics

void MfcSQL::SQLHandleError(void* handle, short handleType, short returnCode) {
    if (returnCode == brastow::odbc::kInvalidHandle) return;
    // A read-only desk's refusal is the platform's (the driver's words are in its log).
    if (const plat::db::Statement* st = handleType == brastow::odbc::kHandleStmt ? statementOf(handle) : nullptr;
        st && st->error().message == plat::db::kReadOnlyRefusal)
        return reportError(st->error().sqlState, st->error().message, st->error().nativeError);
    brastow::odbc::DiagRecord record;
    for (short n = 1; brastow::odbc::diagRecord(handleType, handle, n, record); ++n) {
        if (record.sqlState == "01004") continue;  // a field cut to its buffer: read whole anyway
        reportError(record.sqlState, record.message, record.nativeError);
    }
}

void MfcSQL::reportError(const std::string& sqlState, const std::string& message, LONG native) {
    if (message == plat::db::kReadOnlyRefusal) return MfcSQLOutputErr(CString(message + "\n"));
    MfcSQLOutputErr(diagnosticLine(sqlState, message, native));
}

void MfcSQL::MfcSQLOutputErr(CString text) {
    if (pOutputEdit) {
        pOutputEdit->outputAppend(text, FALSE);
    } else if (pOutputRichEdit) {
        pOutputRichEdit->outputAppend(text, TRUE);
    } else {
        // No view shows it: the caller has the failure code, the log the text.
        text.TrimRight("\n");
        plat::diag::log("query engine: %s", text.GetString());
    }
}
