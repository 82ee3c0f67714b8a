// A statement's driver work handed to another thread: the watched call, its
// cancel, and the closes of the driver's statement handed over after it.
// The statement's own work (its text, parameters, rows, the run beat) is in
// statement.cpp.
//
// A watched call (Statement::watched: an execute, or a block of rows read
// ahead) runs the driver's call on a worker while the calling thread asks
// its watch (`goesOn`: the caller's, or the run beat) every kWatchMillis.
// The calling thread, the call's worker and the cancel's worker share one
// WatchedCall; each turn below after the first is made under its lock
// (WatchedCall::m), and told by its one condition (WatchedCall::changed).
//
//   sent        The calling thread hands the driver's call to a worker
//               (startOnWorker; with no thread to be had it runs it itself,
//               unwatched, and gives it back) and marks the connection
//               running: no other statement may use it. It waits on the
//               condition, and asks the watch, with the lock let go, each
//               time kWatchMillis pass without an answer.
//   cancelled   The watch said no (or threw) before the call answered: the
//               calling thread sets `cancelSent`, stops the rows read ahead
//               and starts the cancel (Statement::cancel; SQLite's first
//               interrupt is made here, under the lock), whose worker sends
//               it again until the call has answered. The watch is not
//               asked again.
//   left        Cancelled, and still unanswered kLeaveAfterMillis later: the
//               calling thread sets `left`, makes the worker's free of the
//               handle the connection's latest close (Connection::Closing,
//               after the closes before it, the cancel's among them), and
//               gives the call back without waiting. From here the handle
//               is the worker's.
//   answered    The driver's call has returned: the worker sets `rc` (and,
//               after a cancel, whether a result is still open) and `done`,
//               lets go of the lock and tells the condition, which wakes the
//               calling thread and ends the cancel's sending. Left, it then
//               frees the handle, without the lock, once the connection's
//               closes before it are done (the cancel's last send among
//               them), and writes how the call ended to the diagnostic log.
//   given back  The calling thread, without the lock (the worker writes
//               nothing it reads any more, and touches nothing of the
//               statement but, left, its handle), marks the connection free
//               and answers: the driver's answer through `then`; stopped by
//               the cancel (or a read that answered as it came), the handle
//               let go of on a worker (handOverClose) and HY008; a change the
//               cancel came too late for, as made; left, HY008, and a new
//               handle for the statement's next execute. An exception of the
//               watch is thrown again here.
//
//   sent ─► answered ─► given back
//     └─► cancelled ─► answered ─► given back
//                  └─► left ─► given back        the worker: answered ─► handle freed
//
// One thread uses the statement's handle at a time: the worker by its call
// (after a cancel also to see whether a result is open; left, to free it);
// the cancel only while the call has not answered (PostgreSQL's may reach the
// driver as it answers, which drops it); the calling thread again once the
// call is given back. The connection's next statement, and its disconnect,
// wait for the closes handed over (Connection::awaitClosing).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "odbc.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/worker.h"
#include "seams.h"

