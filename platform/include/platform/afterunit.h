// What must wait until no unit of work holds a database's write lock: a box
// that waits for the user, a pause. While a unit is open on the database it
// is kept and run right after the unit has ended (committed or rolled back),
// in the order given; with none open it runs at once.
//
//   plat::db::afterUnit(d.m_strConnect, [=] { MessageBox(window, text, caption, MB_OK); });
#pragma once
#include <functional>
#include <string_view>

namespace plat::db {

void afterUnit(std::string_view connectStr, std::function<void()> later);

}  // namespace plat::db
