// Values a report run looks up by id (a user's name, a gate's name, a
// certificate), kept for the rest of the result: a short report reads the
// few it names one by one; past kLookUpsOneByOne ids it reads them all in
// one statement, as a district-wide report names thousands.
#pragma once
#include <unordered_map>

#include "platform/types.h"

namespace quillard::report {

constexpr int kLookUpsOneByOne = 64;

template <class Value>
struct ReadOnce {
    std::unordered_map<LONG, Value> known;
    int lookedUp = 0;
    bool every = false;  // every id was read: one not known is not there

    // The next id not known reads every one: for a run that names most of them.
    void readAllNext() {
        if (!every && lookedUp < kLookUpsOneByOne - 1) lookedUp = kLookUpsOneByOne - 1;
    }

    // The value of `id`: `one(id)` reads one, `all(&map)` every one (false
    // when it could not, and the ids are read one by one still); `none` for
    // an id not there once every one was read.
    template <class One, class All>
    Value get(LONG id, One one, All all, const Value& none = Value()) {
        if (!every && !known.count(id) && ++lookedUp == kLookUpsOneByOne) {
            std::unordered_map<LONG, Value> read;
            if (all(&read)) {
                every = true;
                known.merge(read);
            }
        }
        if (const auto found = known.find(id); found != known.end()) return found->second;
        if (every) return none;
        return known.emplace(id, one(id)).first->second;
    }
};

}  // namespace quillard::report