namespace plat::db {

// A statement's close handed to a thread of its own (a cancelled read whose
// driver is still in a step, a stopped read's free, a call left to its
// worker) or a cancel sent until its call answered: done once it has ended.
// The connection's next statement waits for it (Connection::awaitClosing);
// one handed over after it waits for it on its own thread.
class Connection::Closing {
public:
    void done() {
        std::lock_guard lock(m_);
        done_ = true;
        ended_.notify_all();
    }
    void wait() {
        std::unique_lock lock(m_);
        ended_.wait(lock, [this] { return done_; });
    }

private:
    std::mutex m_;
    std::condition_variable ended_;
    bool done_ = false;
};

void Connection::awaitClosing() {
    if (!closing_) return;
    closing_->wait();
    closing_.reset();
}

// The threads that run the driver calls this thread hands them, kept while
// this thread lives: a watched statement costs a hand-over, not a thread's
// start (a report's run makes thousands). Mostly the first does them all; a
// worker is busy while a cancelled call left to it is still in its driver
// (of any connection), or while a call it runs makes a watched call of its
// own, and the next free one (or one made now) takes the call.
namespace {
constexpr size_t kStatementWorkersKept = 4;
thread_local std::vector<std::unique_ptr<plat::Worker>> t_statementWorkers;

// Starts `task` on a free worker of this thread, or, when all those kept
// are busy, on a thread nobody waits for. This thread never waits for a
// worker: not for its lock (a worker may hold it, between two pieces of
// work, while it waits for a processor), not for the end of its turn, never
// to join one whose driver works. False when no thread could be had.
bool startOnWorker(const std::function<void()>& task) {
    for (const auto& w : t_statementWorkers)
        if (w->tryStart(task)) return true;
    if (t_statementWorkers.size() < kStatementWorkersKept) {
        auto made = std::make_unique<plat::Worker>();
        if (made->tryStart(task)) {
            t_statementWorkers.push_back(std::move(made));
            return true;
        }
    }
    return plat::startDetached(task);
}
}  // namespace

// What a watched call's calling thread, its worker and its cancel's worker
// share (its turns above). The worker keeps it after a call left to it.
struct WatchedCall {
    std::mutex m;
    std::condition_variable changed;  // answered (test seam: cancelled)
    bool cancelSent = false;          // cancelled
    bool left = false;                // left to its worker
    bool done = false;                // answered
    SQLRETURN rc = SQL_ERROR;
    int columnsLeft = 0;  // after a cancel: the result's columns, -1 when it is gone
    // Left: the worker's free of the handle, and the connection's close before it.
    std::shared_ptr<Connection::Closing> closing, before;
    // Test seam (faults::answerAsCancelled): the worker answers only once
    // the cancel has come, and the call is never left.
    bool crossing = false;

