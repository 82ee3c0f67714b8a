// What the assessment pages and their runs share: the columns of their
// lists, amounts kept from going below zero and amounts rounded down as text.
#pragma once
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "platform/cstring.h"
#include "platform/types.h"
#include "quillard/rounding.h"

namespace tamsett::assessmentrows {

struct Column {
    const char* title;
    BOOL right;
    int width;  // in capital X characters
};

inline double positive(double value) { return value > 0.0 ? value : 0.0; }

inline CString floorText(double value, int places) {
    CString text;
    quillard::dbRoundDoubleRoundFloor(value, places, &text, 1);
    return text;
}

// floorText for the figures of one fill, each value's text made once: a
// district's lists repeat their figures (shares, amounts) row after row.
// Values are told apart by their bits, so -0.0 is not 0.0.
class FloorTexts {
public:
    explicit FloorTexts(int places) : places_(places) {}
    const CString& operator()(double value) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        const auto [at, added] = made_.try_emplace(bits);
        if (added) at->second = floorText(value, places_);
        return at->second;
    }

private:
    int places_;
    std::unordered_map<uint64_t, CString> made_;
};

}  // namespace tamsett::assessmentrows
