#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "odbc.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/sqlrewrite.h"
#include "seams.h"

namespace plat::db {

static_assert(sizeof(SQLLEN) == sizeof(long), "Statement::Param keeps its indicator as a long");

namespace {
std::atomic<long long> g_statementsRun{0};
SQLRETURN execDirect(SQLHSTMT h, std::string& sql) {
    return SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size()));
}
// The driver's execute of `sql` on `h` as a worker runs it: with its own
// copy of the text, so a call left to the worker outlives the statement.
std::function<short()> directCall(SQLHSTMT h, std::string sql) {
    return [h, sql = std::move(sql)]() mutable { return execDirect(h, sql); };
}
// The same through the server's prepare (Connection::callsPrepared): one
// statement, or the server refuses the text.
SQLRETURN prepareAndExecute(SQLHSTMT h, std::string& sql) {
    const SQLRETURN rc = SQLPrepare(h, reinterpret_cast<SQLCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size()));
    return SQL_SUCCEEDED(rc) ? SQLExecute(h) : rc;
}
std::function<short()> callOf(const Connection& c, SQLHSTMT h, std::string sql) {
    if (!c.callsPrepared()) return directCall(h, std::move(sql));
    return [h, sql = std::move(sql)]() mutable { return prepareAndExecute(h, sql); };
}
// Texts read from the driver straight into memory that grows, never
// cleared to zeros: the fields of the rows read ahead, one after another.
class Texts {
public:
    size_t size() const { return used_; }
    const char* data() const { return data_.get(); }
    void cut(size_t size) { used_ = std::min(used_, size); }
    // At least `n` bytes free past the end (their count in `free`); where they begin.
    char* room(size_t n, size_t& free) {
        if (capacity_ - used_ < n) {
            const size_t to = std::max(capacity_ * 2, used_ + n);
            std::unique_ptr<char[]> grown(new char[to]);
            if (used_) std::memcpy(grown.get(), data_.get(), used_);
            data_ = std::move(grown);
            capacity_ = to;
        }
        free = capacity_ - used_;
        return data_.get() + used_;
    }
    void took(size_t n) { used_ += n; }

private:
    std::unique_ptr<char[]> data_;
    size_t used_ = 0, capacity_ = 0;
};

// The current row's field `column` whole as text onto the end of `out`;
// `null` says it was NULL. What the driver answered when it failed. The
// driver is offered kPiece bytes at a time: it may fill all it is offered
// (the SQLite driver pads a short text with zeros to the end).
constexpr size_t kPiece = 256;
SQLRETURN readField(SQLHSTMT h, int column, Texts& out, bool& null) {
    null = false;
    for (;;) {
        size_t free = 0;
        char* to = out.room(kPiece, free);
        free = kPiece;
        SQLLEN ind = 0;
        const SQLRETURN rc =
            SQLGetData(h, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, to, static_cast<SQLLEN>(free), &ind);
        if (rc == SQL_NO_DATA) return SQL_SUCCESS;  // the rest of a long text was read by the call before
        if (!SQL_SUCCEEDED(rc)) return rc;
        if (ind == SQL_NULL_DATA) {
            null = true;
            return SQL_SUCCESS;
        }
        // A text longer than the room comes in pieces, each ending with a
        // terminating zero that is not part of it.
        if (ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(free)) {
            out.took(free - 1);
            continue;
        }
        out.took(static_cast<size_t>(ind));
        return SQL_SUCCESS;
    }
}

// This thread's run beat (setRunBeat).
struct Beat {
    RunBeat beat;
    int64_t last = 0;       // when it was last asked, by the platform clock
    bool stopped = false;   // it answered false
    bool asking = false;    // it is being asked: not again from inside
    bool deciding = false;  // it is asked as a unit's last look before its commit
    unsigned calls = 0;     // runBeat() calls, to look at the clock every kRowsPerLook
    long long rows = 0;     // rows fetched on this thread since it was set
};
thread_local Beat t_beat;

// Whether statements of this thread without a watch of their own go the
// beat's way (not from inside the beat itself).
bool beatWatches() { return t_beat.beat && !t_beat.asking; }

