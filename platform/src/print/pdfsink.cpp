// A job's pages written straight to PDF. A page holds runs of Windows-1252
// text, each character where the measurement put it, with their backgrounds,
// rules and clips: the content goes out compressed as each page ends, so a
// long job holds one page. Each face is a TrueType font with the WinAnsi
// encoding (the bytes drawn are the codes shown, and text read back from the
// file is the text drawn), embedded whole; a face that is no TrueType file
// is named as the standard font of its kind.
#include "pdfsink.h"

#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/cp1252.h"
#include "platform/ctime.h"

namespace plat::print {

namespace {

// Numbers as PDF writes them: fixed, at most `decimals` places, no trailing zeros.
void appendNumber(std::string& out, double v, int decimals = 4) {
    char buf[40];
    // Anything that would round to zero becomes plain 0 first, so a tiny negative does not come
    // out as a signed zero. With four places the limit is 0.00005.
    if (std::abs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0;
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (ec != std::errc()) end = buf + std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    char* p = end;
    // Zeros are cut only behind a decimal point: 12.5000 becomes 12.5 and 3.0000 becomes 3, but
    // with no places asked for, 100 must keep its zeros.
    if (std::memchr(buf, '.', static_cast<size_t>(p - buf))) {
        while (p[-1] == '0') --p;
        if (p[-1] == '.') --p;
    }
    if (p - buf == 2 && buf[0] == '-' && buf[1] == '0') {
        out += '0';
        return;
    }
    out.append(buf, p);
}

void appendInt(std::string& out, long v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

// A string of codes as a PDF literal.
void appendLiteral(std::string& out, std::string_view bytes) {
    out += '(';
    // Plain stretches go in whole; the five bytes a literal escapes one by one.
    size_t from = 0;
    // The stretch since the last escape is held back and copied when the next one turns up, so a(b
    // comes out as (a\(b). A raw carriage return has to be escaped because PDF readers take an
    // unescaped line end in a literal as a line feed.
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '(' && c != ')' && c != '\\' && c != '\r' && c != '\n') continue;
        out.append(bytes.substr(from, i - from));
        out += '\\';
        out += c == '\r' ? 'r' : c == '\n' ? 'n' : c;
        from = i + 1;
    }
    out.append(bytes.substr(from));
    out += ')';
}

// A document text (Windows-1252) as a PDF text string: plain when it is
// printable ASCII, else UTF-16 with its byte-order mark.
std::string textString(std::string_view s) {
    bool plain = true;
    for (unsigned char c : s) plain = plain && c >= 0x20 && c < 0x7F;
    std::string out;
    if (plain) {
        appendLiteral(out, s);
        return out;
    }
    // Every Windows-1252 character is in the Basic Multilingual Plane: one
    // UTF-16 unit each.
    static const char* hex = "0123456789ABCDEF";
    out = "<FEFF";
    for (unsigned char c : s) {
        // The digits go out high one first, which matches the big-endian mark FEFF written above:
        // the euro sign, byte 0x80, is U+20AC and becomes 20AC.
        const auto unit = static_cast<unsigned>(plat::cp1252::toUnicode(c));
        for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xF];
    }
    out += '>';
    return out;
}

// A name as PDF allows it: printable characters, no delimiters.
std::string pdfName(std::string_view s) {
    // Bytes outside the allowed set are dropped, not escaped, so "DejaVu Sans" becomes DejaVuSans.
    // A name left with nothing becomes "Font", since an empty one would break the dictionaries
    // that refer to it.
    std::string out;
    for (unsigned char c : s)
        if (c > 0x20 && c < 0x7F && !std::strchr("()<>[]{}/%#", c)) out += static_cast<char>(c);
    return out.empty() ? "Font" : out;
}

bool deflated(std::string_view in, std::string& out) {
    // compressBound gives the worst case for this input, so the buffer is large enough. compress2
    // then puts the real length in size, and the string is cut to it.
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    out.resize(size);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                  static_cast<uLong>(in.size()), Z_BEST_SPEED) != Z_OK)
        return false;
    out.resize(size);
    return true;
}

// What the descriptor of an embedded TrueType file says of it, read from its tables.
struct TrueType {
    // Stays false until the header, the table directory and the two required tables have been
    // found; writeFont embeds the file only when it is true.
    bool ok = false;
    double bbox[4] = {0, 0, 0, 0};
    double italicAngle = 0;
    double capHeight = 0;
};

