// Dialog templates: the .rc-like text, its parser, the style names, and the
// registry of each module's templates behind FindResource/LoadResource.
#include "platform/resources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/app.h"
#include "platform/commoncontrols.h"
#include "platform/cstring.h"
#include "platform/diaglog.h"

namespace plat::res {

namespace {

// Stringizes the argument before the preprocessor expands it, so the key is the name as a template
// writes it while the value is whatever the header defines it to be. The cast puts signed and
// unsigned constants alike into the table's DWORD.
#define KS(name) \
    { #name, static_cast < DWORD>(name) }
// Built on the first call and constant afterwards, so callers need no lock to read it. Keys match
// by exact case, unlike the parser's keywords. Button ids such as IDOK sit beside the style bits
// because a template uses both wherever a number is expected.
const std::unordered_map<std::string, DWORD>& styleNames() {
    static const std::unordered_map<std::string, DWORD> names = {
        KS(WS_OVERLAPPED),
        KS(WS_POPUP),
        KS(WS_CHILD),
        KS(WS_MINIMIZE),
        KS(WS_VISIBLE),
        KS(WS_DISABLED),
        KS(WS_CLIPSIBLINGS),
        KS(WS_CLIPCHILDREN),
        KS(WS_MAXIMIZE),
        KS(WS_CAPTION),
        KS(WS_BORDER),
        KS(WS_DLGFRAME),
        KS(WS_VSCROLL),
        KS(WS_HSCROLL),
        KS(WS_SYSMENU),
        KS(WS_THICKFRAME),
        KS(WS_GROUP),
        KS(WS_TABSTOP),
        KS(WS_MINIMIZEBOX),
        KS(WS_MAXIMIZEBOX),
        KS(WS_OVERLAPPEDWINDOW),
        KS(WS_POPUPWINDOW),
        KS(WS_EX_DLGMODALFRAME),
        KS(WS_EX_NOPARENTNOTIFY),
        KS(WS_EX_TOPMOST),
        KS(WS_EX_TRANSPARENT),
        KS(WS_EX_TOOLWINDOW),
        KS(WS_EX_WINDOWEDGE),
        KS(WS_EX_CLIENTEDGE),
        KS(WS_EX_CONTEXTHELP),
        KS(WS_EX_RIGHT),
        KS(WS_EX_RTLREADING),
        KS(WS_EX_LEFTSCROLLBAR),
        KS(WS_EX_CONTROLPARENT),
        KS(WS_EX_STATICEDGE),
        KS(WS_EX_APPWINDOW),
        KS(DS_ABSALIGN),
        KS(DS_SYSMODAL),
        KS(DS_3DLOOK),
        KS(DS_FIXEDSYS),
        KS(DS_NOFAILCREATE),
        KS(DS_LOCALEDIT),
        KS(DS_SETFONT),
        KS(DS_MODALFRAME),
        KS(DS_NOIDLEMSG),
        KS(DS_SETFOREGROUND),
        KS(DS_CONTROL),
        KS(DS_CENTER),
        KS(DS_CENTERMOUSE),
        KS(DS_CONTEXTHELP),
        KS(DS_SHELLFONT),
        KS(ES_LEFT),
        KS(ES_CENTER),
        KS(ES_RIGHT),
        KS(ES_MULTILINE),
        KS(ES_UPPERCASE),
        KS(ES_LOWERCASE),
        KS(ES_PASSWORD),
        KS(ES_AUTOVSCROLL),
        KS(ES_AUTOHSCROLL),
        KS(ES_NOHIDESEL),
        KS(ES_OEMCONVERT),
        KS(ES_READONLY),
        KS(ES_WANTRETURN),
        KS(ES_NUMBER),
        {"ES_SAVESEL", 0x8000},
        {"ES_SUNKEN", 0x4000},
        {"ES_DISABLENOSCROLL", 0x2000},
        {"ES_SELECTIONBAR", 0x01000000},
        {"ES_NOOLEDRAGDROP", 0x0008},
        KS(BS_PUSHBUTTON),
        KS(BS_DEFPUSHBUTTON),
        KS(BS_CHECKBOX),
        KS(BS_AUTOCHECKBOX),
        KS(BS_RADIOBUTTON),
        KS(BS_3STATE),
        KS(BS_AUTO3STATE),
        KS(BS_GROUPBOX),
        KS(BS_USERBUTTON),
        KS(BS_AUTORADIOBUTTON),
        KS(BS_PUSHBOX),
        KS(BS_OWNERDRAW),
        KS(BS_LEFTTEXT),
        KS(BS_ICON),
        KS(BS_BITMAP),
        KS(BS_LEFT),
        KS(BS_RIGHT),
        KS(BS_CENTER),
        KS(BS_TOP),
        KS(BS_BOTTOM),
        KS(BS_VCENTER),
        KS(BS_PUSHLIKE),
        KS(BS_MULTILINE),
        KS(BS_NOTIFY),
        KS(BS_FLAT),
        KS(SS_LEFT),
        KS(SS_CENTER),
        KS(SS_RIGHT),
        KS(SS_ICON),
        KS(SS_BLACKRECT),
        KS(SS_GRAYRECT),
        KS(SS_WHITERECT),
        KS(SS_BLACKFRAME),
        KS(SS_GRAYFRAME),
        KS(SS_WHITEFRAME),
        KS(SS_SIMPLE),
        KS(SS_LEFTNOWORDWRAP),
        KS(SS_OWNERDRAW),
        KS(SS_BITMAP),
        KS(SS_ETCHEDHORZ),
        KS(SS_ETCHEDVERT),
        KS(SS_ETCHEDFRAME),
        KS(SS_NOPREFIX),
        KS(SS_NOTIFY),
        KS(SS_CENTERIMAGE),
        KS(SS_RIGHTJUST),
        KS(SS_SUNKEN),
        KS(SS_ENDELLIPSIS),
        KS(LBS_NOTIFY),
        KS(LBS_SORT),
        KS(LBS_NOREDRAW),
        KS(LBS_MULTIPLESEL),
        KS(LBS_OWNERDRAWFIXED),
        KS(LBS_OWNERDRAWVARIABLE),
        KS(LBS_HASSTRINGS),
        KS(LBS_USETABSTOPS),
        KS(LBS_NOINTEGRALHEIGHT),
        KS(LBS_MULTICOLUMN),
        KS(LBS_WANTKEYBOARDINPUT),
        KS(LBS_EXTENDEDSEL),
        KS(LBS_DISABLENOSCROLL),
        KS(LBS_NODATA),
        KS(LBS_NOSEL),
        KS(LBS_STANDARD),
        KS(CBS_SIMPLE),
        KS(CBS_DROPDOWN),
        KS(CBS_DROPDOWNLIST),
        KS(CBS_OWNERDRAWFIXED),
        KS(CBS_OWNERDRAWVARIABLE),
        KS(CBS_AUTOHSCROLL),
        KS(CBS_OEMCONVERT),
        KS(CBS_SORT),
        KS(CBS_HASSTRINGS),
        KS(CBS_NOINTEGRALHEIGHT),
        KS(CBS_DISABLENOSCROLL),
        KS(CBS_UPPERCASE),
        KS(CBS_LOWERCASE),
        KS(TCS_SCROLLOPPOSITE),
        KS(TCS_BOTTOM),
        KS(TCS_RIGHT),
        KS(TCS_MULTISELECT),
        KS(TCS_FLATBUTTONS),
        KS(TCS_FORCEICONLEFT),
        KS(TCS_FORCELABELLEFT),
        KS(TCS_HOTTRACK),
        KS(TCS_VERTICAL),
        KS(TCS_TABS),
        KS(TCS_BUTTONS),
        KS(TCS_SINGLELINE),
        KS(TCS_MULTILINE),
        KS(TCS_RIGHTJUSTIFY),
        KS(TCS_FIXEDWIDTH),
        KS(TCS_RAGGEDRIGHT),
        KS(TCS_FOCUSONBUTTONDOWN),
        KS(TCS_OWNERDRAWFIXED),
        KS(TCS_TOOLTIPS),
        KS(TCS_FOCUSNEVER),
        KS(LVS_ICON),
        KS(LVS_REPORT),
        KS(LVS_SMALLICON),
        KS(LVS_LIST),
        KS(LVS_SINGLESEL),
        KS(LVS_SHOWSELALWAYS),
        KS(LVS_SORTASCENDING),
        KS(LVS_SORTDESCENDING),
        KS(LVS_SHAREIMAGELISTS),
        KS(LVS_NOLABELWRAP),
        KS(LVS_AUTOARRANGE),
        KS(LVS_EDITLABELS),
        KS(LVS_OWNERDRAWFIXED),
        KS(LVS_ALIGNLEFT),
        KS(LVS_OWNERDATA),
        KS(LVS_NOSCROLL),
        KS(LVS_NOCOLUMNHEADER),
        KS(LVS_NOSORTHEADER),
        KS(TVS_HASBUTTONS),
        KS(TVS_HASLINES),
        KS(TVS_LINESATROOT),
        KS(TVS_EDITLABELS),
        KS(TVS_DISABLEDRAGDROP),
        KS(TVS_SHOWSELALWAYS),
        KS(TVS_RTLREADING),
        KS(TVS_NOTOOLTIPS),
        KS(TVS_CHECKBOXES),
        KS(TVS_TRACKSELECT),
        KS(TVS_SINGLEEXPAND),
        KS(TVS_FULLROWSELECT),
        KS(MCS_DAYSTATE),
        KS(MCS_MULTISELECT),
        KS(MCS_WEEKNUMBERS),
        KS(MCS_NOTODAYCIRCLE),
        KS(MCS_NOTODAY),
        KS(DTS_UPDOWN),
        KS(DTS_SHOWNONE),
        KS(DTS_SHORTDATEFORMAT),
        KS(DTS_LONGDATEFORMAT),
        KS(DTS_SHORTDATECENTURYFORMAT),
        KS(DTS_TIMEFORMAT),
        KS(DTS_APPCANPARSE),
        KS(DTS_RIGHTALIGN),
        KS(PBS_SMOOTH),
        KS(PBS_VERTICAL),
        KS(PBS_MARQUEE),
        KS(IDOK),
        KS(IDCANCEL),
        KS(IDABORT),
        KS(IDRETRY),
        KS(IDIGNORE),
        KS(IDYES),
        KS(IDNO),
        KS(IDCLOSE),
        KS(IDHELP),
        {"IDC_STATIC", static_cast<DWORD>(-1)},
    };
    return names;
}
#undef KS

// Keywords, style names and #define names all come out as Word; the parser tells them apart by
// where they stand.
enum class Tok { Word, Number, String, Punct, End };

// One lexical unit. `number` has a meaning only for Number tokens, but `text` is filled for those
// too, since a dialog named 101 keeps "101" as its name. A default-made token is already the End
// marker.
struct Token {
    Tok kind = Tok::End;
    std::string text;
    long long number = 0;
    int line = 0;
};

// Turns the template text into tokens in one pass. Errors go into the caller's list and do not
// stop the run, so one bad character or number still leaves the rest of the text to be parsed.
class Lexer {
public:
    Lexer(std::string_view text, std::string_view file, std::vector<std::string>& errors)
        : s_(text), file_(file), errors_(errors) {}

    // The result ends with exactly one End token, even for empty text. The parser relies on that:
    // its look-ahead stops at the last token and would have nothing to return for an empty vector.
    std::vector<Token> run() {
        std::vector<Token> out;
        while (true) {
            skipSpace();
            if (i_ >= s_.size()) break;
            char c = s_[i_];
            Token t;
            t.line = line_;
            if (c == '"') {
                t.kind = Tok::String;
                t.text = readString();
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                t.kind = Tok::Number;
                size_t start = i_;
                while (i_ < s_.size() && std::isalnum(static_cast<unsigned char>(s_[i_]))) ++i_;
                std::string lit(s_.substr(start, i_ - start));
                // One trailing L is dropped, as in 0x10L. It is not a hex digit, so this cannot
                // change the value.
                if (!lit.empty() && (lit.back() == 'L' || lit.back() == 'l')) lit.pop_back();
                char* end = nullptr;
                // Base 0 lets the prefix choose: 0x10 is 16, 010 is 8 and 10 is 10. For 08 the
                // conversion stops at the 8, which the next test reports. The token is still
                // pushed, with the part that could be read.
                t.number = std::strtoll(lit.c_str(), &end, 0);
                if (!end || *end) error(t.line, "bad number \"" + lit + "\"");
                t.text = lit;
            } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#') {
                t.kind = Tok::Word;
                size_t start = i_++;
                while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) ++i_;
                t.text = std::string(s_.substr(start, i_ - start));
            } else if (c == ',' || c == '|' || c == '{' || c == '}' || c == '-' || c == '(' || c == ')') {
                t.kind = Tok::Punct;
                t.text = std::string(1, c);
                ++i_;
            } else {
                // The character is reported and dropped without a token, so the parser sees its
                // neighbours as if they were adjacent.
                error(line_, std::string("unexpected character '") + c + "'");
                ++i_;
                continue;
            }
            out.push_back(t);
        }
        Token end;
        // The End token carries the last line, so that an error about a missing END points at the
        // end of the text.
        end.line = line_;
        out.push_back(end);
        return out;
    }

private:
    void error(int line, const std::string& msg) {
        errors_.push_back(std::string(file_) + ":" + std::to_string(line) + ": " + msg);
    }