// Asks the beat now; true without one or from inside it. Once it answered
// false it is still asked (the run's windows are painted while the run
// ends), and the answer stays false.
bool askBeat() {
    Beat& b = t_beat;
    if (!b.beat || b.asking) return true;
    const plat::clock::ScopedTurn turn;  // answering the windows is not the statement's work
    b.asking = true;
    struct Asked {
        Beat& b;
        ~Asked() { b.asking = false; }
    } asked{b};
    b.last = plat::clock::nowMillis();
    if (!b.beat()) b.stopped = true;
    return !b.stopped;
}

// Asks the beat when kWatchMillis have passed since it was last asked.
bool beatIfDue() {
    const Beat& b = t_beat;
    if (!b.beat || b.asking) return true;
    if (plat::clock::nowMillis() - b.last < Statement::kWatchMillis) return !b.stopped;
    return askBeat();
}

// Whether a statement may write to the database: any but a select.
bool mayWrite(std::string_view sql) {
    size_t i = 0;
    while (i < sql.size()) {
        if (std::isspace(static_cast<unsigned char>(sql[i]))) {
            ++i;
        } else if (sql.substr(i, 2) == "--") {
            i = sql.find('\n', i);
        } else if (sql.substr(i, 2) == "/*") {
            i = sql.find("*/", i + 2);
            if (i != std::string_view::npos) i += 2;
        } else {
            break;
        }
    }
    if (i >= sql.size()) return false;
    const std::string_view word = sql.substr(i, 7);
    auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    return !(word.size() >= 6 && strncasecmp(word.data(), "select", 6) == 0 &&
             (word.size() == 6 || !isWordChar(word[6])));
}

constexpr const char* kBusyMessage = "The connection is running a statement; nothing else may use it until it ends.";
}  // namespace

RunBeat setRunBeat(RunBeat beat) {
    RunBeat before = std::move(t_beat.beat);
    t_beat = Beat{};
    t_beat.beat = std::move(beat);
    const plat::clock::ScopedTurn turn;  // the beat's own stamp
    t_beat.last = plat::clock::nowMillis();
    return before;
}

long long runBeatRows() { return t_beat.rows; }

BeatSetAside::BeatSetAside() : before_(t_beat.asking) { t_beat.asking = true; }
BeatSetAside::~BeatSetAside() { t_beat.asking = before_; }

bool runBeatNow(bool deciding) {
    Beat& b = t_beat;
    const bool before = b.deciding;
    b.deciding = deciding;
    const bool on = askBeat();
    b.deciding = before;
    return on;
}

bool beatDeciding() { return t_beat.deciding; }

std::function<bool()> beatThroughCommit() {
    if (!t_beat.beat) return {};
    return [] {
        Beat& b = t_beat;
        if (b.beat) {
            b.last = plat::clock::nowMillis();
            b.beat();
        }
        return true;
    };
}

bool runBeat() {
    Beat& b = t_beat;
    if (!b.beat) return true;
    if (++b.calls % Statement::kRowsPerLook != 0) return !b.stopped;
    return beatIfDue();
}

long long statementsRun() { return g_statementsRun.load(std::memory_order_relaxed); }

Statement& Connection::prepared(std::string_view sql) {
    if (auto found = prepared_.find(sql); found != prepared_.end()) return *found->second;
    while (prepared_.size() >= kPreparedKept && !preparedOrder_.empty()) {
        prepared_.erase(preparedOrder_.front());
        preparedOrder_.pop_front();
    }
    auto st = std::make_unique<Statement>(*this);
    st->given_ = std::string(sql);
    st->sql_ = rewriteSql(st->given_, dialect(), readOnly_ ? &st->changesMode_ : nullptr);
    Statement& kept = *st;
    preparedOrder_.push_back(st->given_);
    prepared_.emplace(st->given_, std::move(st));
    return kept;
}

Statement::Statement(Connection& connection) : connection_(connection) {
    if (connection.running_) throw CDBException(SQL_ERROR, "HY010", 0, kBusyMessage);
    allocate();
}

// A handle of the driver's, once a close handed over on the connection has ended.
void Statement::allocate() {
    connection_.awaitClosing();
    SQLHSTMT h = SQL_NULL_HSTMT;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, connection_.handle(), &h);
    if (!SQL_SUCCEEDED(rc)) {
        DbError error = readError(SQL_HANDLE_DBC, connection_.handle(), rc);
        connection_.noteFailure(error);
        throw error.exception();
    }
    hstmt_ = h;
}

