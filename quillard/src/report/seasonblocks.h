// The season reports' blocks of the report writer, one function per family,
// and the cell writing they share.
#pragma once
#include <map>
#include <utility>

#include "brastow/strbinding.h"
#include "platform/cstring.h"
#include "quillard/quillardbookreport.h"

namespace quillard::season {

bool isNull(const STR_BINDING& cell);
LONG cellLong(const STR_BINDING& cell);
double cellDouble(const STR_BINDING& cell);
// The text into the cell, cut at the cell.
void textCell(STR_BINDING& cell, const CString& text);
// The amount at the engine's decimal places, summed by the engine.
void amountCell(quillardbookReport& w, STR_BINDING& cell, double value);
// Whether the running report lays out the column.
bool laidOut(quillardbookReport& w, LONG column);
// The source type's text ("source type"), with a blank and the category's
// abbreviation, else its name, when the category has one.
CString sourceWithCategory(quillardbookReport& w, LONG watersourcetypeID, LONG watersharecategoryID);
// The same made once per run: `known` keeps each source type's and category's text.
using SourceTexts = std::map<std::pair<LONG, LONG>, CString>;
const CString& sourceWithCategory(quillardbookReport& w, SourceTexts& known, LONG watersourcetypeID,
                                  LONG watersharecategoryID);

// Families; each returns what the field hook returns.
LONG projectionField(quillardbookReport& w, STR_BINDING& cell, LONG* row, LONG column);
LONG usageField(quillardbookReport& w, STR_BINDING& cell, LONG column);
LONG scheduleField(quillardbookReport& w, STR_BINDING& cell, LONG* row, LONG column, void* hstmt);
LONG thresholdField(quillardbookReport& w, STR_BINDING& cell, LONG* row, LONG column, void* hstmt);
LONG extraInventoryField(quillardbookReport& w, STR_BINDING& cell, LONG* row, LONG column);
LONG volumeField(quillardbookReport& w, STR_BINDING& cell, LONG* row, LONG column, void* hstmt);
LONG balanceField(quillardbookReport& w, STR_BINDING& cell, LONG* row, LONG column, void* hstmt);
LONG leaseField(quillardbookReport& w, STR_BINDING& cell, LONG* row, LONG column);

}  // namespace quillard::season