    // Skips blanks and both comment forms while keeping line_ right. A // comment stops before its
    // newline, so that the first branch counts it.
    void skipSpace() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == '\n') {
                ++line_;
                ++i_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++i_;
            } else if (s_.substr(i_, 2) == "//") {
                while (i_ < s_.size() && s_[i_] != '\n') ++i_;
            } else if (s_.substr(i_, 2) == "/*") {
                i_ += 2;
                while (i_ < s_.size() && s_.substr(i_, 2) != "*/") {
                    // Newlines inside a block comment have to be counted here, or each later error
                    // message would name too small a line.
                    if (s_[i_] == '\n') ++line_;
                    ++i_;
                }
                // For a comment that is not closed this moves i_ past the end of the text. That is
                // why run() and the loops here compare with < and >= and test before they call
                // substr, which throws on a start beyond the end.
                i_ += 2;
            } else {
                break;
            }
        }
    }

    // Called with i_ on the opening quote; returns the text without its quotes and with escapes
    // resolved. On success i_ stands behind the closing quote.
    std::string readString() {
        int startLine = line_;
        std::string out;
        ++i_;
        while (true) {
            // A string ends with its line at the latest. The newline is left unread so that
            // skipSpace counts it, and the text so far is still returned as a String token, which
            // lets parsing go on.
            if (i_ >= s_.size() || s_[i_] == '\n') {
                error(startLine, "unterminated string");
                return out;
            }
            char c = s_[i_++];
            if (c == '"') {
                // Two quotes in a row stand for one quote inside the text: "say ""hi""" gives say
                // "hi". A single quote ends the string.
                if (i_ < s_.size() && s_[i_] == '"') {
                    out += '"';
                    ++i_;
                    continue;
                }
                return out;
            }
            if (c == '\\' && i_ < s_.size()) {
                char e = s_[i_++];
                switch (e) {
                    case 'n':
                        out += '\n';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 'a':
                        out += '\b';
                        break;  // rc's right-align mark; kept as a byte
                    case '\\':
                        out += '\\';
                        break;
                    case '"':
                        out += '"';
                        break;
                    // An unknown escape keeps its backslash, so "a\qb" comes out with the same
                    // four characters.
                    default:
                        out += '\\';
                        out += e;
                        break;
                }
                continue;
            }
            out += c;
        }
    }

    // Views into the caller's memory: the text and the file name must outlive the lexer. Tokens
    // hold copies and do not depend on them.
    std::string_view s_;
    std::string_view file_;
    std::vector<std::string>& errors_;
    size_t i_ = 0;
    int line_ = 1;
};

