// Remote order definitions: their records' bytes, their files, their names,
// and the lines of the export files they describe.
#include "quillard/remotedef.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"

namespace quillard::remote {

namespace {

// Indexed by field number, so the order must match the field numbering that indexes
// definition.fields. These spellings are also the column titles that headerLine writes and
// firstLineMatches expects, so changing one changes which export files are recognised.
const char* const kNames[kFieldCount] = {"UserID",     "UserName",  "Source",  "SourceID", "Category",
                                         "CategoryID", "Shares",    "Gate",    "GateID",   "Lease",
                                         "LeaseID",    "Inventory", "UoMOrder"};

// Writes the low byte first whatever the machine's byte order: 261 becomes 05 01 00 00. The
// unsigned copy gives negatives a defined bit pattern, so -1 becomes four FF bytes.
void put32(std::string& out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Always appends exactly width bytes, which keeps the fields after it at fixed offsets. Bytes
// after the terminator are replaced by zeros, and a text that fills the width is written without a
// terminator.
void putText(std::string& out, const char* text, std::size_t width) {
    const std::size_t length = strnlen(text, width);
    out.append(text, length);
    out.append(width - length, '\0');
}

// Reads the fields of a record from as many bytes as there are: each field
// wholly present is taken, a field cut short takes its bytes present.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    // Replaces only the bytes that are present and keeps the rest of the value passed in, so the
    // caller must have set it first. With just 05 01 left and a starting value of 0, the result is
    // 261.
    void int32(int32_t* value) {
        uint32_t v = static_cast<uint32_t>(*value);
        for (int i = 0; i < 4; ++i, ++at_) {
            // The position still advances past the end, so every later field also finds nothing
            // and keeps its value.
            if (at_ >= bytes_.size()) continue;
            v = (v & ~(0xFFu << (8 * i))) | (static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at_])) << (8 * i));
        }
        *value = static_cast<int32_t>(v);
    }
    // Copies raw bytes and adds no terminator; callers must bound or terminate the text
    // themselves.
    void text(char* field, std::size_t width) {
        // The test comes first because at_ may already be beyond the end, where the unsigned
        // subtraction would wrap.
        if (at_ < bytes_.size()) std::memcpy(field, bytes_.data() + at_, std::min(width, bytes_.size() - at_));
        at_ += width;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The unsigned cast keeps bytes from 0x80 up from comparing as negative and being taken for
// control characters.
bool hasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Compares whole path components, so "\a\..\b.csv" has a parent step while "\a..b.csv" has none. A
// trailing separator yields one last empty component, after which start exceeds the size and the
// loop ends.
bool hasParentStep(std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        if (path.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    // Without this test the start of the comparison would lie before the beginning of the text.
    if (text.size() < suffix.size()) return false;
    return std::equal(
        suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
}

// The field at each column position 0..highest used, the first in Field
// order; -1 where no field stands.
std::vector<int> columnFields(const _RemoteDef& definition) {
    std::vector<int> at;
    for (int f = 0; f < kFieldCount; ++f) {
        const _RemoteDefField& field = definition.fields[f];
        if (!field.used || field.column < 0 || field.column >= kFieldCount) continue;
        const auto column = static_cast<std::size_t>(field.column);
        if (at.size() <= column) at.resize(column + 1, -1);
        if (at[column] < 0) at[column] = f;
    }
    return at;
}

}  // namespace

const int kListOrder[kFieldCount] = {UserID,  UserName, Source, SourceID, Category,  CategoryID, Lease,
                                     LeaseID, Gate,     GateID, Shares,   Inventory, UoMOrder};
// The fields that isUoMOrder and missingUoMFields require; Shares, Gate and GateID are not among
// them.
const int kUoMOrderFields[10] = {UserID,     UserName, Source,  SourceID,  Category,
                                 CategoryID, Lease,    LeaseID, Inventory, UoMOrder};

const char* fieldName(int field) { return field >= 0 && field < kFieldCount ? kNames[field] : ""; }

// Matches the exact spelling, case included, and returns -1 for an unknown name.
int fieldByName(std::string_view name) {
    for (int f = 0; f < kFieldCount; ++f)
        if (name == kNames[f]) return f;
    return -1;
}

void defInit(_RemoteDef* definition) {
    if (!definition) return;
    std::memset(definition, 0, sizeof *definition);
    // Zero is a valid column, so an unplaced field needs -1 instead of the zero left by memset.
    for (_RemoteDefField& field : definition->fields) field.column = -1;
}

// The order and widths here are the file format, and the matching decode must read the same
// sequence. Any change to one has to be made in both.
std::string encode(const _RemoteDef& d) {
    std::string out;
    out.reserve(kHeaderSize);
    put32(out, d.kind);
    for (const _RemoteDefField& field : d.fields) {
        put32(out, field.used);
        put32(out, field.column);
    }
    putText(out, d.exportFile, sizeof d.exportFile);
    put32(out, d.sourceTypeCount);
    put32(out, d.exportCount);
    put32(out, d.importCount);
    put32(out, d.leasesOnly);
    return out;
}

std::string encode(const _RemoteDefSourceType& s) {
    std::string out;
    out.reserve(kSourceTypeSize);
    putText(out, s.name, sizeof s.name);
    put32(out, s.watersourcetypeID);
    // Reserved bytes go out as zeros whatever the record holds in memory.
    out.append(sizeof s.reserved, '\0');
    put32(out, s.category);
    put32(out, s.last);
    return out;
}

// Fields beyond the end of the bytes are left as they were, so the definition has to be
// initialised beforehand, as readDefinition does with defInit.
void decode(std::string_view bytes, _RemoteDef* d) {
    Reader r(bytes);
    r.int32(&d->kind);
    for (_RemoteDefField& field : d->fields) {
        r.int32(&field.used);
        r.int32(&field.column);
    }
    r.text(d->exportFile, sizeof d->exportFile);
    r.int32(&d->sourceTypeCount);
    r.int32(&d->exportCount);
    r.int32(&d->importCount);
    r.int32(&d->leasesOnly);
}

void decode(std::string_view bytes, _RemoteDefSourceType* s) {
    Reader r(bytes);
    r.text(s->name, sizeof s->name);
    r.int32(&s->watersourcetypeID);
    r.text(s->reserved, sizeof s->reserved);
    r.int32(&s->category);
    r.int32(&s->last);
}

int usedFieldCount(const _RemoteDef* definition) {
    if (!definition) return 0;
    return static_cast<int>(std::count_if(std::begin(definition->fields), std::end(definition->fields),
                                          [](const _RemoteDefField& f) { return f.used != 0; }));
}

// Looks only at the used flags; the columns of the fields are not checked.
bool isUoMOrder(const _RemoteDef& definition) {
    return std::all_of(std::begin(kUoMOrderFields), std::end(kUoMOrderFields),
                       [&](int f) { return definition.fields[f].used != 0; });
}

// Returns the absent names in kUoMOrderFields order, each followed by a newline, or an empty
// string when all are there.
CString missingUoMFields(const std::vector<CString>& names) {
    CString missing;
    for (int f : kUoMOrderFields) {
        const bool present = std::any_of(names.begin(), names.end(), [&](const CString& n) { return n == kNames[f]; });
        if (!present) missing += CString(kNames[f]) + "\n";
    }
    return missing;
}

CString exportFileName(const _RemoteDef& definition) {
    // The length is bounded by the array because the stored name may fill it without a terminator.
    return CString(std::string(definition.exportFile, strnlen(definition.exportFile, sizeof definition.exportFile)));
}

// The output is reset before anything can fail, so an Unopened or Empty result leaves a blank
// definition. A file shorter than a header is still decoded, its missing fields keeping the
// defaults from defInit. Without source types, the header keeps the record count stored in the
// file.
ReadResult readDefinition(const CString& path, Definition* out, bool withSourceTypes) {
    defInit(&out->header);
    out->sourceTypes.clear();
    if (path.IsEmpty()) return ReadResult::Unopened;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite)) return ReadResult::Unopened;
    std::string bytes;
    try {
        const ULONGLONG length = file.GetLength();
        // A header, and the records no larger than the file itself.
        const std::size_t want =
            withSourceTypes ? static_cast<std::size_t>(length) : std::min<std::size_t>(length, kHeaderSize);
        bytes.resize(want);
        const UINT got = want ? file.Read(bytes.data(), static_cast<UINT>(want)) : 0;
        bytes.resize(got);
    } catch (const CFileException&) {
        // A failure while measuring or reading the file is reported the same way as a failure to
        // open it.
        return ReadResult::Unopened;
    }
    if (bytes.empty()) return ReadResult::Empty;
    decode(std::string_view(bytes).substr(0, kHeaderSize), &out->header);
    // A name cut short by the end of the file ends in the header's zeros.
    if (strnlen(out->header.exportFile, sizeof out->header.exportFile) == sizeof out->header.exportFile)
        return ReadResult::BadName;
    if (!withSourceTypes) return ReadResult::Read;
    const std::size_t present = bytes.size() > kHeaderSize ? (bytes.size() - kHeaderSize) / kSourceTypeSize : 0;
    const std::size_t wanted =
        out->header.sourceTypeCount > 0 ? static_cast<std::size_t>(out->header.sourceTypeCount) : 0;
    // Takes the smaller of what the header claims and what the file holds in whole records. With a
    // claim of 5 and bytes for two and a half records, two are read; a negative claim gives none.
    const std::size_t count = std::min(present, wanted);
    out->sourceTypes.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::memset(&out->sourceTypes[i], 0, kSourceTypeSize);
        decode(std::string_view(bytes).substr(kHeaderSize + i * kSourceTypeSize, kSourceTypeSize),
               &out->sourceTypes[i]);
        // An overlong record name is cut to fit, whereas an unterminated export file name rejects
        // the definition.
        out->sourceTypes[i].name[sizeof out->sourceTypes[i].name - 1] = '\0';
    }
    // Brings the header into step with the records actually loaded.
    out->header.sourceTypeCount = static_cast<int32_t>(count);
    return ReadResult::Read;
}