Statement::~Statement() {
    if (!hstmt_) return;
    // Not while a statement of the connection left to a worker still runs,
    // or a cancel is still sent: the driver keeps the connection's statements
    // together. The free then goes after them on a thread of its own, and
    // this thread waits for none of them.
    if (connection_.closing_) {
        handOverClose();
        return;
    }
    // A long read the run beat watched lets go of its rows while the beat
    // goes on (a driver that buffered them frees them one by one).
    if (!ownGoesOn_ && fetched_ >= kRowsPerLook && beatWatches()) {
        try {
            // A cancelled run does not wait for it at all.
            if (t_beat.stopped)
                handOverClose();
            else
                closeResult([] { askBeat(); });
        } catch (...) {
            SQLFreeStmt(hstmt_, SQL_CLOSE);
        }
    }
    if (hstmt_) SQLFreeHandle(SQL_HANDLE_STMT, hstmt_);
    connection_.letGoOfCall(*this);
}

namespace {
// The database's refusal of a write on a read-only connection: SQLite's
// SQLITE_READONLY or its SQLITE_AUTH (the read-only connection's authorizer),
// PostgreSQL's read_only_sql_transaction, or its insufficient_privilege (the
// desk's login has read rights only).
bool refusedAsReadOnly(const DbError& e, Dialect dialect) {
    if (dialect == Dialect::PostgreSQL) return e.sqlState == "25006" || e.sqlState == "42501";
    return e.nativeError == 8 || e.nativeError == 23 || e.message.find("readonly database") != std::string::npos ||
           e.message.find("not authorized") != std::string::npos;
}
}  // namespace

void Statement::noteCancelled() {
    cancelled_ = true;
    error_ = {SQL_ERROR, "HY008", 0, "The statement was cancelled."};
    connection_.noteFailure(error_);
    connection_.letGoOfCall(*this);
}

DbError Statement::errorOf(short rc) const {
    DbError error = readError(SQL_HANDLE_STMT, hstmt_, rc);
    if (connection_.readOnly_ && refusedAsReadOnly(error, connection_.dialect())) {
        plat::diag::log("database: a change was refused on a read-only workstation: %s: %s", sql_.c_str(),
                        error.message.c_str());
        error.sqlState = "25006";
        error.message = kReadOnlyRefusal;
    }
    return error;
}

void Statement::takeError(short rc) {
    error_ = errorOf(rc);
    connection_.noteFailure(error_);
}

void Statement::bindText(int index, std::string value) {
    if (static_cast<size_t>(index) > params_.size()) params_.resize(index);
    Param& p = params_[index - 1];
    p.cType = SQL_C_CHAR;
    p.sqlType = SQL_VARCHAR;
    p.text = std::move(value);
    p.indicator = static_cast<long>(p.text.size());
}

void Statement::bindLong(int index, LONG value) {
    if (static_cast<size_t>(index) > params_.size()) params_.resize(index);
    Param& p = params_[index - 1];
    p.cType = SQL_C_SLONG;
    p.sqlType = SQL_INTEGER;
    p.l = value;
    p.indicator = 0;
}

void Statement::bindDouble(int index, double value) {
    if (static_cast<size_t>(index) > params_.size()) params_.resize(index);
    Param& p = params_[index - 1];
    p.cType = SQL_C_DOUBLE;
    p.sqlType = SQL_DOUBLE;
    p.d = value;
    p.indicator = 0;
}

// Rewrites the SQL and binds the parameters; false (error() set) when the
// statement must not go to the driver.
bool Statement::prepare(std::string_view sql) {
    given_ = std::string(sql);
    changesMode_ = false;
    sql_ = rewriteSql(given_, connection_.dialect(), connection_.readOnly_ ? &changesMode_ : nullptr);
    preparedByDriver_ = false;  // SQLExecDirect lets go of a prepared one
    return bindAndArm();
}