// Recursive descent over the token list. Each rule returns true when it has read its construct, or
// reports one error through fail() and returns false, which travels up to run(). Finished dialogs
// and icons go to out_; one that failed halfway is a local variable and vanishes with the return.
class Parser {
public:
    Parser(std::vector<Token> toks, std::string_view file, ParseResult& out)
        : t_(std::move(toks)), file_(file), out_(out) {}

    void run() {
        while (peek().kind != Tok::End) {
            // The position is remembered so that recover() can tell whether the failed rule
            // consumed anything.
            size_t before = i_;
            if (!topLevel()) recover(before);
        }
    }

private:
    // Clamped to the last token, so looking beyond the end yields End. The token list does not
    // change during parsing, which keeps the returned references valid after further calls to
    // next().
    const Token& peek(size_t ahead = 0) const { return t_[std::min(i_ + ahead, t_.size() - 1)]; }
    const Token& next() {
        const Token& t = peek();
        // Does not step past End: at the end of the text next() returns the same End token again
        // and again, and a rule that reads on fails instead of running out of the vector.
        if (i_ < t_.size() - 1) ++i_;
        return t;
    }
    // Only unquoted words match, so a control whose caption is "END" does not close the dialog.
    // Case does not matter for keywords.
    bool isWord(const Token& t, const char* w) const { return t.kind == Tok::Word && plat::equalsNoCase(t.text, w); }
    bool isPunct(const Token& t, char c) const { return t.kind == Tok::Punct && t.text.size() == 1 && t.text[0] == c; }