// Big-endian, as TrueType stores its numbers. A read that would pass the end gives 0, so the
// callers need no bounds check of their own.
unsigned u16(const std::string& d, size_t at) {
    return at + 2 <= d.size() ? (static_cast<unsigned char>(d[at]) << 8) | static_cast<unsigned char>(d[at + 1]) : 0;
}
unsigned long u32(const std::string& d, size_t at) {
    return (static_cast<unsigned long>(u16(d, at)) << 16) | u16(d, at + 2);
}
// The cast to 16 bits brings the sign back: 0xFFFF reads as -1.
int s16(const std::string& d, size_t at) { return static_cast<int16_t>(u16(d, at)); }

TrueType readTrueType(const std::string& d) {
    TrueType t;
    unsigned long version = u32(d, 0);
    // Only the two TrueType versions pass. OpenType files with CFF outlines and font collections
    // start with other tags and are refused here, as is the empty string writeFont hands over when
    // it has read no file.
    if (d.size() < 12 || (version != 0x00010000 && version != 0x74727565)) return t;  // 'true'
    size_t head = 0, post = 0, os2 = 0;
    bool glyf = false;
    unsigned tables = u16(d, 4);
    for (unsigned i = 0; i < tables; ++i) {
        // The directory follows the 12-byte header with 16 bytes a table: tag, checksum, offset,
        // length. A record or table reaching past the end of the data refuses the whole file.
        size_t rec = 12 + 16 * static_cast<size_t>(i);
        if (rec + 16 > d.size()) return t;
        std::string tag = d.substr(rec, 4);
        size_t at = u32(d, rec + 8), length = u32(d, rec + 12);
        if (at + length > d.size()) return t;
        // The least lengths cover the fields read further down: the box ends at byte 44 of head,
        // the angle at byte 8 of post, the capital height at byte 90 of OS/2. Offset 0 serves as
        // "not found".
        if (tag == "head" && length >= 54) head = at;
        if (tag == "post" && length >= 8) post = at;
        if (tag == "OS/2" && length >= 90) os2 = at;
        if (tag == "glyf") glyf = true;
    }
    if (!head || !glyf) return t;
    double unitsPerEm = u16(d, head + 18);
    if (unitsPerEm <= 0) return t;
    // Font units to thousandths of an em: with 2048 units to the em, a capital height of 1409
    // becomes 688.
    double k = 1000.0 / unitsPerEm;
    for (int i = 0; i < 4; ++i) t.bbox[i] = std::round(s16(d, head + 36 + 2 * static_cast<size_t>(i)) * k);
    // The angle is a signed 16.16 fixed-point number: 0xFFF40000 is -786432, and divided by 65536
    // that is -12 degrees.
    if (post) t.italicAngle = static_cast<int32_t>(u32(d, post + 4)) / 65536.0;
    // The capital height exists only from version 2 of the OS/2 table on. For older ones it stays
    // 0 and writeFont estimates it from the ascent.
    if (os2 && u16(d, os2) >= 2) t.capHeight = std::round(s16(d, os2 + 88) * k);
    t.ok = true;
    return t;
}

// The standard font that stands for a face no file of which can be embedded.
std::string standardFont(const plat::gdi::FontFace& f) {
    bool serif = f.family.find("Serif") != std::string::npos || f.family.find("Times") != std::string::npos;
    if (f.fixedPitch) {
        static const char* courier[] = {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"};
        // Bold adds 1 and italic 2, so bold italic picks entry 3; the two tables below are in the
        // same order. Fixed pitch is tested before serif, so a fixed-pitch serif face gets
        // Courier.
        return courier[(f.bold ? 1 : 0) + (f.italic ? 2 : 0)];
    }
    if (serif) {
        static const char* times[] = {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"};
        return times[(f.bold ? 1 : 0) + (f.italic ? 2 : 0)];
    }
    static const char* helvetica[] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"};
    return helvetica[(f.bold ? 1 : 0) + (f.italic ? 2 : 0)];
}

// The width a font's dictionary gives a code, in thousandths of an em.
long widthOf(const plat::gdi::FontFace& f, int code) { return std::lround(f.advance[code] * 1000); }

// Object numbers settled before anything is written, so pages can refer to the page tree and the
// resources long before finish() writes them. The references are spelled out in the strings below
// ("2 0 R", "3 0 R" and so on) and must change along with these.
constexpr int kCatalog = 1, kPages = 2, kResources = 3, kInfo = 4, kFirstFree = 5;

}  // namespace

// Nothing is opened here: the file is created by the first beginPage(), so a job without pages
// leaves none.
PdfSink::PdfSink(std::string path, std::string title) : path_(std::move(path)), title_(std::move(title)) {}

// Closing alone writes no cross-reference table; only finish() makes the file a complete PDF.
PdfSink::~PdfSink() { close(); }

// A failure sticks: later writes do nothing and return false, so callers may write several pieces
// and look at the last result only. The file must be open already.
bool PdfSink::write(std::string_view bytes) {
    if (failed_) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        error_ = path_ + ": " + std::strerror(errno);
        failed_ = true;
        return false;
    }
    // Counted here and not asked of the file; startObject() and the cross-reference table rely on
    // this total.
    offset_ += static_cast<long>(bytes.size());
    return true;
}

