// Remote order definition files byte for byte, read back from whole, short
// and damaged files; the names and export paths they may hold; the lines of
// an export file as written and as read back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/paths.h"
#include "quillard/remotedef.h"

namespace rd = quillard::remote;

namespace {

// The expected bytes, set at the offsets of the file layout.
struct Bytes {
    // Kept filled to its full size from the start, so any offset that no setter touches is
    // expected to be zero in the file.
    std::string b;
    explicit Bytes(std::size_t size) : b(size, '\0') {}
    // Puts a 32-bit value at byte offset at, lowest byte first: 0x01020304 becomes 04 03 02 01,
    // and -1 becomes four FF bytes. The four bytes must lie within the size given to the
    // constructor. Returns the object so that calls can be chained.
    Bytes& le(std::size_t at, int32_t value) {
        // Shifting the unsigned form keeps the sign of a negative value out of the byte
        // arithmetic.
        const auto v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    // Copies the characters without their NUL; the terminator and the rest of the field are the
    // zeros already there.
    Bytes& text(std::size_t at, const char* t) {
        std::memcpy(&b[at], t, std::strlen(t));
        return *this;
    }
};

// The header with every column -1 and the given fields used at their columns.
Bytes headerWith(std::initializer_list<std::pair<int, int>> used) {
    // The header is 384 bytes: kind at 0, thirteen {used, column} pairs of 8 bytes from 4, the
    // export name of 260 bytes from 0x6C, then four 32-bit values from 0x170.
    Bytes h(384);
    for (int f = 0; f < 13; ++f) h.le(4 + 8 * f + 4, -1);
    // Runs after the loop that sets -1, so a listed field replaces its unused column. Field 12,
    // for example, has its flag at 4 + 8 * 12 = 0x64 and its column at 0x68.
    for (auto [field, column] : used) h.le(4 + 8 * field, 1).le(4 + 8 * field + 4, column);
    return h;
}

// The in-memory counterpart of headerWith: the same list given to both must encode to the same
// bytes.
_RemoteDef definitionWith(std::initializer_list<std::pair<int, int>> used) {
    _RemoteDef d;
    rd::defInit(&d);
    for (auto [field, column] : used) d.fields[field] = {1, column};
    return d;
}

std::string file(const char* windowsPath) { return plat::paths::toLinux(windowsPath); }

void writeBytes(const char* windowsPath, const std::string& bytes) {
    const std::filesystem::path p = file(windowsPath);
    std::filesystem::create_directories(p.parent_path());
    // Opening truncates, so a test can reuse one path for several contents. The temporary stream
    // closes at the end of the statement, which puts the bytes in the file before the next read.
    std::ofstream(p, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, just as an empty file does; callers that
// care check the size first.
std::string readBytes(const char* windowsPath) {
    std::ifstream in(file(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(RemoteDefinition, AnEmptyDefinitionIsZeroWithEveryColumnUnused) {
    _RemoteDef d;
    // Filling with a nonzero pattern first makes a field that defInit leaves unset show up in the
    // encoded bytes.
    std::memset(&d, 0x5A, sizeof d);
    rd::defInit(&d);
    EXPECT_EQ(rd::encode(d), headerWith({}).b);
    rd::defInit(nullptr);  // nothing to do
}

TEST(RemoteDefinition, HeaderAndSourceTypesMatchTheirBytes) {
    _RemoteDef d = definitionWith({{rd::UserID, 0}, {rd::UoMOrder, 1}, {rd::Source, 2}});
    d.kind = -1;
    std::strcpy(d.exportFile, "C:\\out\\orders.csv");
    d.sourceTypeCount = 2;
    d.exportCount = 3;
    d.importCount = 1;
    d.leasesOnly = 1;
    Bytes header = headerWith({{rd::UserID, 0}, {rd::UoMOrder, 1}, {rd::Source, 2}});
    header.le(0x000, -1).text(0x06C, "C:\\out\\orders.csv").le(0x170, 2).le(0x174, 3).le(0x178, 1).le(0x17C, 1);
    // UserID's pair right after the kind, UoMOrder's last: {used, column}.
    EXPECT_EQ(header.b.substr(0x04, 8), std::string("\1\0\0\0\0\0\0\0", 8));
    // Both headerWith and definitionWith index by the field constants, so a renumbered constant
    // would move both sides alike and go unnoticed by the whole-header comparison. These literal
    // offsets pin UserID to index 0 and UoMOrder to index 12.
    EXPECT_EQ(header.b.substr(0x64, 8), std::string("\1\0\0\0\1\0\0\0", 8));
    EXPECT_EQ(rd::encode(d), header.b);

    _RemoteDefSourceType s{};
    std::strcpy(s.name, "Bear Creek  Irrigation");
    s.watersourcetypeID = 0x01020304;
    std::memset(s.reserved, 0x77, sizeof s.reserved);  // never written: zero in the file
    s.category = -1;
    s.last = -1;
    Bytes record(212);
    // The name takes 100 bytes, the id sits at 0x64, and the reserved bytes from 0x68 up to 0xCC
    // stay zero here although the record in memory holds 0x77.
    record.text(0x00, "Bear Creek  Irrigation").le(0x64, 0x01020304).le(0xCC, -1).le(0xD0, -1);
    EXPECT_EQ(rd::encode(s), record.b);
}

TEST(RemoteDefinition, FilesLoadBackInListOrder) {
    rd::Definition def;
    def.header = definitionWith({{rd::UserName, 0}, {rd::Shares, 1}});
    def.header.kind = -1;
    const char* names[] = {"Canal  Irrigation", "Bear Creek  Stock", "Alder  Irrigation"};
    for (int i = 0; i < 3; ++i) {
        _RemoteDefSourceType s{};
        std::strcpy(s.name, names[i]);
        s.watersourcetypeID = 10 + i;
        s.category = s.last = -1;
        def.sourceTypes.push_back(s);
    }
    const char* path = "C:\\kestrane\\Remote\\three.rmt";
    std::filesystem::create_directories(file("C:\\kestrane\\Remote"));
    ASSERT_TRUE(rd::writeDefinition(path, def));
    const std::string bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 384u + 3 * 212u);
    // The header's own sourceTypeCount was never set to 3, so the count at 0x170 must come from
    // the length of the list. The bytes on either side of it are compared with the plain encoding.
    EXPECT_EQ(bytes.substr(0, 384), rd::encode(def.header).substr(0, 0x170) + std::string("\3\0\0\0", 4) +
                                        rd::encode(def.header).substr(0x174));

    rd::Definition back;
    ASSERT_EQ(rd::readDefinition(path, &back), rd::ReadResult::Read);
    EXPECT_EQ(back.header.sourceTypeCount, 3);
    ASSERT_EQ(back.sourceTypes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(back.sourceTypes[i].name, names[i]);
        EXPECT_EQ(back.sourceTypes[i].watersourcetypeID, 10 + i);
    }
    // After reading, the header carries the count found in the file, so it encodes to the same 384
    // bytes without any patching.
    EXPECT_EQ(rd::encode(back.header), bytes.substr(0, 384));

    // Rewriting the header in place keeps the records behind it.
    back.header.exportCount = 7;
    ASSERT_TRUE(rd::writeHeader(path, back.header));
    const std::string after = readBytes(path);
    EXPECT_EQ(after.size(), bytes.size());
    EXPECT_EQ(after.substr(384), bytes.substr(384));
    EXPECT_EQ(after.substr(0x174, 4), std::string("\7\0\0\0", 4));
}

TEST(RemoteDefinition, ShortAndDamagedFilesAreReadAsFarAsTheyAreSound) {
    const char* path = "C:\\kestrane\\Remote\\odd.rmt";
    rd::Definition def;

    // Cut inside the pairs: the rest keeps its initial values.
    writeBytes(path, headerWith({{rd::UserID, 0}, {rd::UserName, 1}}).le(0, 1).b.substr(0, 14));
    ASSERT_EQ(rd::readDefinition(path, &def), rd::ReadResult::Read);
    EXPECT_EQ(def.header.kind, 1);
    EXPECT_EQ(def.header.fields[rd::UserID].used, 1);
    EXPECT_EQ(def.header.fields[rd::UserName].used, 1);  // its used flag was inside the cut
    EXPECT_EQ(def.header.fields[rd::UserName].column, -1);
    EXPECT_EQ(def.header.fields[rd::Source].column, -1);

    // A count far above the records present reads what is there.
    Bytes big = headerWith({{rd::UserID, 0}});
    big.le(0x170, 0x7FFFFFFF);
    Bytes one(212);
    one.text(0, "Canal  Irrigation").le(0x64, 4);
    // The 100 trailing bytes are less than a record of 212, so they must not produce a second
    // entry; the count in the header is then lowered to the one record loaded.
    writeBytes(path, big.b + one.b + std::string(100, 'x'));
    ASSERT_EQ(rd::readDefinition(path, &def), rd::ReadResult::Read);
    ASSERT_EQ(def.sourceTypes.size(), 1u);
    EXPECT_EQ(def.sourceTypes[0].watersourcetypeID, 4);
    EXPECT_EQ(def.header.sourceTypeCount, 1);
    // ... and a negative count reads none.
    big.le(0x170, -5);
    writeBytes(path, big.b + one.b);
    ASSERT_EQ(rd::readDefinition(path, &def), rd::ReadResult::Read);
    // The previous read left one record in def, so this also shows that a read replaces the old
    // list instead of adding to it.
    EXPECT_TRUE(def.sourceTypes.empty());

    // An export name filling its field without a NUL is refused.
    Bytes unterminated = headerWith({{rd::UserID, 0}});
    // 260 bytes from 0x6C fill the name right up to the count at 0x170, leaving no room for a
    // terminator.
    std::memset(&unterminated.b[0x6C], 'A', 260);
    writeBytes(path, unterminated.b);
    EXPECT_EQ(rd::readDefinition(path, &def), rd::ReadResult::BadName);

    writeBytes(path, "");
    EXPECT_EQ(rd::readDefinition(path, &def), rd::ReadResult::Empty);
    EXPECT_EQ(rd::readDefinition("C:\\kestrane\\Remote\\none.rmt", &def), rd::ReadResult::Unopened);
    EXPECT_EQ(rd::readDefinition("", &def), rd::ReadResult::Unopened);
}

TEST(RemoteDefinition, UoMOrderDefinitionsNeedAllTenFields) {
    _RemoteDef d;
    rd::defInit(&d);
    std::vector<CString> names;
    int column = 0;
    for (int f : rd::kUoMOrderFields) {
        // Columns run from 0 to 9 in the order of the list, and names is built in that same order,
        // which the erasures below rely on.
        d.fields[f] = {1, column++};
        names.push_back(rd::fieldName(f));
    }
    EXPECT_TRUE(rd::isUoMOrder(d));
    EXPECT_EQ(rd::missingUoMFields(names), "");
    d.fields[rd::LeaseID].used = 0;
    EXPECT_FALSE(rd::isUoMOrder(d));
    // The later entry goes first; erasing UserID before it would shift LeaseID from index 7 to 6.
    names.erase(names.begin() + 7);  // LeaseID
    names.erase(names.begin());      // UserID
    // The argument lists the names that are present; the result gives the absent ones, each ended
    // by a line feed.
    EXPECT_EQ(rd::missingUoMFields(names), "UserID\nLeaseID\n");
    EXPECT_EQ(rd::usedFieldCount(&d), 9);
    EXPECT_EQ(rd::usedFieldCount(nullptr), 0);
}

TEST(RemoteDefinition, NamesAndExportPathsThatMayBeUsed) {
    EXPECT_EQ(rd::withoutExtension("abc.rmt"), "abc");
    EXPECT_EQ(rd::withoutExtension("abc.rmt.rmt"), "abc");
    struct Case {
        const char* text;
        bool name;
        bool exportPath;
    };
    const Case cases[] = {
        {"abc", true, false},
        {"North Canal 2026", true, false},
        {"..\\abc", false, false},
        {"a..b", false, false},
        {"sub\\abc", false, false},
        {"sub/abc", false, false},
        {"C:abc", false, false},
        {"ab\tc", false, false},
        {"", false, false},
        {"C:\\out\\orders.csv", false, true},
        {"c:/out/orders.CSV", false, true},
        {"\\kestrane\\Remote\\orders.csv", false, true},
        {"C:\\out\\..\\orders.csv", false, false},
        {"orders.csv", true, false},
        {"C:\\kestrane40\\Corlith40.db", false, false},
        {"C:\\out\\orders.csv.txt", false, false},
        {"C:\\out\\.csv", false, false},
        {"\\\\server\\share\\orders.csv", false, false},
        {"C:\\out\\ord\rers.csv", false, false},
    };
    for (const Case& c : cases) {
        // The two checks are independent: "orders.csv" passes as a name but has no folder to be an
        // export path, while a full path is never a name.
        EXPECT_EQ(rd::nameAllowed(c.text), c.name) << c.text;
        EXPECT_EQ(rd::exportPathUsable(c.text), c.exportPath) << c.text;
    }
}

TEST(RemoteExportLines, HeaderAndDataLinesKeepTheSameColumns) {
    // Indexed by field, not by column; the definition decides where each value lands.
    CString values[13];
    values[rd::UserID] = "12";
    values[rd::UserName] = "Smith, Jo";
    values[rd::UoMOrder] = "0.0";
    values[rd::Gate] = "~North\r\n~South";

    const _RemoteDef three = definitionWith({{rd::UserName, 0}, {rd::UserID, 1}, {rd::UoMOrder, 2}});
    EXPECT_EQ(rd::headerLine(three), "UserName,UserID,UoMOrder");
    // A comma inside a value would split it into two fields, so it becomes a blank: "Smith, Jo" is
    // written with two blanks. In the same way CR and LF each turn into one blank in the Gate
    // value below.
    EXPECT_EQ(rd::dataLine(three, values), "Smith  Jo,12,0.0");

    // Column 0 unused: both lines start with an empty field.
    const _RemoteDef gap = definitionWith({{rd::UserID, 1}, {rd::Gate, 3}});
    EXPECT_EQ(rd::headerLine(gap), ",UserID,,Gate");
    EXPECT_EQ(rd::dataLine(gap, values), ",12,,~North  ~South");

    // Two fields at one column: the same one in both lines.
    const _RemoteDef twice = definitionWith({{rd::UoMOrder, 0}, {rd::UserName, 0}});
    EXPECT_EQ(rd::headerLine(twice), "UserName");
    EXPECT_EQ(rd::dataLine(twice, values), "Smith  Jo");

    _RemoteDef none;
    rd::defInit(&none);
    EXPECT_EQ(rd::headerLine(none), "");
    EXPECT_EQ(rd::dataLine(none, values), "");
}

TEST(RemoteExportLines, LinesReadBackWithEveryAnomalyNamed) {
    using E = rd::LineEnd;
    // 509 characters is the longest line accepted; one more gives TooLong, and reading then goes
    // on at the following line.
    const std::string long509(509, 'x'), long510(510, 'y');
    const std::string data = "UserID,UserName\r\n" + long509 + "\r\n" + long510 + "\r\nafter\r\n\r\n3,Jo\r\nlast";
    std::size_t at = 0;
    CString line;
    const std::pair<E, std::string> expected[] = {
        {E::Line, "UserID,UserName"}, {E::Line, long509}, {E::TooLong, ""},
        {E::Line, "after"},           {E::Blank, ""},     {E::Line, "3,Jo"},
        {E::Unterminated, "last"},    {E::End, ""},
    };
    for (const auto& [end, text] : expected) {
        // The position is carried from call to call, so the expected results must stay in file
        // order. For TooLong, Blank and End the text is emptied, not left over from the line
        // before, while an unterminated last line still delivers its text.
        EXPECT_EQ(rd::nextLine(data, &at, &line), end) << text;
        EXPECT_EQ(line.str(), text);
    }
    // Blank lines at the very end are only the end.
    const std::string tail = "a\r\n\r\n\r\n";
    at = 0;
    EXPECT_EQ(rd::nextLine(tail, &at, &line), E::Line);
    EXPECT_EQ(rd::nextLine(tail, &at, &line), E::End);
}

TEST(RemoteExportLines, FieldsAreTheTextsBetweenCommas) {
    struct Case {
        const char* line;
        int n;
        const char* field;
    };
    const Case cases[] = {
        {"a,,c", 0, "a"}, {"a,,c", 1, ""},     {"a,,c", 2, "c"},  {"a,,c", 3, ""}, {",b", 0, ""},
        {",b", 1, "b"},   {" a , b", 1, " b"}, {"abc", 0, "abc"}, {"abc", -1, ""}, {"a,b,", 2, ""},
    };
    // Blanks around a field are kept. An index past the last comma or below zero gives the same
    // empty text as an empty field, so the caller cannot tell them apart from the result.
    for (const Case& c : cases) EXPECT_EQ(rd::lineField(c.line, c.n), c.field) << c.line << " " << c.n;
}

TEST(RemoteExportLines, TheFirstLineMustNameEachUsedFieldAtItsColumn) {
    const _RemoteDef d = definitionWith({{rd::UserID, 0}, {rd::UserName, 1}, {rd::Source, 2}});
    struct Case {
        const char* line;
        bool matches;
    };
    const Case cases[] = {
        {"UserID,UserName,Source", true},  {"UserID,UserName,Source,Whatever,else", true},
        {"UserName,UserID,Source", false}, {"userid,UserName,Source", false},
        {"UserID,UserName", false},        {"", false},
    };
    // Names are compared with their case, and extra columns after the used ones do no harm, but a
    // line that ends before a used column fails.
    for (const Case& c : cases) EXPECT_EQ(rd::firstLineMatches(d, c.line), c.matches) << c.line;
    _RemoteDef none;
    rd::defInit(&none);
    // With no used field there is nothing to contradict the line, yet the answer is still no.
    EXPECT_FALSE(rd::firstLineMatches(none, "UserID"));
}