    // Returns false in each case, so a rule can report and give up in one statement.
    bool fail(const Token& at, const std::string& msg) {
        out_.errors.push_back(std::string(file_) + ":" + std::to_string(at.line) + ": " + msg);
        return false;
    }

    // After an error skip to the end of the dialog or the next line.
    void recover(size_t before) {
        // Guarantees progress: topLevel() can fail after only peeking, and without this step the
        // same token could be tried forever.
        if (i_ == before) next();
        int depth = 0;
        while (peek().kind != Tok::End) {
            const Token& t = peek();
            if (isWord(t, "BEGIN") || isPunct(t, '{')) ++depth;
            if (isWord(t, "END") || isPunct(t, '}')) {
                next();
                // An error in a dialog's body comes after its BEGIN was read, so depth goes from 0
                // to -1 at the END and skipping stops there. An error in the header still meets
                // the BEGIN: depth rises to 1 and returns to 0 at the matching END.
                if (--depth <= 0) return;
                continue;
            }
            if (depth == 0 && peek(1).kind != Tok::End && peek(1).line != t.line &&
                (isWord(peek(1), "DIALOGEX") || isWord(peek(1), "DIALOG") || isWord(t, "#define"))) {
                next();
                return;
            }
            next();
        }
    }

    // Leaves a token that does not match unread, whereas value() and text() have already consumed
    // the one they reject.
    bool expect(char c) {
        if (isPunct(peek(), c)) {
            next();
            return true;
        }
        return fail(peek(), std::string("expected '") + c + "'");
    }