// Creates the file, or empties an existing one, and writes the header followed by the records.
bool writeDefinition(const CString& path, const Definition& definition) {
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::shareExclusive))
        return false;
    try {
        _RemoteDef header = definition.header;
        // The count comes from the vector, so a stale value in the caller's header does not reach
        // the file.
        header.sourceTypeCount = static_cast<int32_t>(definition.sourceTypes.size());
        std::string bytes = encode(header);
        for (const _RemoteDefSourceType& s : definition.sourceTypes) bytes += encode(s);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        // Closed inside the try so that an error raised on closing also returns false.
        file.Close();
    } catch (const CFileException&) {
        return false;
    }
    return true;
}

// Overwrites the header in place. Without modeCreate the file must already exist, and the records
// behind the header stay untouched. The count is written as given, so it must agree with those
// records.
bool writeHeader(const CString& path, const _RemoteDef& header) {
    if (path.IsEmpty()) return false;
    CFile file;
    if (!file.Open(path, CFile::modeWrite | CFile::typeBinary | CFile::shareExclusive)) return false;
    try {
        const std::string bytes = encode(header);
        file.SeekToBegin();
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Close();
    } catch (const CFileException&) {
        return false;
    }
    return true;
}

CString folder() { return "\\kestrane\\Remote\\"; }

