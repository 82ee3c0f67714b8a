// Remote order definitions (".rmt" files) and the export files they describe.
//
// A definition file is one _RemoteDef (384 bytes) followed by its source-type
// records (_RemoteDefSourceType, 212 bytes each), every integer 32-bit
// little-endian, every text 8-bit and NUL-terminated inside its field, no
// padding and no trailer. The files live in "\kestrane\Remote\" of the
// current drive. An export file is comma-separated 8-bit text with CR LF
// line ends: a line naming the used fields in column order, then one line
// per exported row with the values at the same columns.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"

class CFile;

struct _RemoteDefField {
    int32_t used;    // 1 when the field is in the export file
    int32_t column;  // its 0-based column; -1 when unused
};

struct _RemoteDef {
    int32_t kind;                // 1: a UoM-order definition; -1 any other
    _RemoteDefField fields[13];  // in the order of quillard::remote::Field
    char exportFile[260];        // full path of the export file; empty until exported
    int32_t sourceTypeCount;     // records that follow
    int32_t exportCount;
    int32_t importCount;
    int32_t leasesOnly;
};

struct _RemoteDefSourceType {
    char name[100];  // the source type's list text; empty when the id is not positive
    int32_t watersourcetypeID;
    char reserved[100];  // zero
    int32_t category;    // the list entry's share category (-1)
    int32_t last;        // -1
};

static_assert(sizeof(_RemoteDef) == 384);
static_assert(sizeof(_RemoteDefSourceType) == 212);

// What one export run hands the report writer (report 1000).
struct _ReportIDRemoteOut {
    _RemoteDef* remoteDef = nullptr;
    _RemoteDefSourceType* sourceTypes = nullptr;  // null when there are none
    int32_t columns = 0;                          // of the user statement
    CFile* outputFile = nullptr;                  // the open export file
    int32_t restart = 1;                          // cleared at the first field of a run
    int32_t failed = 0;                           // set when the file refused a line
};

namespace quillard::remote {

constexpr int kFieldCount = 13;
constexpr std::size_t kHeaderSize = 384, kSourceTypeSize = 212;
// The longest line an export file may hold, without its CR LF.
constexpr std::size_t kMaxLine = 509;

enum Field : int {
    UserID,
    UserName,
    Source,
    SourceID,
    Category,
    CategoryID,
    Shares,
    Gate,
    GateID,
    Lease,
    LeaseID,
    Inventory,
    UoMOrder
};

// "UserID" ... "UoMOrder"; "" outside 0..12.
const char* fieldName(int field);
// The field of an exact (case-sensitive) name; -1 for none.
int fieldByName(std::string_view name);
// The fields in the order the Remote File Management dialog lists them.
extern const int kListOrder[kFieldCount];
// The ten fields a UoM-order definition uses.
extern const int kUoMOrderFields[10];

// Every byte zero, then every column -1. Nothing for null.
void defInit(_RemoteDef* definition);
// The bytes of a record as stored in a file.
std::string encode(const _RemoteDef& definition);
std::string encode(const _RemoteDefSourceType& sourceType);
// As many bytes as given (at most the record's size) into the record; the
// rest of the record keeps its values.
void decode(std::string_view bytes, _RemoteDef* definition);
void decode(std::string_view bytes, _RemoteDefSourceType* sourceType);

// Used fields (0 for null).
int usedFieldCount(const _RemoteDef* definition);
// All ten UoM-order fields used.
bool isUoMOrder(const _RemoteDef& definition);
// The UoM-order fields missing from `names`, each followed by "\n", in the
// order of kUoMOrderFields; "" when none is missing.
CString missingUoMFields(const std::vector<CString>& names);
// The export file name up to its NUL.
CString exportFileName(const _RemoteDef& definition);

// A definition file as read: the header and the source types behind it.
struct Definition {
    _RemoteDef header{};
    std::vector<_RemoteDefSourceType> sourceTypes;
};
enum class ReadResult {
    Read,      // at least the first byte; a short header keeps its initial values
    Unopened,  // no such file, or it cannot be opened
    Empty,     // no byte to read
    BadName,   // the export file name has no NUL inside its field
};
// Reads a definition; the source types only with `withSourceTypes`, and no
// more of them than the file holds whatever its count says (the header's
// count is set to the records read).
ReadResult readDefinition(const CString& path, Definition* out, bool withSourceTypes = true);
// Creates (or empties) the file and writes the definition: false when it
// cannot be opened or written.
bool writeDefinition(const CString& path, const Definition& definition);
// Rewrites the header of an existing definition in place; the source types
// stay. False when the file cannot be opened for writing.
bool writeHeader(const CString& path, const _RemoteDef& header);

// The folder of the definition files: "\kestrane\Remote\" of the current drive.
CString folder();
// The name with every ".rmt" removed.
CString withoutExtension(CString name);
// Whether a typed name may be a definition's name: not empty, no path
// separator, drive colon, "..", or control character.
bool nameAllowed(std::string_view name);
// Whether a path read from a definition may be used as its export file: an
// absolute path (drive and root, or rooted) of a ".csv" file, with no ".."
// and no control character.
bool exportPathUsable(std::string_view path);

// A value as it goes into a line: commas, CR and LF become blanks.
CString cleanValue(CString value);
// The export file's first line (no CR LF): each column position from 0 to the
// highest used column holds the name of the first used field (in Field
// order) at that column, or nothing; "," between positions. "" when no field
// is used.
CString headerLine(const _RemoteDef& definition);
// A data line (no CR LF): the values, by Field, at the same positions as the
// header names, each cleaned; "" when no field is used.
CString dataLine(const _RemoteDef& definition, const CString (&values)[kFieldCount]);

// How reading one line of an export file ended.
enum class LineEnd {
    Line,          // a line (without its CR LF) came back
    End,           // nothing more: the end of the data, or only blank lines up to it
    TooLong,       // longer than kMaxLine characters; skipped to its LF
    Blank,         // an empty line with more lines after it; skipped
    Unterminated,  // the last line has no LF; `line` holds its text
};
// The next line of `data` from `*position`, which moves past it.
LineEnd nextLine(std::string_view data, std::size_t* position, CString* line);
// Field n (from 0) of a line: the texts between commas, untrimmed; "" beyond
// the last one.
CString lineField(const CString& line, int n);
// Whether `firstLine` names every used field of the definition at its column
// (case-sensitive); later fields of the line are not checked.
bool firstLineMatches(const _RemoteDef& definition, const CString& firstLine);

}  // namespace quillard::remote