    // Reads an optional minus and then a number, a #define name or a name from the style table.
    // *out is written only on success.
    bool value(long long* out) {
        bool negative = false;
        if (isPunct(peek(), '-')) {
            next();
            negative = true;
        }
        const Token& t = next();
        long long v = 0;
        if (t.kind == Tok::Number) {
            v = t.number;
        } else if (t.kind == Tok::Word) {
            // The file's own #defines come first and so hide a style of the same name. Their names
            // are matched by exact case, and a define counts only from the point where it was
            // read.
            auto d = defines_.find(t.text);
            if (d != defines_.end()) {
                v = d->second;
            } else {
                DWORD s = 0;
                if (!styleValue(t.text, &s)) return fail(t, "unknown name \"" + t.text + "\"");
                // Goes through a signed 32-bit value so that ids come out as expected: IDC_STATIC
                // is stored as 0xFFFFFFFF and becomes -1. Style bits survive, because the cast
                // back to DWORD in styleExpr restores the same pattern.
                v = static_cast<int32_t>(s);
            }
        } else {
            return fail(t, "expected a number");
        }
        *out = negative ? -v : v;
        return true;
    }

    bool integer(int* out) {
        long long v = 0;
        if (!value(&v)) return false;
        *out = static_cast<int>(v);
        return true;
    }

    // name | name | NOT name ... applied to a starting value.
    bool styleExpr(DWORD base, DWORD* out) {
        DWORD v = base;
        while (true) {
            bool negate = false;
            if (isWord(peek(), "NOT")) {
                next();
                negate = true;
            }
            // Parentheses may enclose a single value only, as in (5) or (-1); an expression with |
            // inside them fails at the expected ')'.
            bool paren = isPunct(peek(), '(');
            if (paren) next();
            long long term = 0;
            if (!value(&term)) return false;
            if (paren && !expect(')')) return false;
            if (negate)
                v &= ~static_cast<DWORD>(term);
            else
                v |= static_cast<DWORD>(term);
            if (!isPunct(peek(), '|')) break;
            next();
        }
        *out = v;
        return true;
    }

    bool text(std::string* out) {
        const Token& t = next();
        if (t.kind != Tok::String) return fail(t, "expected a quoted text");
        *out = t.text;
        return true;
    }

    // Reads one top-level construct. Dialogs and icons put their name first, so it is the second
    // token that decides between them.
    bool topLevel() {
        const Token& t = peek();
        if (isWord(t, "#define")) {
            next();
            const Token& name = next();
            if (name.kind != Tok::Word) return fail(name, "expected a name after #define");
            DWORD v = 0;
            // The value may be a whole style expression, so a define can combine several styles.
            // Defining a name again replaces the earlier value for the text that follows.
            if (!styleExpr(0, &v)) return false;
            defines_[name.text] = static_cast<int32_t>(v);
            return true;
        }
        if (isWord(t, "LANGUAGE")) {
            int line = t.line;
            while (peek().kind != Tok::End && peek().line == line) next();
            return true;
        }
        if (isWord(peek(1), "DIALOGEX") || isWord(peek(1), "DIALOG")) return dialog();
        if (isWord(peek(1), "ICON")) return icon();
        return fail(t, "expected a dialog, an icon or #define, found \"" + t.text + "\"");
    }