// Binds the parameters to the statement of sql_ and counts it; false (error()
// set) when it fails or is the test fault's.
bool Statement::bindAndArm() {
    // A statement left to a worker (or its close handed over) ends before any
    // other of the connection goes to the driver.
    if (!hstmt_)
        allocate();  // its last handle went with a close handed over
    else
        connection_.awaitClosing();
    rowCount_ = 0;
    columnCount_ = -1;
    columns_.reset();
    error_ = {};
    cancelled_ = false;
    ownGoesOn_ = nullptr;
    watchedRows_ = false;
    ahead_.reset();
    fetched_ = 0;
    if (connection_.running_) {
        params_.clear();
        error_ = {SQL_ERROR, "HY010", 0, kBusyMessage};
        return false;
    }
    SQLFreeStmt(hstmt_, SQL_CLOSE);
    SQLFreeStmt(hstmt_, SQL_RESET_PARAMS);
    connection_.letGoOfCall(*this);  // the read before, when it was not read to its end
    for (size_t i = 0; i < params_.size(); ++i) {
        Param& p = params_[i];
        SQLPOINTER value = p.cType == SQL_C_CHAR    ? static_cast<SQLPOINTER>(p.text.data())
                           : p.cType == SQL_C_SLONG ? static_cast<SQLPOINTER>(&p.l)
                                                    : static_cast<SQLPOINTER>(&p.d);
        SQLULEN size = p.cType == SQL_C_CHAR ? std::max<SQLULEN>(p.text.size(), 1) : 0;
        SQLRETURN rc =
            SQLBindParameter(hstmt_, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, p.cType, p.sqlType, size, 0,
                             value, static_cast<SQLLEN>(p.text.size()), reinterpret_cast<SQLLEN*>(&p.indicator));
        if (!SQL_SUCCEEDED(rc)) {
            takeError(rc);
            params_.clear();
            return false;
        }
    }
    g_statementsRun.fetch_add(1, std::memory_order_relaxed);
    // PostgreSQL at a read-only desk: a text with a ";" in it is never sent,
    // whatever the word check said. psqlODBC would send it as statements
    // one after another, where the server's prepare refuses no second one;
    // rewriteSql has spelled away every ";" inside a literal, name or
    // comment, so what is left ends a statement.
    // SQLite: nor more than one statement as the engine reads the text
    // (asked once for a text the driver keeps prepared).
    const bool ends = (connection_.callsPrepared() && sql_.find(';') != std::string::npos) ||
                      (!preparedByDriver_ && connection_.engineReadsMoreThanOne(sql_));
    if (ends || (connection_.readOnly_ && changesMode_ && !seams::passWordCheck())) {
        params_.clear();
        plat::diag::log("database: refused on a read-only workstation: %s", sql_.c_str());
        error_ = {SQL_ERROR, "25006", 0, kReadOnlyRefusal};
        connection_.noteFailure(error_);
        return false;
    }
    if (seams::failsNow(sql_)) {
        params_.clear();
        error_ = {SQL_ERROR, "HY000", 0, "statement failed on purpose (test fault)"};
        connection_.noteFailure(error_);
        return false;
    }
    return true;
}

// A call whose read-only transaction could not begin (beginCall set error_).
bool Statement::beginFailed() {
    params_.clear();
    return false;
}

// What the driver's SQLExecDirect answered.
bool Statement::finish(short rc) {
    params_.clear();
    if (rc == SQL_NO_DATA) return true;  // an update or delete that matched no row
    if (!SQL_SUCCEEDED(rc)) {
        takeError(rc);
        return false;
    }
    SQLLEN rows = 0;
    if (SQL_SUCCEEDED(SQLRowCount(hstmt_, &rows)) && rows > 0) rowCount_ = rows;
    // A streamed read's rows come from a cursor of the call's transaction.
    if (connection_.callOpen_ && connection_.streams_ && columnCount() > 0) connection_.holdCall(*this);
    return true;
}

// A read of a run whose beat has said stop: it fails cancelled at once,
// before the driver (or a close left to a worker) is waited for.
bool Statement::stoppedRead(std::string_view sql) {
    if (!beatWatches() || !t_beat.stopped || mayWrite(sql)) return false;
    params_.clear();
    ahead_.reset();
    rowCount_ = 0;
    columnCount_ = 0;
    columns_.emplace();
    fetched_ = 0;
    watchedRows_ = false;
    ownGoesOn_ = nullptr;
    noteCancelled();
    return true;
}

bool Statement::execute(std::string_view sql) {
    if (stoppedRead(sql)) return false;
    if (!prepare(sql)) return false;
    Connection::Call call(connection_);
    if (!call.begin(error_)) return beginFailed();
    const Connection::Writing writing(connection_, connection_.onFile_ && mayWrite(sql_));
    if (beatWatches()) {
        watchedRows_ = true;
        const int64_t asked = t_beat.last;
        const bool done = watched(callOf(connection_, hstmt_, sql_), askBeat, finishing());
        // A statement shorter than its watch's first wait asked nothing: a
        // run of many such asks the beat by the clock as they end.
        if (t_beat.last == asked) beatIfDue();
        return done;
    }
    return finish(callOf(connection_, hstmt_, sql_)());
}

