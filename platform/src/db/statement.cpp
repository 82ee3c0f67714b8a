#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "odbc.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/dbfaults.h"
#include "platform/diaglog.h"
#include "platform/sqlrewrite.h"
#include "platform/worker.h"

namespace plat::db {

static_assert(sizeof(SQLLEN) == sizeof(long), "Statement::Param keeps its indicator as a long");

namespace {
std::atomic<long> g_faultIn{0};  // statements until the armed one; 0: off
std::mutex g_faultMutex;
bool g_faultFired = false;
std::string g_faultSql;
std::atomic<int> g_holdClose{0};
std::atomic<bool> g_passWordCheck{false};
std::atomic<int> g_askAfterCall{0};
std::atomic<int> g_answerAsCancelled{0};
std::mutex g_holdCallMutex;
std::condition_variable g_holdCallEnded;
int g_holdNextCalls = 0;           // calls still to hold
int g_holdNextFrees = 0;           // statements handed over still to hold
int g_holdNextCancels = 0;         // cancels sent on a thread of their own still to hold
unsigned long g_callReleases = 0;  // releaseCall()s so far
std::mutex g_cancelsMutex;
std::condition_variable g_cancelSent;
long g_cancelsSent = 0;  // cancels sent so far (faults::cancelsSent)
// Test seams (faults::holdCall, faults::holdFree): the thread waits here
// before the driver's call, or before its free of a statement handed over.
void holdIfAsked(int& held) {
    std::unique_lock lock(g_holdCallMutex);
    if (held == 0) return;
    --held;
    const unsigned long releases = g_callReleases;
    g_holdCallEnded.wait(lock, [&] { return g_callReleases != releases; });
}
void holdCancelIfAsked() { holdIfAsked(g_holdNextCancels); }
void noteCancelSent() {
    {
        std::lock_guard lock(g_cancelsMutex);
        ++g_cancelsSent;
    }
    g_cancelSent.notify_all();
}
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

// Whether this statement is the armed one.
bool armedFault(const std::string& sql) {
    if (g_faultIn.load(std::memory_order_relaxed) <= 0 || --g_faultIn != 0) return false;
    std::lock_guard lock(g_faultMutex);
    g_faultFired = true;
    g_faultSql = sql;
    return true;
}
}  // namespace

// The threads that run the driver calls this thread hands them, kept while
// this thread lives: a watched statement costs a hand-over, not a thread's
// start (a report's run makes thousands). Mostly the first does them all; a
// worker is busy while a cancelled call left to it is still in its driver
// (of any connection), or while a call it runs makes a watched call of its
// own, and the next free one (or one made now) takes the call.
namespace {
constexpr size_t kWorkersKept = 4;
thread_local std::vector<std::unique_ptr<plat::Worker>> t_workers;
}  // namespace

// Starts `task` on a free worker of this thread, or, when all those kept
// are busy, on a thread nobody waits for. This thread never waits for a
// worker: not for its lock (a worker may hold it, between two pieces of
// work, while it waits for a processor), not for the end of its turn, never
// to join one whose driver works. False when no thread could be had.
bool startOnWorker(const std::function<void()>& task) {
    for (const auto& w : t_workers)
        if (w->tryStart(task)) return true;
    if (t_workers.size() < kWorkersKept) {
        auto made = std::make_unique<plat::Worker>();
        if (made->tryStart(task)) {
            t_workers.push_back(std::move(made));
            return true;
        }
    }
    return plat::startDetached(task);
}

namespace faults {
void failStatement(long n) {
    std::lock_guard lock(g_faultMutex);
    g_faultFired = false;
    g_faultSql.clear();
    g_faultIn = n > 0 ? n : 0;
}
void off() {
    failStatement(0);
    rememberFreshChecks(false);
    askAfterCall(0);
    g_answerAsCancelled = 0;
    releaseCall();
    passWordCheck(false);
}
bool fired() {
    std::lock_guard lock(g_faultMutex);
    return g_faultFired;
}
std::string firedSql() {
    std::lock_guard lock(g_faultMutex);
    return g_faultSql;
}
void holdClose(int calls) { g_holdClose = calls > 0 ? calls : 0; }
void passWordCheck(bool on) { g_passWordCheck = on; }
void askAfterCall(int calls) { g_askAfterCall = calls > 0 ? calls : 0; }
void answerAsCancelled() { ++g_answerAsCancelled; }
void holdCall() {
    std::lock_guard lock(g_holdCallMutex);
    ++g_holdNextCalls;
}
void holdFree() {
    std::lock_guard lock(g_holdCallMutex);
    ++g_holdNextFrees;
}
void holdCancel() {
    std::lock_guard lock(g_holdCallMutex);
    ++g_holdNextCancels;
}
void releaseCall() {
    std::lock_guard lock(g_holdCallMutex);
    g_holdNextCalls = 0;
    g_holdNextFrees = 0;
    g_holdNextCancels = 0;
    ++g_callReleases;
    g_holdCallEnded.notify_all();
}
long cancelsSent() {
    std::lock_guard lock(g_cancelsMutex);
    return g_cancelsSent;
}
bool awaitCancelsSent(long n) {
    std::unique_lock lock(g_cancelsMutex);
    return g_cancelSent.wait_for(lock, std::chrono::seconds(60), [n] { return g_cancelsSent >= n; });
}
}  // namespace faults

RunBeat setRunBeat(RunBeat beat) {
    RunBeat before = std::move(t_beat.beat);
    t_beat = Beat{};
    t_beat.beat = std::move(beat);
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

void Connection::awaitClosing() {
    if (!closing_) return;
    closing_->wait();
    closing_.reset();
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

void Statement::handOverClose() {
    ahead_.reset();
    if (!hstmt_) return;
    const SQLHSTMT h = hstmt_;
    // A close of the connection handed over before this one ends first, on
    // the thread of this one: this thread waits for neither.
    const std::shared_ptr<Connection::Closing> before = std::move(connection_.closing_);
    auto closing = std::make_shared<Connection::Closing>();
    if (!startOnWorker([h, closing, before] {
            if (before) before->wait();
            holdIfAsked(g_holdNextFrees);
            SQLFreeStmt(h, SQL_CLOSE);
            SQLFreeHandle(SQL_HANDLE_STMT, h);
            closing->done();
        })) {
        if (before) before->wait();  // no thread to be had
        SQLFreeHandle(SQL_HANDLE_STMT, h);
    } else {
        connection_.closing_ = std::move(closing);
    }
    hstmt_ = nullptr;
    preparedByDriver_ = false;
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
    if (ends || (connection_.readOnly_ && changesMode_ && !g_passWordCheck)) {
        params_.clear();
        plat::diag::log("database: refused on a read-only workstation: %s", sql_.c_str());
        error_ = {SQL_ERROR, "25006", 0, kReadOnlyRefusal};
        connection_.noteFailure(error_);
        return false;
    }
    if (armedFault(sql_)) {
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

// What a watched call, the thread waiting for it and its cancel share. The
// worker keeps it when the waiting thread has gone on from a cancelled call
// (`left`): the statement is then the worker's to end.
struct Statement::Watched {
    std::mutex m;
    std::condition_variable ended;
    std::condition_variable answered;    // the cancel's: the call has answered
    std::condition_variable cancelCame;  // test seam (faults::answerAsCancelled)
    bool done = false;
    bool cancelSent = false;
    bool left = false;
    int columnsLeft = 0;  // after a cancel: the result's columns, -1 when it is gone
    SQLRETURN rc = SQL_ERROR;
    std::shared_ptr<Connection::Closing> closing;  // set when left
    std::shared_ptr<Connection::Closing> before;   // a close of the connection handed over before it was left
};

// Called under the call's lock. A cancel that comes before the statement has
// begun in the database is lost: psqlODBC sends none before its execute has
// begun, PostgreSQL's server cancels only a query it is running, SQLite's
// interrupt is a no-op before the engine's step. The call then ran its
// statement whole, and an endless one held the connection for good. So a
// worker sends it again while the call is still in its driver: after
// kWatchMillis, the pause doubling up to kCancelAgainMillis (each of
// PostgreSQL's is a connection to the server). SQLite's interrupt is made
// under the call's lock, never after the call answered: it would stay with
// the connection and fail its next statement. PostgreSQL's waits for the
// server, so it is sent outside it, the first at once and never on this
// thread; one that reaches the server after the call answered finds it
// waiting for a command and is dropped there. The connection's closes are
// chained after the last one: the statement's handle is freed, and the
// connection's next statement runs, only once it is done.
void Statement::cancel(const std::shared_ptr<Watched>& call) {
    Connection& c = connection_;
    const bool byDriver = c.cancelsByDriver();
    if (!byDriver) {
        if (!c.interruptEngine()) return;  // nothing reaches SQLite's engine
        noteCancelSent();
    }
    const SQLHSTMT h = hstmt_;
    std::shared_ptr<Connection::Closing> before = std::move(c.closing_);
    auto sent = std::make_shared<Connection::Closing>();
    const bool started = startOnWorker([&c, h, call, byDriver, before, sent] {
        holdCancelIfAsked();
        std::unique_lock lock(call->m);
        bool now = byDriver;
        for (int pause = kWatchMillis; !call->done; pause = std::min(pause * 2, kCancelAgainMillis)) {
            if (now) {
                if (byDriver) {
                    lock.unlock();
                    SQLCancel(h);
                    lock.lock();
                } else {
                    c.interruptEngine();
                }
                noteCancelSent();
            }
            now = true;
            call->answered.wait_for(lock, std::chrono::milliseconds(pause), [&] { return call->done; });
        }
        lock.unlock();
        if (before) before->wait();
        sent->done();
    });
    if (!started) {
        c.closing_ = std::move(before);
        if (byDriver) {
            SQLCancel(h);  // no thread to be had
            noteCancelSent();
        }
        return;
    }
    c.closing_ = std::move(sent);
}

// Runs `call` (the driver's execute) on a worker thread while this one asks
// `goesOn` every kWatchMillis; a "no" cancels it in the driver. A driver
// still in its step kLeaveAfterMillis after the cancel (a sort or a merge of
// its files that does not look at the cancel, or a statement its cancel
// missed) is left to end there: the call answers cancelled at once and the
// worker lets go of the statement.
bool Statement::watched(const std::function<short()>& call, const std::function<bool()>& goesOn,
                        const std::function<bool(short)>& then) {
    // The worker touches the statement handle only by `call` and, after a
    // cancel, to see whether the call left a result (or, left with it, to
    // end it); the cancel only while the call has not answered (the driver's
    // cancel of a statement at rest closes its result), PostgreSQL's one
    // reaching the driver as it answers aside. `call` holds what it works
    // on, never this object.
    const auto state = std::make_shared<Watched>();
    const SQLHSTMT h = hstmt_;
    // Test seam: the driver answers just as its cancel comes.
    const bool crossing = g_answerAsCancelled > 0 && g_answerAsCancelled.fetch_sub(1) > 0;
    auto task = [state, call, h, crossing] {
        holdIfAsked(g_holdNextCalls);
        const SQLRETURN r = call();
        std::unique_lock lock(state->m);
        if (crossing) state->cancelCame.wait(lock, [&] { return state->cancelSent; });
        state->rc = r;
        if (state->cancelSent && SQL_SUCCEEDED(r)) {
            SQLSMALLINT n = 0;
            state->columnsLeft = SQL_SUCCEEDED(SQLNumResultCols(h, &n)) ? n : -1;
        }
        state->done = true;
        if (state->left) {
            const std::shared_ptr<Connection::Closing> closing = state->closing, before = state->before;
            lock.unlock();
            state->answered.notify_all();
            // How the statement its cancel did not stop at once ended.
            const std::string how =
                r == SQL_NO_DATA || SQL_SUCCEEDED(r) ? std::string("whole") : readError(SQL_HANDLE_STMT, h, r).message;
            plat::diag::log("database: a statement left to its worker after its cancel ended: %s", how.c_str());
            if (before) before->wait();  // the cancel's last one among them
            SQLFreeStmt(h, SQL_CLOSE);
            SQLFreeHandle(SQL_HANDLE_STMT, h);
            closing->done();
            return;
        }
        // Told once the lock is let go: the waiting thread, woken, never
        // waits for this one to let go of it.
        lock.unlock();
        state->answered.notify_all();
        state->ended.notify_one();
    };
    // No thread to be had: it runs here, unwatched.
    if (!startOnWorker(task)) return then(call());
    connection_.running_ = true;
    std::exception_ptr thrown;
    bool leave = false;
    {
        Watched& c = *state;
        std::unique_lock lock(c.m);
        // Test seam: the watch is first asked just after the driver answered.
        bool askNow = g_askAfterCall > 0 && g_askAfterCall.fetch_sub(1) > 0;
        if (askNow) c.ended.wait(lock, [&] { return c.done; });
        int waitsSinceCancel = 0;
        while (askNow || !c.ended.wait_for(lock, std::chrono::milliseconds(kWatchMillis), [&] { return c.done; })) {
            askNow = false;
            if (c.cancelSent) {
                if (!crossing && ++waitsSinceCancel * kWatchMillis >= kLeaveAfterMillis) {
                    // A close handed over before ends first, on the worker:
                    // the cancel's among them.
                    leave = true;
                    c.left = true;
                    c.before = std::move(connection_.closing_);
                    c.closing = std::make_shared<Connection::Closing>();
                    connection_.closing_ = c.closing;
                    break;
                }
                continue;
            }
            lock.unlock();
            bool on = false;
            try {
                on = goesOn();
            } catch (...) {
                thrown = std::current_exception();
            }
            lock.lock();
            if (!on && !c.done) {
                if (ahead_) ahead_->stop = true;
                c.cancelSent = true;
                cancel(state);
                if (crossing) c.cancelCame.notify_one();
            }
        }
    }
    connection_.running_ = false;
    if (leave) {
        // The worker ends the statement; a new execute takes a new handle.
        hstmt_ = nullptr;
        preparedByDriver_ = false;
        ahead_.reset();
        noteCancelled();
        if (thrown) std::rethrow_exception(thrown);
        return false;
    }
    // The call has answered: the rest of the worker's turn touches nothing
    // of this statement (it lets go of its own copies), and is not waited for.
    // Stopped by the cancel: a failure in the driver's own words (they vary),
    // or a read that answered as the cancel came, whose rows are not to be
    // read. A change that answered was made and says so.
    const bool stopped = SQL_SUCCEEDED(state->rc) ? state->columnsLeft != 0 : state->rc != SQL_NO_DATA;
    if (state->cancelSent && stopped) {
        // The driver's statement is let go of whole, not only closed: SQLite's
        // driver keeps a streamed select running on a close, and an interrupt
        // that came as the call ended would stay with the connection while
        // any statement of it runs, failing the next one ("interrupted"). It
        // is let go of on a thread of its own: a driver that holds a whole
        // result frees it row by row (psqlODBC tens of ms for a season's
        // orders), none of it on this thread. A new execute takes a new handle.
        handOverClose();
        params_.clear();
        noteCancelled();
        if (thrown) std::rethrow_exception(thrown);
        return false;
    }
    const bool ran = then(state->rc);
    if (thrown) std::rethrow_exception(thrown);
    return ran;
}

int Statement::closeResult(const std::function<void()>& meanwhile) {
    ahead_.reset();
    if (!meanwhile) {
        SQLFreeStmt(hstmt_, SQL_CLOSE);
        return 0;
    }
    // Shared with the worker, which may still be ending its turn when this
    // thread has gone on.
    struct Close {
        std::mutex m;
        std::condition_variable ended, called;
        bool done = false;
        int calls = 0;
    };
    const auto c = std::make_shared<Close>();
    const int hold = g_holdClose.exchange(0);
    const bool started = startOnWorker([c, hold, h = hstmt_] {
        if (hold > 0) {
            std::unique_lock lock(c->m);
            c->called.wait(lock, [&] { return c->calls >= hold; });
        }
        SQLFreeStmt(h, SQL_CLOSE);
        {
            std::lock_guard lock(c->m);
            c->done = true;
        }
        c->ended.notify_one();
    });
    if (!started) {
        SQLFreeStmt(hstmt_, SQL_CLOSE);  // no thread to be had
        return 0;
    }
    connection_.running_ = true;
    std::exception_ptr thrown;
    int calls = 0;
    {
        std::unique_lock lock(c->m);
        while (!c->ended.wait_for(lock, std::chrono::milliseconds(kWatchMillis), [&] { return c->done; })) {
            lock.unlock();
            try {
                if (!thrown) meanwhile();
            } catch (...) {
                thrown = std::current_exception();
            }
            lock.lock();
            calls = ++c->calls;
            c->called.notify_one();
        }
    }
    connection_.running_ = false;
    if (thrown) std::rethrow_exception(thrown);
    return calls;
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