CString withoutExtension(CString name) {
    name.Replace(".rmt", "");
    return name;
}

// Accepts a bare file name only: separators, colons and ".." anywhere are refused, so even "a..b"
// fails here.
bool nameAllowed(std::string_view name) {
    if (name.empty() || hasControl(name)) return false;
    if (name.find_first_of("\\/:") != std::string_view::npos) return false;
    return name.find("..") == std::string_view::npos;
}

// Accepts "C:\x.csv" or "\x.csv", with either kind of separator. Relative paths, drive-relative
// ones such as "C:x.csv", and paths starting with two separators are refused.
bool exportPathUsable(std::string_view path) {
    if (path.empty() || hasControl(path) || hasParentStep(path)) return false;
    const bool drive =
        path.size() > 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && isSeparator(path[2]);
    const bool rooted = isSeparator(path[0]) && !(path.size() > 1 && isSeparator(path[1]));
    if (!drive && !rooted) return false;
    // The search starts after the drive's own colon, if there is one; any other colon is refused.
    if (path.find(':', drive ? 2 : 0) != std::string_view::npos) return false;
    if (!endsWithNoCase(path, ".csv")) return false;
    // A name, not only the extension, after the last separator.
    const std::size_t last = path.find_last_of("\\/");
    // Four is the length of ".csv". For "\a.csv" the part after the separator has 5 characters and
    // passes; for "\.csv" it has 4 and fails.
    return path.size() - last - 1 > 4;
}