    // 3065 ICON "folder": the icon is a picture the desktop draws by that name.
    bool icon() {
        IconResource r;
        const Token& name = next();
        if (name.kind == Tok::Number) {
            // An icon needs a number, directly or through a #define, because findIcon looks it up
            // by id alone.
            r.id = static_cast<int>(name.number);
        } else if (auto it = defines_.find(name.text); it != defines_.end()) {
            r.id = static_cast<int>(it->second);
        } else {
            return fail(name, "expected an icon number");
        }
        next();  // ICON
        if (!text(&r.picture)) return false;
        out_.icons.push_back(std::move(r));
        return true;
    }

    // Reads the header, the optional statements in any order, and the controls up to END. The
    // dialog reaches out_ only when the whole of it was read without an error.
    bool dialog() {
        DLGTEMPLATE d;
        const Token& name = next();
        d.name = name.kind == Tok::String ? name.text : name.text;
        if (name.kind == Tok::Number) {
            // Both the name and the number are kept: with "#define IDD_X 101", the dialog IDD_X
            // can be found as 101 and as "IDD_X". A name that is neither a number nor defined
            // leaves the id at its default.
            d.id = static_cast<int>(name.number);
        } else if (auto it = defines_.find(name.text); it != defines_.end()) {
            d.id = static_cast<int>(it->second);
        }
        next();  // DIALOGEX
        if (!integer(&d.x) || !expect(',') || !integer(&d.y) || !expect(',') || !integer(&d.cx) || !expect(',') ||
            !integer(&d.cy))
            return false;
        if (isPunct(peek(), ',')) {
            next();
            // The optional help id is read to get past it and then dropped.
            long long help = 0;
            if (!value(&help)) return false;
        }
        bool hasStyle = false, hasFont = false, hasCaption = false;
        DWORD style = 0;
        // Needs no separate test for the end of the text: next() then returns End, which matches
        // no statement and fails in the last branch.
        while (!isWord(peek(), "BEGIN") && !isPunct(peek(), '{')) {
            const Token& s = next();
            if (isWord(s, "STYLE")) {
                // Starts from 0, so a STYLE statement replaces the default style instead of adding
                // to it, and a second STYLE replaces the first.
                if (!styleExpr(0, &style)) return false;
                hasStyle = true;
            } else if (isWord(s, "EXSTYLE")) {
                if (!styleExpr(0, &d.exStyle)) return false;
            } else if (isWord(s, "CAPTION")) {
                if (!text(&d.caption)) return false;
                hasCaption = true;
            } else if (isWord(s, "FONT")) {
                if (!integer(&d.fontSize) || !expect(',') || !text(&d.fontFace)) return false;
                // Whatever numbers follow the face name, such as weight, italic and charset, are
                // accepted but not stored.
                while (isPunct(peek(), ',')) {
                    next();
                    long long ignored = 0;
                    if (!value(&ignored)) return false;
                }
                hasFont = true;
            } else if (isWord(s, "CLASS")) {
                if (!text(&d.className)) return false;
            } else if (isWord(s, "MENU") || isWord(s, "CHARACTERISTICS") || isWord(s, "VERSION")) {
                next();
            } else if (isWord(s, "LANGUAGE")) {
                long long a = 0, b = 0;
                if (!value(&a) || !expect(',') || !value(&b)) return false;
            } else {
                return fail(s, "unknown dialog statement \"" + s.text + "\"");
            }
        }
        next();  // BEGIN
        // Decided after the loop because the statements may come in any order. The default holds
        // only when there is no STYLE at all; the bits for a font and a caption are added in
        // either case, so an explicit style need not name them.
        d.style = hasStyle ? style : (WS_POPUP | WS_BORDER | WS_SYSMENU);
        if (hasFont) d.style |= DS_SETFONT;
        if (hasCaption) d.style |= WS_CAPTION;
        while (!isWord(peek(), "END") && !isPunct(peek(), '}')) {
            // Names the dialog that was left open; without this test control() would fail on the
            // End token with a message about a missing CONTROL.
            if (peek().kind == Tok::End) return fail(peek(), "dialog " + d.name + " has no END");
            if (!control(d)) return false;
        }
        next();  // END
        // Names are compared without case, and only within this one parse. The earlier definition
        // stays in the result and this one is not added.
        for (const auto& other : out_.dialogs)
            if (plat::equalsNoCase(other.name, d.name)) return fail(name, "dialog " + d.name + " is defined twice");
        out_.dialogs.push_back(std::move(d));
        return true;
    }