int PdfSink::startObject(int number) {
    // Number 0 asks for the next free number. A caller that had to name the object earlier has
    // reserved a slot with push_back(0) and passes that number instead. The position is taken at
    // this moment, so the body has to be written straight after.
    if (number == 0) number = static_cast<int>(offsets_.size());
    if (static_cast<size_t>(number) >= offsets_.size()) offsets_.resize(static_cast<size_t>(number) + 1, 0);
    offsets_[static_cast<size_t>(number)] = offset_;
    std::string head;
    appendInt(head, number);
    head += " 0 obj\n";
    write(head);
    return number;
}

bool PdfSink::writeStream(int number, const std::string& dict, std::string_view data) {
    std::string packed;
    // Compression comes before the object is started, because /Length needs the packed size and a
    // failure then leaves no half-written object behind.
    if (!deflated(data, packed)) {
        error_ = "the page could not be compressed";
        failed_ = true;
        return false;
    }
    startObject(number);
    std::string head = "<< " + dict + " /Length ";
    appendInt(head, static_cast<long>(packed.size()));
    head += " /Filter /FlateDecode >>\nstream\n";
    write(head);
    write(packed);
    return write("\nendstream\nendobj\n");
}

bool PdfSink::beginPage(double widthPt, double heightPt, const plat::gdi::Geometry& g) {
    if (!file_) {
        file_ = std::fopen(path_.c_str(), "wb");
        if (!file_) {
            error_ = path_ + ": " + std::strerror(errno);
            return false;
        }
        // Slots 0 to 4 are taken from the start: 0 is the head of the free list in the
        // cross-reference table, the rest are the fixed objects. Later numbers begin at 5.
        offsets_.assign(kFirstFree, 0);
        // The comment line with four bytes above 127 tells transfer programs that the file is
        // binary.
        write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }
    if (failed_) return false;
    open_ = true;
    widthPt_ = widthPt;
    heightPt_ = heightPt;
    // Every page starts in PDF's default graphics state, so what the last page had set is
    // forgotten. The colour -1 and the null font match nothing, which makes the first run write
    // both.
    content_.clear();
    clipped_ = false;
    fillColor_ = -1;
    font_ = nullptr;
    charSpacing_ = 0;
    // Points, y down from the sheet's top; the device units scale to them.
    scaleX_ = 72.0 / g.dpiX;
    scaleY_ = 72.0 / g.dpiY;
    // At 600 dots per inch a unit is 0.12 points, so an offset of 150 units puts the origin at 18
    // points.
    originX_ = g.offsetX * scaleX_;
    originY_ = g.offsetY * scaleY_;
    // Flips the page, since PDF counts y from the bottom: on a sheet 792 points high, y = 100
    // lands at 692. Text would be mirrored by this too, which is why text() gives its matrix a
    // negative height.
    content_ += "1 0 0 -1 0 ";
    appendNumber(content_, heightPt);
    content_ += " cm\n";
    return true;
}

void PdfSink::fill(COLORREF color) {
    // The top byte is masked off, so two values differing only there count as one colour and the
    // operator is not repeated.
    long c = static_cast<long>(color & 0xFFFFFF);
    if (c == fillColor_) return;
    fillColor_ = c;
    appendNumber(content_, GetRValue(color) / 255.0);
    content_ += ' ';
    appendNumber(content_, GetGValue(color) / 255.0);
    content_ += ' ';
    appendNumber(content_, GetBValue(color) / 255.0);
    content_ += " rg\n";
}

