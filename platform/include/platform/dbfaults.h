// Test seams of a statement's cancel and the free handed over after it, as
// faults:: in dbconnection.h (off() ends them too). Nothing in the system
// sets them.
#pragma once

namespace plat::db::faults {
// The next watched call's driver answers just as its cancel comes: the
// worker, the driver's call done (a read's block, its result still open),
// waits for the cancel before it answers, and the call ends stopped, never
// left to the worker. Its watch must answer "no".
void answerAsCancelled();
// The next statement let go of on a thread of its own (Statement::
// handOverClose, a read stopped by its cancel) waits there before the
// driver's free until releaseCall(): a driver slow to free a long result.
void holdFree();
// The next cancel's worker (which sends PostgreSQL's, waiting for the
// server, and sends either again while its call is in the driver) waits
// before it sends anything until releaseCall(): a server slow to take a
// cancel.
void holdCancel();
// How many cancels this process has sent (PostgreSQL's SQLCancel answered,
// SQLite's engine interrupted); and a wait until `n` have been, false when
// they were not within a long while.
long cancelsSent();
bool awaitCancelsSent(long n);
}  // namespace plat::db::faults
