// RTF of the rich-text model. The writer states every property at the start
// and then only what changes, so our own streams read back exactly; the reader
// also takes what other writers commonly produce and skips what it does not hold.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cstring.h"
#include "platform/richtext.h"

namespace plat::rich {

namespace {

// The position in this table is the high nibble of pitchAndFamily, as in the FF_ constants. The
// writer indexes with it and the reader rebuilds the nibble from it, so the order must not change.
constexpr std::array<const char*, 6> kFamilies = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor"};

// Identity of a font table entry. The same face in two charsets makes two entries, since each \f
// number can carry only one \fcharset.
struct FontKey {
    std::string face;
    BYTE charset;
    BYTE pitchAndFamily;
    bool operator==(const FontKey&) const = default;
};

FontKey fontKeyOf(const CharFormat& f) { return {f.face, f.charset, f.pitchAndFamily}; }

// Returns the position of value, appending it if it is new. The search is linear and existing
// positions never move, so numbers already written stay valid.
template <class T>
int indexOf(std::vector<T>& table, const T& value) {
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i] == value) return static_cast<int>(i);
    }
    table.push_back(value);
    return static_cast<int>(table.size() - 1);
}

const char* alignWord(WORD a) {
    switch (a) {
        case PFA_CENTER:
            return "\\qc";
        case PFA_RIGHT:
            return "\\qr";
        case PFA_JUSTIFY:
            return "\\qj";
        default:
            return "\\ql";
    }
}

// Turns a Content into one RTF string. The constructor gathers the tables, write() emits header
// and body, and the small helpers remember the last state written so that only changes are output.
// It keeps a reference to the content, which must outlive it.
class Writer {
public:
    explicit Writer(const Content& c) : c_(c) {
        // The tables stand ahead of the text in the output, so each font and color must be known
        // before the first character is written. The later indexOf calls in character() then only
        // find entries and add none.
        for (const Run& r : c.runs) {
            indexOf(fonts_, fontKeyOf(r.format));
            if (!(r.format.effects & CFE_AUTOCOLOR)) indexOf(colors_, r.format.color);
        }
        // Content without runs still needs a font 0, because the header names it with \deff0.
        if (fonts_.empty()) fonts_.push_back(fontKeyOf(CharFormat{}));
    }

    std::string write() {
        out_ = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
        for (size_t i = 0; i < fonts_.size(); ++i) {
            const FontKey& f = fonts_[i];
            // Splits the byte into family and pitch: 0x22 gives family 2, \fswiss, and \fprq2.
            // Families beyond the table are written as \fnil.
            size_t family = f.pitchAndFamily >> 4;
            out_ +=
                plat::format("{\\f%zu\\%s\\fprq%d\\fcharset%d ", i,
                             family < kFamilies.size() ? kFamilies[family] : "fnil", f.pitchAndFamily & 3, f.charset);
            for (char ch : f.face) literal(ch, true);
            out_ += ";}";
        }
        out_ += "}";
        if (!colors_.empty()) {
            // The lone ';' is entry 0, the automatic color. Real colors therefore start at 1,
            // which is why character() adds one to the index.
            out_ += "{\\colortbl ;";
            for (COLORREF c : colors_) {
                out_ += plat::format("\\red%d\\green%d\\blue%d;", GetRValue(c), GetGValue(c), GetBValue(c));
            }
            out_ += "}";
        }
        out_ += "\r\n\\uc1";
        delim_ = true;

        size_t para = 0;
        // Paragraph properties are written just before the first character of each paragraph, and
        // the '\r' that ends it belongs to that paragraph.
        bool paraStart = true;
        for (const Run& r : c_.runs) {
            for (char ch : r.text) {
                if (paraStart) {
                    paragraph(para);
                    paraStart = false;
                }
                character(r.format);
                text(ch);
                if (ch == '\r') {
                    ++para;
                    paraStart = true;
                }
            }
        }
        // For "a\r" the loop ends with para at 1 and paraStart set, so the alignment of the empty
        // second paragraph is written here. Empty content gets its single paragraph the same way.
        if (paraStart) paragraph(para);  // the last paragraph holds no character
        out_ += "}";
        // Moves the buffer out, so a Writer is good for one call.
        return std::move(out_);
    }

private:
    // Every control word that can be followed directly by text goes through here, so that
    // literal() knows a delimiter may be due.
    void word(const std::string& w) {
        out_ += w;
        delim_ = true;
    }

