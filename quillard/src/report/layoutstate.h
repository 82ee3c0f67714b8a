// What the blocks of the certificate listings, the transfer list, the label
// reports and the statement's order lines keep from cell to cell and from
// row to row. The title pass starts it afresh for every run.
#pragma once
#include <array>
#include <map>
#include <string>

#include "platform/cstring.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillardbookreport.h"
#include "quillard/watercertificate.h"
#include "quillard/watercertificateinventory.h"
#include "readonce.h"
#include "seasonblocks.h"

struct quillardbookReport::LayoutState {
    bool runStart = true;  // set at title time, cleared by the run's first row

    // 138 to 141
    _WaterCertificate certificate;
    _WaterCertificateInventory inventory;
    _WaterCertificateHist history;
    LONG previousHolder = -1;
    LONG rowHolder = -1;
    bool recordReset = true;
    // 138's holders' names, read once for the run, and each source text
    // made once from its source, type and category, each read once.
    quillard::report::ReadOnce<CString> holderNames;
    std::map<std::array<LONG, 3>, CString> sourceTexts;
    std::array<std::map<LONG, CString>, 3> sourceParts;

    // 145, 146 (their names by holderNames, each source text once)
    quillard::season::SourceTexts sourceTypeTexts;
    LONG previousUser = -1;
    LONG user = -1, sourceType = -1, category = -1, lease = -1;
    bool rowDone = true;

    // 55
    LONG transfer = -1, fromHolding = -1, fromLease = -1, toHolding = -1, toLease = -1;

    // 1, 152 to 155: the fields of the label being read
    bool newLabel = true;
    LONG labelUser = -1;
    std::string fields[8];  // by reportcolumns::labels
    // each user's "In Care Of" link, read once for the run
    quillard::report::ReadOnce<LONG> careOf;
    // the result's row of the label being read; where the row block being
    // filled starts in the view; the view full (no label written after)
    LONG labelRow = -1;
    LONG blockAt = -1;
    bool labelsCut = false;

    // 144: the order of the row
    struct OrderLine {
        LONG order = -1, holding = -1, sourceType = -1, category = -1, gate = -1, lease = -1, inventory = -1,
             inventoryLease = -1;
        CString reason;
    } orderLine;
    bool orderLineReset = true;
};

// The label reports' fields (labelblocks.cpp) and the statement's order
// lines (userstats.cpp); each returns what the field hook returns.
namespace quillard::labels {
LONG labelField(quillardbookReport& w, quillardbookReport::LayoutState& s, const STR_BINDING& cell, LONG column);
}
namespace quillard::statement {
LONG orderField(quillardbookReport& w, quillardbookReport::LayoutState& s, STR_BINDING& cell, LONG column);
}
