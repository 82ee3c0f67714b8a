// Test seams of the database layer: a statement made to fail, the read-only
// desk's word check let through, a file remembered clean at once, and the
// turns of a statement's watched call, its cancel and the closes handed over
// after it, held or made countable. Nothing in the system sets them; off()
// ends them all (the tests' fresh start calls it). dbconnection.h includes
// this header.
#pragma once
#include <string>

namespace plat::db::faults {
// Units of work: the n-th statement executed from now (1: the next) fails as
// if the database had refused it, through the same error path (error() set,
// the connection's unit marked); the ones after it run. 0: off.
void failStatement(long n);
void off();
// Whether the armed statement was reached and failed, and its SQL.
bool fired();
std::string firedSql();
// A read-only desk's word check (refusedAtReadOnlyDesk) lets every text
// through to the database, whose own walls alone hold: what a test
// compares the check's verdict with.
void passWordCheck(bool on);
// A SQLite file is remembered clean (after its quick check, or as the
// process's last connection to it closes) only once the file system's clock
// has moved past its last change (a later change in the same step of the
// clock would not show); this remembers it for a file just written too.
void rememberFreshChecks(bool on);

// The watched call (Statement::watched, its turns in watchedcall.cpp).
// The next `calls` watched driver calls ask their watch first just after the
// driver has answered: a "no" that comes as the statement ends.
void askAfterCall(int calls);
// The next watched call's driver answers just as its cancel comes: the
// worker, the driver's call done (a read's block, its result still open),
// waits for the cancel before it answers, and the call ends stopped, never
// left to the worker. Its watch must answer "no".
void answerAsCancelled();
// The next watched call's worker waits before the driver's call until
// releaseCall(): a driver that is slow to answer its cancel. Called again
// before that call came, the one after it waits too.
void holdCall();
// The next statement let go of on a thread of its own (Statement::
// handOverClose, a read stopped by its cancel) waits there before the
// driver's free until releaseCall(): a driver slow to free a long result.
void holdFree();
// The next cancel's worker (which sends PostgreSQL's, waiting for the
// server, and sends either again while its call is in the driver) waits
// before it sends anything until releaseCall(): a server slow to take a
// cancel.
void holdCancel();
// Lets every call, free and cancel held go, and holds no more.
void releaseCall();
// How many cancels this process has sent (PostgreSQL's SQLCancel answered,
// SQLite's engine interrupted); and a wait until `n` have been, false when
// they were not within a long while.
long cancelsSent();
bool awaitCancelsSent(long n);
// The next watched closeResult keeps the driver's close waiting until its
// `meanwhile` has been called `calls` times: a driver slow to free a long
// result, made countable.
void holdClose(int calls);
}  // namespace plat::db::faults