    void paragraph(size_t index) {
        // A paragraph with no entry in paras gets the default format.
        ParaFormat pf = index < c_.paras.size() ? c_.paras[index] : ParaFormat{};
        // RTF carries paragraph properties over \par, so an unchanged format needs no words.
        if (havePara_ && pf == para_) return;
        word(std::string("\\pard") + alignWord(pf.alignment));
        para_ = pf;
        havePara_ = true;
    }

    // Writes the difference between f and the last format written. The first call writes
    // everything, effects that are off included, because the reader starts from a base format
    // whose properties would otherwise show through.
    void character(const CharFormat& f) {
        if (haveChar_ && f == cur_) return;
        bool all = !haveChar_;
        std::string w;
        if (all || fontKeyOf(f) != fontKeyOf(cur_)) w += plat::format("\\f%d", indexOf(fonts_, fontKeyOf(f)));
        // Height is in twentieths of a point and \fs in half points, so ten units make one,
        // rounded to nearest: 195 becomes \fs20, which is 10 points.
        if (all || f.height != cur_.height) w += plat::format("\\fs%ld", static_cast<long>((f.height + 5) / 10));
        struct Effect {
            DWORD bit;
            const char* on;
            const char* off;
        };
        static constexpr Effect kEffects[] = {
            {CFE_BOLD, "\\b", "\\b0"},
            {CFE_ITALIC, "\\i", "\\i0"},
            {CFE_UNDERLINE, "\\ul", "\\ulnone"},
            {CFE_STRIKEOUT, "\\strike", "\\strike0"},
            {CFE_PROTECTED, "\\protect", "\\protect0"},
        };
        for (const Effect& e : kEffects) {
            // XOR leaves the bits that differ, so an effect is switched on or off only where it
            // changed.
            if (all || ((f.effects ^ cur_.effects) & e.bit)) w += (f.effects & e.bit) ? e.on : e.off;
        }
        bool autoColor = f.effects & CFE_AUTOCOLOR;
        if (all || autoColor != bool(cur_.effects & CFE_AUTOCOLOR) || f.color != cur_.color) {
            w += plat::format("\\cf%d", autoColor ? 0 : indexOf(colors_, f.color) + 1);
        }
        word(w);
        cur_ = f;
        haveChar_ = true;
    }

    void text(char ch) {
        switch (ch) {
            case '\r':
                out_ += "\\par\r\n";
                // The line break after \par already ends the control word. A space here would
                // become text.
                delim_ = false;
                return;
            case '\f':
                word("\\page");
                return;
            case '\t':
                word("\\tab");
                return;
            default:
                literal(ch, false);
        }
    }

    // Writes one byte so that it reads back as itself: syntax characters get a backslash, control
    // and high bytes become hex escapes. In a font name ';' is escaped too, since a bare one ends
    // the entry.
    void literal(char ch, bool inFontName) {
        auto byte = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == '{' || ch == '}') {
            out_ += '\\';
            out_ += ch;
        } else if (byte < 0x20 || byte >= 0x80 || (inFontName && ch == ';')) {
            out_ += plat::format("\\'%02x", byte);
        } else {
            // A control word swallows one following space, so "\b" and "a" must be joined as "\b
            // a". Text that itself starts with a space gets two. Escapes need none, because their
            // backslash ends the word.
            if (delim_) out_ += ' ';
            out_ += ch;
        }
        delim_ = false;
    }

    const Content& c_;
    std::vector<FontKey> fonts_;
    std::vector<COLORREF> colors_;
    std::string out_;
    bool delim_ = false;
    CharFormat cur_;
    bool haveChar_ = false;
    ParaFormat para_;
    bool havePara_ = false;
};

