// The database layer's test seams, in one place: what the tests set through
// faults:: (platform/dbfaults.h), and what the code asks at each seam. The
// state behind them is one struct (seams.cpp). Unset, a seam costs an atomic
// read, or, for the holds, a lock taken a moment at the watched call's turns.
#pragma once
#include <string>

namespace plat::db::seams {

// faults::failStatement: whether `sql`, about to go to the driver, is the
// statement armed to fail (it is then noted as the one that fired).
bool failsNow(const std::string& sql);
// faults::passWordCheck: the read-only desk's word check lets every text through.
bool passWordCheck();
// faults::rememberFreshChecks: a SQLite file just written may be remembered clean.
bool rememberFresh();
// faults::askAfterCall, answerAsCancelled: whether the watched call now
// starting takes one of those asked for.
bool asksAfterCall();
bool answersAsCancelled();
// faults::holdClose: how many of its `meanwhile` calls the watched close now
// starting waits for before the driver's close (0: none).
int holdCloseFor();
// faults::holdCall, holdFree, holdCancel: where one is asked for at that
// turn, waits here until faults::releaseCall().
enum class Hold { Call, Free, Cancel };
void holdIfAsked(Hold at);
// A cancel sent (faults::cancelsSent counts them).
void noteCancelSent();

}  // namespace plat::db::seams