PdfSink::Font& PdfSink::fontOf(const plat::gdi::FontFace& face) {
    // Keyed by the face's address, so a face has to stay where it is until finish() reads it
    // again. Map entries do not move when others are added, which keeps the pointer in font_
    // valid.
    auto [it, added] = fonts_.try_emplace(&face);
    if (added) {
        // The number is reserved now, but the font object is written by finish(), once for all
        // pages. The count includes the new entry, so the first font is F1.
        it->second.object = static_cast<int>(offsets_.size());
        offsets_.push_back(0);  // written at the end
        it->second.name = "F" + std::to_string(fonts_.size());
        for (int code = 0; code < 256; ++code) it->second.widths[static_cast<size_t>(code)] = widthOf(face, code);
    }
    return it->second;
}

void PdfSink::text(const plat::gdi::TextDraw& t) {
    // An empty run draws nothing, not even its background; the spacing code below also needs a
    // first character.
    if (!open_ || t.text.empty()) return;
    // Takes device units and only adds the rectangle to the path; the caller follows it with the
    // operator that fills it or clips to it.
    auto rect = [this](double x, double y, double w, double h) {
        appendNumber(content_, originX_ + x * scaleX_);
        content_ += ' ';
        appendNumber(content_, originY_ + y * scaleY_);
        content_ += ' ';
        appendNumber(content_, w * scaleX_);
        content_ += ' ';
        appendNumber(content_, h * scaleY_);
        content_ += " re";
    };
    // Runs under one clip share it.
    bool sameClip = clipped_ == (t.clip != nullptr) &&
                    (!t.clip || (t.clip->left == clip_.left && t.clip->top == clip_.top &&
                                 t.clip->right == clip_.right && t.clip->bottom == clip_.bottom));
    if (!sameClip) {
        // A PDF clip can only shrink, so a different one needs the state saved before it. Q also
        // brings back the colour, font and spacing of that moment, so the remembered values no
        // longer hold and must be written again.
        if (clipped_) {
            content_ += "Q\n";  // back to the page's state
            fillColor_ = -1;
            font_ = nullptr;
            charSpacing_ = 0;
        }
        clipped_ = t.clip != nullptr;
        if (clipped_) {
            clip_ = *t.clip;
            content_ += "q ";
            rect(clip_.left, clip_.top, clip_.right - clip_.left, clip_.bottom - clip_.top);
            content_ += " W n\n";
        }
    }
    if (t.background) {
        fill(*t.background);
        rect(t.x, t.top, t.width, t.metrics.height);
        content_ += " f\n";
    }

    // Runs mostly come in the font of the run before.
    if (!lastFace_ || std::memcmp(&lastFont_, &t.font, sizeof(LOGFONT)) != 0) {
        // The fonts are compared byte for byte; a difference that does not matter costs only
        // another lookup.
        lastFont_ = t.font;
        lastFace_ = &plat::gdi::faceFor(t.font);
    }
    const plat::gdi::FontFace& face = *lastFace_;
    // The em is the height in device units; a is the same size across, after the font's horizontal
    // scaling.
    double em = plat::gdi::emOf(t.font, face);
    double a = em * plat::gdi::xScaleOf(t.font, face, em);
    const Font& font = fontOf(face);
    fill(t.color);
    content_ += "BT\n";
    // The font is set at size 1 and the text matrix carries the real size, so another size of the
    // same face needs no new Tf.
    if (font_ != &font) {
        font_ = &font;
        content_ += '/';
        content_ += font.name;
        content_ += " 1 Tf\n";
    }
    // Each character's room against the width the font gives it, in
    // thousandths of the text space: one spacing for all when they agree.
    const std::vector<int>& adv = *t.advances;
    // With a = 100 units, an advance of 60 is 600 thousandths; a font width of 556 leaves a gap of
    // 44, written as a spacing of 0.044. There must be an advance for each character.
    auto gap = [&](size_t i) {
        return adv[i] * 1000.0 / a - static_cast<double>(font.widths[static_cast<unsigned char>(t.text[i])]);
    };
    double first = gap(0);
    bool even = true;
    for (size_t i = 1; i < t.text.size() && even; ++i) even = std::abs(gap(i) - first) < 1e-9;
    // Uneven runs put the spacing back to 0, because the shifts in the TJ array are worked out
    // without it.
    double spacing = even ? first / 1000.0 : 0;
    if (std::abs(spacing - charSpacing_) > 1e-12) {
        charSpacing_ = spacing;
        appendNumber(content_, spacing, 7);
        content_ += " Tc\n";
    }
    // The matrix scales the size-1 font to points and sets the start on the baseline. The minus on
    // the height undoes the page's flip, so the letters stand upright.
    appendNumber(content_, a * scaleX_);
    content_ += " 0 0 ";
    appendNumber(content_, -em * scaleY_);
    content_ += ' ';
    appendNumber(content_, originX_ + t.x * scaleX_);
    content_ += ' ';
    appendNumber(content_, originY_ + t.baseline * scaleY_);
    content_ += " Tm\n";
    if (even) {
        appendLiteral(content_, t.text);
        content_ += "Tj\n";
    } else {
        // Where the text has gone against where each character belongs; the
        // difference moves the next one.
        content_ += '[';
        // A TJ number moves back by its amount, so a negative one widens the room. With widths of
        // 500 and 500 and rooms of 520 and 500, the first character gives a shift of -20 and at
        // becomes 520; after the second both stand at 1020 and nothing is written.
        double at = 0, target = 0;
        size_t from = 0;
        for (size_t i = 0; i < t.text.size(); ++i) {
            at += static_cast<double>(font.widths[static_cast<unsigned char>(t.text[i])]);
            target += adv[i] * 1000.0 / a;
            // Rounded to the two places that are written, and at takes the rounded value, so the
            // remainder carries into the next character and does not build up along the line.
            double shift = std::round((at - target) * 100) / 100;
            if (shift != 0 || i + 1 == t.text.size()) {
                appendLiteral(content_, t.text.substr(from, i + 1 - from));
                from = i + 1;
                if (shift != 0 && i + 1 < t.text.size()) {
                    appendNumber(content_, shift, 2);
                    at -= shift;
                }
            }
        }
        content_ += "]TJ\n";
    }
    content_ += "ET\n";
    if (t.font.lfUnderline || t.font.lfStrikeOut) {
        // The rectangles gather in one path and are filled together, in the text's colour, which
        // is still the current one.
        for (const plat::gdi::Rule& r : plat::gdi::rulesOf(t, em)) {
            rect(r.x, r.y, r.width, r.height);
            content_ += '\n';
        }
        content_ += "f\n";
    }
}