    // On the worker: the driver's call, and the call answered.
    void answer(const std::function<short()>& call, SQLHSTMT h);
};

void WatchedCall::answer(const std::function<short()>& call, SQLHSTMT h) {
    seams::holdIfAsked(seams::Hold::Call);
    const SQLRETURN r = call();
    std::unique_lock lock(m);
    if (crossing) changed.wait(lock, [&] { return cancelSent; });
    rc = r;
    if (cancelSent && SQL_SUCCEEDED(r)) {
        SQLSMALLINT n = 0;
        columnsLeft = SQL_SUCCEEDED(SQLNumResultCols(h, &n)) ? n : -1;
    }
    done = true;
    // Told once the lock is let go: a thread woken never waits for this one
    // to let go of it.
    if (!left) {
        lock.unlock();
        changed.notify_all();
        return;
    }
    const std::shared_ptr<Connection::Closing> freed = closing, after = before;
    lock.unlock();
    changed.notify_all();
    // How the statement its cancel did not stop at once ended.
    const std::string how =
        r == SQL_NO_DATA || SQL_SUCCEEDED(r) ? std::string("whole") : readError(SQL_HANDLE_STMT, h, r).message;
    plat::diag::log("database: a statement left to its worker after its cancel ended: %s", how.c_str());
    if (after) after->wait();  // the cancel's last one among them
    SQLFreeStmt(h, SQL_CLOSE);
    SQLFreeHandle(SQL_HANDLE_STMT, h);
    freed->done();
}

// Runs `call` (the driver's execute) on a worker thread while this one asks
// `goesOn` every kWatchMillis; a "no" cancels it in the driver. A driver
// still in its step kLeaveAfterMillis after the cancel (a sort or a merge of
// its files that does not look at the cancel, or a statement its cancel
// missed) is left to end there: the call answers cancelled at once and the
// worker lets go of the statement.
bool Statement::watched(const std::function<short()>& call, const std::function<bool()>& goesOn,
                        const std::function<bool(short)>& then) {
    // `call` holds what it works on, never this object.
    const auto state = std::make_shared<WatchedCall>();
    WatchedCall& c = *state;
    c.crossing = seams::answersAsCancelled();
    const SQLHSTMT h = hstmt_;
    // Sent; with no thread to be had it runs here, unwatched.
    if (!startOnWorker([state, call, h] { state->answer(call, h); })) return then(call());
    connection_.running_ = true;
    std::exception_ptr thrown;
    {
        std::unique_lock lock(c.m);
        // Test seam: the watch is first asked just after the driver answered.
        bool askNow = seams::asksAfterCall();
        if (askNow) c.changed.wait(lock, [&] { return c.done; });
        int waitsSinceCancel = 0;
        while (askNow || !c.changed.wait_for(lock, std::chrono::milliseconds(kWatchMillis), [&] { return c.done; })) {
            askNow = false;
            if (c.cancelSent) {
                if (c.crossing || ++waitsSinceCancel * kWatchMillis < kLeaveAfterMillis) continue;
                // Left to its worker. A close handed over before ends first,
                // on the worker: the cancel's among them.
                c.left = true;
                c.before = std::move(connection_.closing_);
                c.closing = std::make_shared<Connection::Closing>();
                connection_.closing_ = c.closing;
                break;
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
                // Cancelled.
                stopReadingAhead();
                c.cancelSent = true;
                cancel(state);
                if (c.crossing) c.changed.notify_all();
            }
        }
    }
    // Given back: the worker touches nothing of this statement any more (a
    // call left to it, only its own handle), and the rest of its turn is not
    // waited for.
    connection_.running_ = false;
    if (c.left) {
        // The worker ends the statement; a new execute takes a new handle.
        hstmt_ = nullptr;
        preparedByDriver_ = false;
        ahead_.reset();
        noteCancelled();
        if (thrown) std::rethrow_exception(thrown);
        return false;
    }
    // Stopped by the cancel: a failure in the driver's own words (they vary),
    // or a read that answered as the cancel came, whose rows are not to be
    // read. A change that answered was made and says so.
    const bool stopped = SQL_SUCCEEDED(c.rc) ? c.columnsLeft != 0 : c.rc != SQL_NO_DATA;
    if (c.cancelSent && stopped) {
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
    const bool ran = then(c.rc);
    if (thrown) std::rethrow_exception(thrown);
    return ran;
}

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
void Statement::cancel(const std::shared_ptr<WatchedCall>& call) {
    Connection& c = connection_;
    const bool byDriver = c.cancelsByDriver();
    if (!byDriver) {
        if (!c.interruptEngine()) return;  // nothing reaches SQLite's engine
        seams::noteCancelSent();
    }
    const SQLHSTMT h = hstmt_;
    std::shared_ptr<Connection::Closing> before = std::move(c.closing_);
    auto sent = std::make_shared<Connection::Closing>();
    const bool started = startOnWorker([&c, h, call, byDriver, before, sent] {
        seams::holdIfAsked(seams::Hold::Cancel);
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
                seams::noteCancelSent();
            }
            now = true;
            call->changed.wait_for(lock, std::chrono::milliseconds(pause), [&] { return call->done; });
        }
        lock.unlock();
        if (before) before->wait();
        sent->done();
    });
    if (!started) {
        c.closing_ = std::move(before);
        if (byDriver) {
            SQLCancel(h);  // no thread to be had
            seams::noteCancelSent();
        }
        return;
    }
    c.closing_ = std::move(sent);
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
            seams::holdIfAsked(seams::Hold::Free);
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
    connection_.letGoOfCall(*this);  // its end waits for the close: the next call, or the lease's end
}

int Statement::closeResult(const std::function<void()>& meanwhile) {
    const int calls = closeDriverResult(meanwhile);
    connection_.letGoOfCall(*this);
    return calls;
}

int Statement::closeDriverResult(const std::function<void()>& meanwhile) {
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
    const int hold = seams::holdCloseFor();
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

}  // namespace plat::db