// The lines have no quoting, and lineField splits at every comma, so a comma or line break inside
// a value would shift the columns or split the line. "5,200" becomes "5 200".
CString cleanValue(CString value) {
    value.Replace(',', ' ');
    value.Replace('\r', ' ');
    value.Replace('\n', ' ');
    return value;
}

// A column without a field still gets its comma, so UserID in column 0 and Shares in column 2 give
// "UserID,,Shares".
CString headerLine(const _RemoteDef& definition) {
    const std::vector<int> at = columnFields(definition);
    CString line;
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (i > 0) line += ",";
        if (at[i] >= 0) line += kNames[at[i]];
    }
    return line;
}

// The values are indexed by field number, not by column. Both line builders use columnFields,
// which keeps the data under the right titles.
CString dataLine(const _RemoteDef& definition, const CString (&values)[kFieldCount]) {
    const std::vector<int> at = columnFields(definition);
    CString line;
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (i > 0) line += ",";
        if (at[i] >= 0) line += cleanValue(values[at[i]]);
    }
    return line;
}

// Moves the position past the line it reports, so repeated calls walk the data. For "a\r\n\r\nb"
// the results are Line with "a", Blank, then Unterminated with "b". Blank and TooLong leave the
// line empty, and the caller can still go on from the next one.
LineEnd nextLine(std::string_view data, std::size_t* position, CString* line) {
    *line = "";
    std::size_t at = *position;
    if (at >= data.size()) return LineEnd::End;
    const std::size_t lf = data.find('\n', at);
    if (lf == std::string_view::npos) {
        *position = data.size();
        std::string_view text = data.substr(at);
        // A lone carriage return at the end of the data counts as nothing, and the result is End.
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        *line = CString(std::string(text));
        return text.empty() ? LineEnd::End : LineEnd::Unterminated;
    }
    *position = lf + 1;
    std::string_view text = data.substr(at, lf - at);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.size() > kMaxLine) return LineEnd::TooLong;
    if (text.empty()) {
        // Blank lines up to the end are the end; before a line, an anomaly.
        const std::size_t next = data.find_first_not_of("\r\n", *position);
        if (next == std::string_view::npos) {
            *position = data.size();
            return LineEnd::End;
        }
        return LineEnd::Blank;
    }
    *line = CString(std::string(text));
    return LineEnd::Line;
}

// Counts from 0: field 1 of "a,b,c" is "b". A field past the last comma and an empty field both
// come back as "", so the caller cannot tell them apart.
CString lineField(const CString& line, int n) {
    if (n < 0) return "";
    const std::string& text = line.str();
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) return "";
        start = comma + 1;
    }
    const std::size_t comma = text.find(',', start);
    return CString(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
}

// Each used field's exact name must stand in its column; further columns in the line are ignored.
// Two used fields sharing a column can never match, since their names differ.
bool firstLineMatches(const _RemoteDef& definition, const CString& firstLine) {
    if (firstLine.IsEmpty() || usedFieldCount(&definition) == 0) return false;
    for (int f = 0; f < kFieldCount; ++f) {
        const _RemoteDefField& field = definition.fields[f];
        if (!field.used) continue;
        // A used field without a valid column fails the whole match, while columnFields merely
        // leaves it out.
        if (field.column < 0 || field.column >= kFieldCount) return false;
        if (lineField(firstLine, field.column) != kNames[f]) return false;
    }
    return true;
}

}  // namespace quillard::remote