    // Accepts only the general CONTROL statement, not rc's short forms such as PUSHBUTTON. For
    // example, CONTROL "OK", IDOK, Button, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 20, 50, 14 gives the
    // style 0x50010001, since child and visible are the starting value.
    bool control(DLGTEMPLATE& d) {
        const Token& kw = next();
        if (!isWord(kw, "CONTROL")) return fail(kw, "expected CONTROL, found \"" + kw.text + "\"");
        DLGITEMTEMPLATE item;
        if (!text(&item.text) || !expect(',') || !integer(&item.id) || !expect(',')) return false;
        const Token& cls = next();
        if (cls.kind == Tok::String) {
            item.className = cls.text;
        } else if (cls.kind == Tok::Word) {
            // Class names that may stand without quotes. The spelling of this list is stored
            // whatever case the template uses; a quoted class name is taken as written.
            static const char* known[] = {"Button", "Edit", "Static", "ListBox", "ComboBox", "ScrollBar"};
            for (const char* k : known)
                if (plat::equalsNoCase(cls.text, k)) item.className = k;
            if (item.className.empty()) return fail(cls, "expected a class name in quotes");
        } else {
            return fail(cls, "expected a class name");
        }
        if (!expect(',') || !styleExpr(WS_CHILD | WS_VISIBLE, &item.style) || !expect(',') || !integer(&item.x) ||
            !expect(',') || !integer(&item.y) || !expect(',') || !integer(&item.cx) || !expect(',') ||
            !integer(&item.cy))
            return false;
        // Extended style and help id are both optional, but the help id can only follow an
        // extended style. It is read and dropped like the dialog's.
        if (isPunct(peek(), ',')) {
            next();
            if (!styleExpr(0, &item.exStyle)) return false;
            if (isPunct(peek(), ',')) {
                next();
                long long help = 0;
                if (!value(&help)) return false;
            }
        }
        d.items.push_back(std::move(item));
        return true;
    }

    std::vector<Token> t_;
    size_t i_ = 0;
    std::string_view file_;
    ParseResult& out_;
    std::map<std::string, long long> defines_;
};

// The registry shared by the functions below; `mutex` guards each member. Templates are held by
// unique_ptr because their addresses are handed out as resource handles, and those must not move
// when a module's list grows. `order` exists because the maps sort by handle value, not by
// registration.
struct ModuleTemplates {
    std::mutex mutex;
    std::vector<HMODULE> order;
    std::map<HMODULE, std::vector<std::unique_ptr<DLGTEMPLATE>>> dialogs;
    std::map<std::pair<HMODULE, int>, std::string> icons;  // pictures by module and id
    std::vector<std::string> errors;
};

ModuleTemplates& modules() {
    // Made on first use, so that a module can register from a static initializer whatever the
    // order of initialization. It is never deleted, which keeps the templates handed out valid
    // while static objects are destroyed at exit.
    static ModuleTemplates* r = new ModuleTemplates;
    return *r;
}

}  // namespace

// Returns false for an unknown name and leaves *value untouched. A null `value` merely asks
// whether the name exists.
bool styleValue(std::string_view name, DWORD* value) {
    const auto& names = styleNames();
    auto it = names.find(std::string(name));
    if (it == names.end()) return false;
    if (value) *value = it->second;
    return true;
}

ParseResult parse(std::string_view text, std::string_view fileName) {
    ParseResult result;
    // Lexer and parser write to the same result. The lexer runs to its end before the parser
    // starts, so its errors come first in the list even when they belong to later lines.
    Lexer lexer(text, fileName, result.errors);
    Parser parser(lexer.run(), fileName, result);
    parser.run();
    return result;
}

// Registers what could be parsed even when there were errors, and returns the errors of this text
// alone. A null fileName puts the module's name into the messages instead.
std::vector<std::string> registerText(const char* module, const char* text, std::size_t size, const char* fileName) {
    ParseResult parsed = parse(std::string_view(text, size), fileName ? fileName : module);
    for (const auto& e : parsed.errors) plat::diag::log("resources: %s", e.c_str());
    HMODULE m = plat::registerModule(module);
    ModuleTemplates& r = modules();
    // Taken only now: parsing, logging and registerModule run without the lock.
    std::lock_guard<std::mutex> lock(r.mutex);
    // A module may register several texts. It keeps its first place in the search order, and its
    // dialogs are appended to those already there.
    if (std::find(r.order.begin(), r.order.end(), m) == r.order.end()) r.order.push_back(m);
    r.errors.insert(r.errors.end(), parsed.errors.begin(), parsed.errors.end());
    auto& list = r.dialogs[m];
    for (auto& d : parsed.dialogs) {
        d.module = m;
        list.push_back(std::make_unique<DLGTEMPLATE>(std::move(d)));
    }
    // A later icon with the same id replaces the earlier picture. With dialogs it is the other way
    // round: the list is searched from the front, so the first one registered is found.
    for (auto& i : parsed.icons) r.icons[{m, i.id}] = std::move(i.picture);
    return parsed.errors;
}

