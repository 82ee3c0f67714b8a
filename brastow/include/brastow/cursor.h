// The mouse pointer while a page or dialog works: the hourglass (IDC_WAIT)
// and the arrow (IDC_ARROW) again after.
#pragma once
#include "platform/winapi.h"

namespace brastow {

inline void setCursor(LPCSTR cursor) { SetCursor(LoadCursor(nullptr, cursor)); }

// The hourglass for as long as it lives.
class WaitCursor {
public:
    WaitCursor() { setCursor(IDC_WAIT); }
    ~WaitCursor() { setCursor(IDC_ARROW); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace brastow