bool PdfSink::endPage(const PageText&) {
    if (!open_) return false;
    open_ = false;
    // Closes the q of the last clip; saves and restores must balance within a page's content.
    if (clipped_) content_ += "Q\n";
    // The content's number is reserved first, as the page dictionary has to name it. The page's
    // own number is kept for the page tree that finish() writes.
    int contents = static_cast<int>(offsets_.size());
    offsets_.push_back(0);
    if (!writeStream(contents, "", content_)) return false;
    int page = startObject();
    std::string dict = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    appendNumber(dict, widthPt_);
    dict += ' ';
    appendNumber(dict, heightPt_);
    dict += "] /Contents ";
    appendInt(dict, contents);
    dict += " 0 R /Resources 3 0 R >>\nendobj\n";
    pages_.push_back(page);
    content_.clear();
    content_.shrink_to_fit();
    return write(dict);
}

bool PdfSink::writeFont(const plat::gdi::FontFace& face, const Font& font) {
    std::string data;
    // Only the first face of a file is embedded. For others, or a file that cannot be read, data
    // stays empty, readTrueType refuses it and the standard font is named.
    if (!face.file.empty() && face.fileIndex == 0) {
        std::ifstream in(face.file, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    TrueType tt = readTrueType(data);
    std::string name =
        tt.ok ? pdfName(face.postscriptName.empty() ? face.family : face.postscriptName) : standardFont(face);
    int descriptor = 0;
    if (tt.ok) {
        int fileObject = static_cast<int>(offsets_.size());
        offsets_.push_back(0);
        // Length1 is the font's size before compression; writeStream adds the packed one as
        // /Length.
        std::string dict = "/Length1 ";
        appendInt(dict, static_cast<long>(data.size()));
        if (!writeStream(fileObject, dict, data)) return false;
        descriptor = startObject();
        // Bits from the PDF font descriptor: 32 nonsymbolic, 1 fixed pitch, 64 italic, 2 serif. A
        // fixed-pitch italic gives 97.
        int flags = 32 | (face.fixedPitch ? 1 : 0) | (face.italic ? 64 : 0) |
                    (face.family.find("Serif") != std::string::npos ? 2 : 0);
        std::string d = "<< /Type /FontDescriptor /FontName /" + name + " /Flags ";
        appendInt(d, flags);
        d += " /FontBBox [";
        for (int i = 0; i < 4; ++i) {
            if (i) d += ' ';
            appendNumber(d, tt.bbox[i]);
        }
        d += "] /ItalicAngle ";
        appendNumber(d, tt.italicAngle, 2);
        d += " /Ascent ";
        appendInt(d, std::lround(face.ascent * 1000));
        d += " /Descent ";
        appendInt(d, -std::lround(face.descent * 1000));
        d += " /CapHeight ";
        // Without a capital height from the file, 70 percent of the ascent stands in: an ascent of
        // 0.9 gives 630.
        appendNumber(d, tt.capHeight > 0 ? tt.capHeight : std::round(face.ascent * 700));
        d += " /StemV 80 /FontFile2 ";
        appendInt(d, fileObject);
        d += " 0 R >>\nendobj\n";
        write(d);
    }
    startObject(font.object);
    std::string f = "<< /Type /Font /Subtype /" + std::string(tt.ok ? "TrueType" : "Type1") + " /BaseFont /" + name +
                    " /FirstChar 0 /LastChar 255 /Widths [";
    // The widths go out for standard fonts too, so a substitute still advances by the widths
    // text() reckoned with.
    for (int code = 0; code < 256; ++code) {
        if (code) f += code % 16 ? ' ' : '\n';
        appendInt(f, font.widths[static_cast<size_t>(code)]);
    }
    f += "] /Encoding /WinAnsiEncoding";
    // Object 0 is never handed out, so 0 can mean that no descriptor was written.
    if (descriptor) {
        f += " /FontDescriptor ";
        appendInt(f, descriptor);
        f += " 0 R";
    }
    f += " >>\nendobj\n";
    return write(f);
}

bool PdfSink::finish() {
    if (!file_) return true;  // no page: no file
    if (open_) endPage(PageText{});
    // Fonts come after the last page, when it is known which faces were used, and before the
    // resources that list them.
    for (const auto& [face, font] : fonts_) writeFont(*face, font);

    std::string s;
    startObject(kResources);
    s = "<< /ProcSet [/PDF /Text] /Font <<";
    for (const auto& [face, font] : fonts_) {
        s += " /" + font.name + ' ';
        appendInt(s, font.object);
        s += " 0 R";
    }
    s += " >> >>\nendobj\n";
    write(s);
    startObject(kPages);
    s = "<< /Type /Pages /Count ";
    appendInt(s, static_cast<long>(pages_.size()));
    s += " /Kids [";
    for (size_t i = 0; i < pages_.size(); ++i) {
        s += i % 10 ? " " : "\n";
        appendInt(s, pages_[i]);
        s += " 0 R";
    }
    s += "] >>\nendobj\n";
    write(s);
    startObject(kCatalog);
    write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    startObject(kInfo);
    s = "<< /Title " + textString(title_) + " /Creator (kestrane40) /Producer (kestrane40) /CreationDate (D:" +
        CTime::GetCurrentTime().Format("%Y%m%d%H%M%S").str() + ") >>\nendobj\n";
    write(s);

    // Taken before the table is written: startxref has to point at the word xref itself.
    long xref = offset_;
    s = "xref\n0 ";
    appendInt(s, static_cast<long>(offsets_.size()));
    s += "\n0000000000 65535 f \n";
    for (size_t i = 1; i < offsets_.size(); ++i) {
        char entry[24];
        // Each entry must be exactly 20 bytes, the space before the line end included, because
        // readers find an object's entry by multiplying its number.
        std::snprintf(entry, sizeof entry, "%010ld 00000 n \n", offsets_[i]);
        s += entry;
    }
    s += "trailer\n<< /Size ";
    appendInt(s, static_cast<long>(offsets_.size()));
    s += " /Root 1 0 R /Info 4 0 R >>\nstartxref\n";
    appendInt(s, xref);
    s += "\n%%EOF\n";
    write(s);
    bool ok = !failed_;
    // fclose writes out what is still buffered, so a full disk may show only here. Failures of the
    // writes above are already held in failed_.
    if (std::fclose(file_) != 0 && ok) {
        error_ = path_ + ": " + std::strerror(errno);
        ok = false;
    }
    file_ = nullptr;
    written_ = ok;
    return ok;
}

void PdfSink::abort() {
    // The file is closed before it is removed, and the error code keeps a missing file from
    // throwing.
    close();
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

void PdfSink::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    open_ = false;
}

}  // namespace plat::print