// Returns the picture's name, or an empty string if there is none. A null module searches the
// modules in registration order and takes the first match. The result is a copy, so it stays valid
// once the lock is released.
std::string findIcon(HMODULE module, int id) {
    ModuleTemplates& r = modules();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (module) {
        auto it = r.icons.find({module, id});
        return it == r.icons.end() ? std::string() : it->second;
    }
    for (HMODULE m : r.order)
        if (auto it = r.icons.find({m, id}); it != r.icons.end()) return it->second;
    return {};
}

// A copy of the errors gathered from each registerText call so far, in the order of the calls.
std::vector<std::string> registrationErrors() {
    ModuleTemplates& r = modules();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.errors;
}

// Grouped by module in registration order. The pointers remain usable after the lock is gone,
// since the registry keeps its templates and does not move them.
std::vector<const DLGTEMPLATE*> allDialogs() {
    ModuleTemplates& r = modules();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<const DLGTEMPLATE*> out;
    for (HMODULE m : r.order)
        for (auto& d : r.dialogs[m]) out.push_back(d.get());
    return out;
}

const DLGTEMPLATE* findDialog(HMODULE module, int id) {
    ModuleTemplates& r = modules();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.dialogs.find(module);
    if (it == r.dialogs.end()) return nullptr;
    for (auto& d : it->second)
        if (d->id == id && (id != 0 || d->name == "0")) return d.get();
    return nullptr;
}

namespace {
// Handles the three ways to name a resource: an integer packed into the pointer, "#101" for the
// number 101, and plain text compared without case.
const DLGTEMPLATE* findByName(HMODULE module, LPCSTR name) {
    // Both numeric forms must leave before the lock below is taken: findDialog locks the same
    // mutex, and a std::mutex cannot be locked twice by one thread.
    if (IS_INTRESOURCE(name)) return findDialog(module, static_cast<int>(reinterpret_cast<uintptr_t>(name)));
    if (name[0] == '#') return findDialog(module, std::atoi(name + 1));
    ModuleTemplates& r = modules();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.dialogs.find(module);
    if (it == r.dialogs.end()) return nullptr;
    for (auto& d : it->second)
        if (plat::equalsNoCase(d->name, name)) return d.get();
    return nullptr;
}
}  // namespace

}  // namespace plat::res

// ---------------------------------------------------------------------------
// A module's resources: without a module every module is searched in the
// order the libraries registered.
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) {
    // Dialogs are the only type served here; icons are reached through findIcon. A null name is
    // turned away too, although it would pass as integer resource 0.
    if (!name || !type || !IS_INTRESOURCE(type) || type != RT_DIALOG) return nullptr;
    const DLGTEMPLATE* found = nullptr;
    if (module) {
        found = plat::res::findByName(module, name);
    } else {
        std::vector<HMODULE> order;
        {
            auto& r = plat::res::modules();
            std::lock_guard<std::mutex> lock(r.mutex);
            // The order is copied and the lock released at the end of this block, because
            // findByName locks the mutex again for each module.
            order = r.order;
        }
        for (HMODULE m : order)
            if ((found = plat::res::findByName(m, name))) break;
    }
    // The handle is the address of the registry's own record, not a copy, so a write through it
    // would change the dialog for each later user.
    return reinterpret_cast<HRSRC>(const_cast<DLGTEMPLATE*>(found));
}

// Finding, loading and locking yield the same pointer under different types, so a null from
// FindResource passes through as null. The module argument is not needed, as the pointer alone
// identifies the template.
HGLOBAL LoadResource(HMODULE, HRSRC res) { return reinterpret_cast<HGLOBAL>(res); }
LPVOID LockResource(HGLOBAL data) { return data; }
// There is nothing to release, since the registry owns the template. FALSE is this call's success
// value in the Windows API.
BOOL FreeResource(HGLOBAL) { return FALSE; }
// The size of the C++ record, the same for each dialog; the texts and controls it keeps in
// separate memory are not counted. A null handle gives 0.
DWORD SizeofResource(HMODULE, HRSRC res) { return res ? static_cast<DWORD>(sizeof(DLGTEMPLATE)) : 0; }
