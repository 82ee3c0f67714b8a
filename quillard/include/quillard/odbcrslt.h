// _ODBCRslt: a result request. A caller outside the report pages hands a
// report page a block of its own with a button id (bookpageResultRequest);
// the page presses the button and, once the report has run, fills the block
// with the engine's result and the report's text.
#pragma once
#include <cstdint>

#include "platform/types.h"

class bookRichEdit;

// The first word of a block that is a result request.
inline constexpr uint32_t kResultRequestMark = 0x0F010F02;

// What the engine holds after a run: the view with the report's text, the
// run's result and the rows of its last statement.
struct _ODBCRsltEngine {
    bookRichEdit* pRichEdit = nullptr;
    LONG hr = S_OK;
    LONG lRows = 0;
};

struct _ODBCRslt {
    uint32_t dwMark = 0;       // kResultRequestMark
    _ODBCRsltEngine byEngine;  // the engine's result after the run
    char* pText = nullptr;     // the report's text (COM task allocator; the caller frees it)
    int32_t nTextLen = 0;      // bytes of rich text; 0 for a plain, zero-terminated copy
    int32_t nUserID = -1;      // for the user and assessment pages
    int32_t nMeterID = -1;     // for the meter page
    SYSTEMTIME stStart{};      // a year of 0 leaves the start calendar as it is
    SYSTEMTIME stEnd{};        // ... and the end calendar
};
