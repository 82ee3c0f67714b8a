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
// The next cancel sent on a thread of its own (PostgreSQL's, which waits for
// the server) waits there before the driver's cancel until releaseCall(): a
// server slow to take a cancel.
void holdCancel();
}  // namespace plat::db::faults
