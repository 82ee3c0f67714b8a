// The "C" locale, so that numbers and times read and write the same
// whatever the user's locale.
#pragma once
#include <locale.h>

namespace plat {

inline locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

}  // namespace plat