bool Statement::run() {
    // A run's keyed look-ups and row writes ask its beat as its reads do: a
    // cancelled run's next one fails.
    if (beatWatches() && !runBeat()) {
        params_.clear();
        noteCancelled();
        return false;
    }
    if (!bindAndArm()) return false;
    Connection::Call call(connection_);
    if (!call.begin(error_)) return beginFailed();
    if (!preparedByDriver_) {
        const SQLRETURN rc =
            SQLPrepare(hstmt_, reinterpret_cast<SQLCHAR*>(sql_.data()), static_cast<SQLINTEGER>(sql_.size()));
        if (!SQL_SUCCEEDED(rc)) return finish(rc);
        preparedByDriver_ = true;
    }
    // A prepared statement is a read made once per row (a keyed look-up): a
    // worker for each would cost more than the look-up, so it runs here; its
    // rows still ask the beat.
    const Connection::Writing writing(connection_, connection_.onFile_ && mayWrite(sql_));
    return finish(SQLExecute(hstmt_));
}

bool Statement::execute(std::string_view sql, const std::function<bool()>& goesOn) {
    if (!goesOn) return execute(sql);
    if (!prepare(sql)) return false;
    Connection::Call call(connection_);
    if (!call.begin(error_)) return beginFailed();
    const Connection::Writing writing(connection_, connection_.onFile_ && mayWrite(sql_));
    ownGoesOn_ = goesOn;
    watchedRows_ = true;
    return watched(callOf(connection_, hstmt_, sql_), goesOn, finishing());
}

// Each field's text in `texts` (its place, and its length or -1 for NULL),
// row after row; `at` the current row. `ended`: the driver has no more
// (`rc` says how it ended, `error` its failure, told after the rows before it).
struct Statement::Ahead {
    struct Field {
        size_t at;
        long length;
    };
    Texts texts;
    std::vector<Field> fields;
    size_t rows = 0, at = 0;
    int columns = 0;
    // Set by the calling thread with its cancel: the worker reads no further
    // row (the driver's cancel reaches a step under way, not the rows after).
    std::atomic<bool> stop{false};
    bool ended = false;
    short rc = 0;
    DbError error;
};

void Statement::stopReadingAhead() {
    if (ahead_) ahead_->stop = true;
}

void Statement::executeOrThrow(std::string_view sql) {
    if (!execute(sql)) throw error_.exception();
}

int Statement::columnCount() {
    if (columnCount_ < 0) {
        SQLSMALLINT n = 0;
        SQLNumResultCols(hstmt_, &n);
        columnCount_ = n;
    }
    return columnCount_;
}

DriverColumn Statement::driverColumn(int column) {
    SQLCHAR name[512];
    SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    DriverColumn c;
    if (SQL_SUCCEEDED(SQLDescribeCol(hstmt_, static_cast<SQLUSMALLINT>(column), name, sizeof name, &nameLen, &type,
                                     &size, &digits, &nullable))) {
        c.name = reinterpret_cast<const char*>(name);
        c.sqlType = type;
        c.size = static_cast<long long>(size);
    }
    return c;
}

const std::vector<ColumnDesc>& Statement::columns() {
    if (!columns_) {
        const int n = columnCount();
        // Titles and kinds come from the SQL as written, before the rewrite
        // (which renames functions and quotes names for the database).
        const std::vector<SelectItem> items = selectItems(given_);
        const bool matched = static_cast<int>(items.size()) == n;
        const std::vector<std::string> star = matched ? std::vector<std::string>() : schemaTitles(given_, n);
        columns_.emplace();
        for (int i = 1; i <= n; ++i) {
            DriverColumn raw = driverColumn(i);
            if (!star.empty()) raw.name = star[i - 1];
            columns_->push_back(normaliseColumn(raw, matched ? &items[i - 1] : nullptr));
        }
    }
    return *columns_;
}