// Unicode for 0x80..0x9F of Windows-1252; 0 where the code page has no character.
constexpr std::array<uint16_t, 32> kCp1252High = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char fromUnicode(long u) {
    if (u < 0) u += 65536;
    // These two ranges have the same numbers in Unicode and the code page. Zero returns here too,
    // so it can't match an empty slot of the table.
    if (u < 0x80 || (u >= 0xA0 && u < 0x100)) return static_cast<char>(u);
    for (size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == u) return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Parses RTF in one pass. read() splits the input into groups, control words and characters, a
// stack of State holds what each group inherits and restores, and text ends up in emit(), which
// builds runs and paragraphs. The input is only viewed, so it must stay alive until read()
// returns.
class Reader {
public:
    Reader(std::string_view rtf, const CharFormat& base) : in_(rtf), base_(base) {
        State s;
        s.height = base.height;
        s.effects = base.effects;
        s.color = base.color;
        // This bottom state belongs to no group in the input. It stays on the stack after the last
        // '}', so st() always has something to return.
        stack_.push_back(s);
    }

    Content read() {
        while (pos_ < in_.size()) {
            char ch = in_[pos_++];
            switch (ch) {
                case '{':
                    // A new group starts as a copy of the enclosing one, and its changes to font,
                    // effects or destination go away when it closes.
                    stack_.push_back(stack_.back());
                    break;
                case '}':
                    closeGroup();
                    if (stack_.size() == 1) pos_ = in_.size();  // the document's group has ended
                    break;
                case '\\':
                    control();
                    break;
                case '\r':
                case '\n':
                    break;
                default:
                    character(ch);
                    break;
            }
        }
        // emit() adds one entry for each '\r', so with this one paras always has one more entry
        // than the text has '\r' characters. The alignment is still available here because
        // closeGroup() passed it down to the bottom state.
        content_.paras.push_back(st().para);  // the last paragraph, which no \par ends
        return std::move(content_);
    }

private:
    enum class Dest { Text, FontTable, ColorTable, Skip };
    // What a group saves and restores. The font under construction, the color under construction
    // and the pending skip count are kept outside, so they survive nested groups.
    struct State {
        Dest dest = Dest::Text;
        int font = -1;  // -1: the default font
        LONG height = 0;
        DWORD effects = 0;
        COLORREF color = 0;
        ParaFormat para;
        int uc = 1;
    };
    struct FontEntry {
        int number = 0;
        std::string face;
        BYTE charset = 0;
        BYTE pitchAndFamily = 0;
    };

    State& st() { return stack_.back(); }

    void closeGroup() {
        // Covers an entry whose name was not ended by ';'. After a ';' the pending name is empty,
        // so the font is not added twice.
        if (st().dest == Dest::FontTable && !pendingFont_.face.empty()) commitFont();
        if (stack_.size() > 1) {
            // Copied before the pop, which destroys the inner state. For "{\qc a}\par" the
            // paragraph ends outside the group and is still centered. Both sides must be text, so
            // a table or skipped group can't change the alignment.
            ParaFormat para = st().para;
            Dest inner = st().dest;
            stack_.pop_back();
            // Paragraph properties outlive text groups, as common readers treat them.
            if (inner == Dest::Text && st().dest == Dest::Text) st().para = para;
        }
    }

    void commitFont() {
        while (!pendingFont_.face.empty() && pendingFont_.face.back() == ' ') pendingFont_.face.pop_back();
        fonts_.push_back(pendingFont_);
        pendingFont_ = FontEntry{};
    }

    const FontEntry* font(int number) const {
        // If a number occurs twice, the first entry wins.
        for (const FontEntry& f : fonts_) {
            if (f.number == number) return &f;
        }
        return nullptr;
    }

    // Builds the format for the next character: the base format, overlaid with the font entry if
    // one is found and with the group's height, effects and color. An unknown font number keeps
    // the base face.
    CharFormat format() const {
        const State& s = stack_.back();
        CharFormat f = base_;
        const FontEntry* fe = font(s.font >= 0 ? s.font : deff_);
        if (fe) {
            f.face = fe->face;
            f.charset = fe->charset;
            f.pitchAndFamily = fe->pitchAndFamily;
        }
        f.height = s.height;
        f.effects = s.effects;
        // Automatic color is stored as 0, so two automatic runs compare equal and are merged by
        // emit().
        f.color = (s.effects & CFE_AUTOCOLOR) ? 0 : s.color;
        return f;
    }

    void character(char ch) {
        State& s = st();
        if (s.dest == Dest::Skip) return;
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (s.dest == Dest::FontTable) {
            if (ch == ';')
                commitFont();
            else
                pendingFont_.face += ch;
            return;
        }
        if (s.dest == Dest::ColorTable) {
            if (ch == ';') {
                // An entry with no \red, \green or \blue is the automatic color, while an explicit
                // black has colorSet_ set and is stored as 0.
                colors_.push_back(colorSet_ ? color_ : kAuto);
                color_ = 0;
                colorSet_ = false;
            }
            return;
        }
        emit(ch);
    }

    // Adds one character of text, bypassing the skip count and the destination check in
    // character(). A new run starts only when the format changes.
    void emit(char ch) {
        CharFormat f = format();
        if (content_.runs.empty() || !(content_.runs.back().format == f)) content_.runs.push_back({f, ""});
        content_.runs.back().text += ch;
        // Done here so that every source of '\r', be it \par, \line or a hex escape, also records
        // its paragraph's format.
        if (ch == '\r') content_.paras.push_back(st().para);
    }

    // Handles what follows a backslash: a single symbol, or a word of letters with an optional
    // signed number. In "\b0 x" the word is "b", the number 0, and the space is consumed.
    void control() {
        if (pos_ >= in_.size()) return;
        char ch = in_[pos_];
        if (!isalpha(static_cast<unsigned char>(ch))) {
            ++pos_;
            symbol(ch);
            return;
        }
        size_t start = pos_;
        while (pos_ < in_.size() && isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
        std::string w(in_.substr(start, pos_ - start));
        bool hasParam = false;
        long param = 0;
        size_t numStart = pos_;
        if (pos_ < in_.size() && (in_[pos_] == '-' || isdigit(static_cast<unsigned char>(in_[pos_])))) {
            ++pos_;
            while (pos_ < in_.size() && isdigit(static_cast<unsigned char>(in_[pos_]))) ++pos_;
            param = std::strtol(std::string(in_.substr(numStart, pos_ - numStart)).c_str(), nullptr, 10);
            // A '-' without digits is consumed but does not count as a parameter.
            hasParam = pos_ - numStart > (in_[numStart] == '-' ? 1u : 0u);
        }
        // One space belongs to the control word; a second one is text.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        keyword(w, hasParam, param);
    }

    void symbol(char ch) {
        switch (ch) {
            case '\\':
            case '{':
            case '}':
                character(ch);
                break;
            case '\'': {
                if (pos_ + 2 > in_.size()) return;
                char hex[3] = {in_[pos_], in_[pos_ + 1], 0};
                // With bad hex digits only the \' is dropped, and the characters after it are read
                // as ordinary input.
                if (!isxdigit(static_cast<unsigned char>(hex[0])) || !isxdigit(static_cast<unsigned char>(hex[1])))
                    return;
                pos_ += 2;
                auto byte = static_cast<char>(std::strtol(hex, nullptr, 16));
                if (st().dest == Dest::FontTable)
                    pendingFont_.face += byte;  // an escaped ';' is part of the name
                else
                    character(byte);
                break;
            }
            case '*':
                // Marks an optional destination. Its whole group is ignored, and closing the group
                // brings back the former destination.
                st().dest = Dest::Skip;
                break;
            case '~':
                character('\xA0');
                break;
            case '_':
                character('-');
                break;
            // For an escaped CR LF the '\r' makes the paragraph end and read() then ignores the
            // '\n', so only one paragraph results.
            case '\r':
            case '\n':
                character('\r');
                break;  // a escaped line end is \par
            default:
                break;  // \- optional hyphen, \| and the like
        }
    }

    void keyword(const std::string& w, bool hasParam, long param) {
        State& s = st();
        static const char* const kSkipped[] = {"info",         "stylesheet", "pict",       "object",
                                               "header",       "headerl",    "headerr",    "headerf",
                                               "footer",       "footerl",    "footerr",    "footerf",
                                               "footnote",     "fldinst",    "listtable",  "listoverridetable",
                                               "rsidtbl",      "generator",  "themedata",  "colorschememapping",
                                               "latentstyles", "datastore",  "xmlnstbl",   "mmathPr",
                                               "filetbl",      "revtbl",     "nonshppict", "shp",
                                               "bkmkstart",    "bkmkend"};
        if (w == "fonttbl") {
            s.dest = Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            s.dest = Dest::ColorTable;
            return;
        }
        // Any of these words turns the rest of its group to Skip, so its content never reaches the
        // text.
        for (const char* k : kSkipped) {
            if (w == k) {
                s.dest = Dest::Skip;
                return;
            }
        }
        if (s.dest == Dest::Skip) return;
        // Inside the tables, words describe the entry under construction, so they return before
        // the text formatting below.
        if (s.dest == Dest::FontTable) {
            if (w == "f") {
                // A new \f number while a name is pending means the previous entry had no ';'; it
                // is stored before its number is overwritten.
                if (!pendingFont_.face.empty()) commitFont();
                pendingFont_.number = static_cast<int>(param);
            } else if (w == "fcharset")
                pendingFont_.charset = static_cast<BYTE>(param);
            else if (w == "fprq")
                pendingFont_.pitchAndFamily = static_cast<BYTE>((pendingFont_.pitchAndFamily & 0xF0) | (param & 3));
            else {
                // Replaces the family nibble and keeps the pitch bits: \fswiss is index 2 and
                // yields 0x20 plus the pitch.
                for (size_t i = 0; i < kFamilies.size(); ++i) {
                    if (w == kFamilies[i])
                        pendingFont_.pitchAndFamily = static_cast<BYTE>((i << 4) | (pendingFont_.pitchAndFamily & 3));
                }
                if (w == "ftech" || w == "fbidi") pendingFont_.pitchAndFamily &= 3;
            }
            return;
        }
        if (s.dest == Dest::ColorTable) {
            // Limited to one byte so a large value can't spill into the next component. Red is the
            // low byte: \red255\green128\blue0 gives 0x0080FF.
            int v = static_cast<int>(param) & 0xFF;
            if (w == "red")
                color_ = (color_ & 0xFFFF00) | v, colorSet_ = true;
            else if (w == "green")
                color_ = (color_ & 0xFF00FF) | (v << 8), colorSet_ = true;
            else if (w == "blue")
                color_ = (color_ & 0x00FFFF) | (v << 16), colorSet_ = true;
            return;
        }
        // A bare \b switches on, as does any nonzero number, and \b0 switches off.
        auto toggle = [&](DWORD bit) {
            if (!hasParam || param != 0)
                s.effects |= bit;
            else
                s.effects &= ~bit;
        };
        if (w == "par" || w == "line")
            emit('\r');
        else if (w == "page")
            emit('\f');
        else if (w == "tab")
            emit('\t');
        else if (w == "pard")
            s.para = ParaFormat{};
        else if (w == "ql")
            s.para.alignment = PFA_LEFT;
        else if (w == "qc")
            s.para.alignment = PFA_CENTER;
        else if (w == "qr")
            s.para.alignment = PFA_RIGHT;
        else if (w == "qj")
            s.para.alignment = PFA_JUSTIFY;
        else if (w == "plain") {
            // Returns to the base format passed to the reader, not to fixed RTF defaults.
            // Paragraph properties stay as they are.
            s.font = -1;
            s.height = base_.height;
            s.effects = base_.effects;
            s.color = base_.color;
        } else if (w == "f")
            s.font = static_cast<int>(param);
        else if (w == "deff")
            deff_ = static_cast<int>(param);
        else if (w == "fs") {
            // Half points times ten gives the model's height, so \fs24 is stored as 240. The limit
            // applies before multiplying, and zero or negative sizes are ignored.
            if (param > 0) s.height = static_cast<LONG>(std::min(param, kMaxHalfPoints) * 10);
        } else if (w == "b")
            toggle(CFE_BOLD);
        else if (w == "i")
            toggle(CFE_ITALIC);
        else if (w == "strike")
            toggle(CFE_STRIKEOUT);
        else if (w == "protect")
            toggle(CFE_PROTECTED);
        else if (w == "ulnone")
            s.effects &= ~CFE_UNDERLINE;
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulth" || w == "uldash")
            toggle(CFE_UNDERLINE);
        else if (w == "cf") {
            size_t n = static_cast<size_t>(param);
            // Index 0, a number outside the table and an empty entry all mean automatic color. The
            // test on param comes first, so a negative one cast to size_t is never used as an
            // index.
            if (param <= 0 || n >= colors_.size() || colors_[n] == kAuto) {
                s.effects |= CFE_AUTOCOLOR;
                s.color = 0;
            } else {
                s.effects &= ~CFE_AUTOCOLOR;
                s.color = colors_[n];
            }
        } else if (w == "uc")
            s.uc = static_cast<int>(std::clamp(param, 0L, 8L));
        else if (w == "u") {
            emit(fromUnicode(param));
            skip_ = s.uc;
        } else if (w == "lquote")
            emit('\x91');
        else if (w == "rquote")
            emit('\x92');
        else if (w == "ldblquote")
            emit('\x93');
        else if (w == "rdblquote")
            emit('\x94');
        else if (w == "bullet")
            emit('\x95');
        else if (w == "endash")
            emit('\x96');
        else if (w == "emdash")
            emit('\x97');
    }

    // The top byte is set, which no color built from \red, \green and \blue can have, so it can't
    // clash with a real one.
    static constexpr COLORREF kAuto = 0xFF000000;
    static constexpr long kMaxHalfPoints = 3276;  // 1638 points, as large as a font gets

    std::string_view in_;
    size_t pos_ = 0;
    CharFormat base_;
    std::vector<State> stack_;
    std::vector<FontEntry> fonts_;
    FontEntry pendingFont_;
    std::vector<COLORREF> colors_;
    COLORREF color_ = 0;
    bool colorSet_ = false;
    // Consulted while a group's font is -1, that is until \f is seen or after \plain.
    int deff_ = 0;
    int skip_ = 0;
    Content content_;
};

}  // namespace

// A temporary object for each call, here and in readRtf, because write() and read() move their
// result out and leave the parsing or writing state used up.
std::string writeRtf(const Content& content) { return Writer(content).write(); }

Content readRtf(std::string_view rtf, const CharFormat& base) { return Reader(rtf, base).read(); }

}  // namespace plat::rich
