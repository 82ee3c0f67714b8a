// The records the report view keeps of what was written into it: one per
// block of output (its report id, its titles and where the marker and titles
// stand) and one per column.
#pragma once
#include "platform/types.h"

struct _ReportID {
    LONG id;           // -1 for a plain query
    char titles[512];  // as written, with their leading CR LF; at most 511 characters
    LONG start;        // the report-id marker's first character
    LONG end;          // just after the titles
};

struct _bookRichEditColumn {
    LONG id;
    char name[256];  // at most 255 characters
};