bool Statement::fetch() {
    if (cancelled_) return false;
    if (t_beat.beat) ++t_beat.rows;
    ++fetched_;
    // A read the run beat watches asks it every kRowsPerLook rows: a
    // cancelled run ends the read as a failure, never as a short result.
    if (!ownGoesOn_ && beatWatches() && fetched_ % kRowsPerLook == 0 && !beatIfDue()) {
        noteCancelled();
        return false;
    }
    if (watchedRows_) return fetchAhead();
    const SQLRETURN rc = SQLFetch(hstmt_);
    if (SQL_SUCCEEDED(rc)) return true;
    if (rc != SQL_NO_DATA) takeError(rc);
    connection_.letGoOfCall(*this);
    return false;
}

bool Statement::fetchAhead() {
    if (!ahead_) {
        ahead_ = std::make_shared<Ahead>();
        ahead_->columns = columnCount();
    }
    Ahead& a = *ahead_;
    if (a.rows > 0 && ++a.at < a.rows) return true;
    a.rows = a.at = 0;
    if (!a.ended && !ownGoesOn_ && beatWatches() && t_beat.stopped) {
        // The run stopped: its read goes no further, without a block's wait.
        noteCancelled();
        return false;
    }
    if (!a.ended) {
        const std::function<bool()> beat = askBeat;
        const bool read =
            watched([h = hstmt_, ahead = ahead_] { return readAhead(h, *ahead); }, ownGoesOn_ ? ownGoesOn_ : beat,
                    [this](short) {
                        // The driver's words for a failure, read as it answered.
                        if (ahead_->ended && ahead_->rc != SQL_NO_DATA) ahead_->error = errorOf(ahead_->rc);
                        return true;
                    });
        if (!read) return false;  // cancelled
        if (a.rows > 0) return true;
    }
    if (a.rc != SQL_NO_DATA) {
        error_ = a.error;
        connection_.noteFailure(error_);
    }
    connection_.letGoOfCall(*this);
    return false;
}

// On the worker: the driver's next rows and their fields, up to a block.
short Statement::readAhead(void* h, Ahead& a) {
    a.texts.cut(0);
    a.fields.clear();
    a.rows = a.at = 0;
    while (a.rows < kAheadRows && a.texts.size() < kAheadBytes && !a.stop.load(std::memory_order_relaxed)) {
        const size_t rowAt = a.texts.size();
        SQLRETURN rc = SQLFetch(h);
        for (int c = 1; c <= a.columns && SQL_SUCCEEDED(rc); ++c) {
            const size_t at = a.texts.size();
            bool null = false;
            rc = readField(h, c, a.texts, null);
            a.fields.push_back({at, null ? -1L : static_cast<long>(a.texts.size() - at)});
        }
        if (!SQL_SUCCEEDED(rc)) {
            // The end, or a failure: the row it stopped in is not kept.
            a.texts.cut(rowAt);
            a.fields.resize(a.rows * static_cast<size_t>(a.columns));
            a.ended = true;
            a.rc = rc;
            break;
        }
        ++a.rows;
    }
    return a.rows > 0 ? SQL_SUCCESS : a.rc;
}

std::optional<std::string_view> Statement::field(int column) const {
    if (!ahead_ || column < 1 || column > ahead_->columns || ahead_->at >= ahead_->rows) return std::nullopt;
    const Ahead::Field& f = ahead_->fields[ahead_->at * static_cast<size_t>(ahead_->columns) + (column - 1)];
    if (f.length < 0) return std::nullopt;
    return std::string_view(ahead_->texts.data() + f.at, static_cast<size_t>(f.length));
}

bool Statement::text(int column, std::string& out) {
    out.clear();
    if (ahead_) {
        if (column < 1 || column > ahead_->columns || ahead_->at >= ahead_->rows) {
            // As the driver answers a column it has not, or no current row.
            error_ = column < 1 || column > ahead_->columns
                         ? DbError{SQL_ERROR, "07009", 0, "There is no column " + std::to_string(column) + "."}
                         : DbError{SQL_ERROR, "24000", 0, "There is no current row."};
            throw error_.exception();
        }
        const std::optional<std::string_view> held = field(column);
        if (held) out.assign(*held);
        return held.has_value();
    }
    thread_local Texts read;
    read.cut(0);
    bool null = false;
    const SQLRETURN rc = readField(hstmt_, column, read, null);
    if (!SQL_SUCCEEDED(rc)) {
        takeError(rc);
        throw error_.exception();
    }
    out.assign(read.data() ? read.data() : "", read.size());
    return !null;
}

}  // namespace plat::db
