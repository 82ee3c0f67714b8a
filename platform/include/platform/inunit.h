// One change as one unit of work, with one rule for what the change answers.
//
//   const LONG hr = plat::db::inUnit(d.m_pDatabase, "a certificate save", [&]() -> LONG {
//       if (write(first) != S_OK) return E_FAIL;
//       return write(second);
//   });
//
// `work` runs inside a unit of work on the database (joining one already
// open: then the outer one decides) and answers an HRESULT:
// - a failure (FAILED: E_FAIL, E_UNEXPECTED, a code of the caller's own)
//   rolls the unit back and is answered as it is;
// - S_OK commits, and so does S_FALSE (a success that found less to do: "no
//   row", "nothing to change"); what the work wrote before it stands. The
//   code is answered once the commit succeeded.
// E_FAIL when there is no database, the unit could not begin or commit (a
// statement of the work failed though it answered a success), or the work
// threw; `what` names the change in the diagnostic log then.
#pragma once
#include <functional>
#include <string_view>

#include "platform/types.h"

class CDatabase;

namespace plat::db {

LONG inUnit(CDatabase* database, const char* what, const std::function<LONG()>& work);
LONG inUnit(std::string_view connectStr, const char* what, const std::function<LONG()>& work);

}  // namespace plat::db
