// The system's SQL is written in the Access dialect. It is made to run on the
// database in use here, in one place, on tokens: quoted literals, quoted names
// and comments are never touched. Every path that executes SQL (record sets,
// the query engine, the shared query connection) runs its text through
// rewriteSql first.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbdialect.h"

namespace plat::db {

enum class TokenKind {
    Space,    // blanks, tabs, line ends
    Comment,  // -- to the end of the line, or /* ... */ (nested on PostgreSQL)
    Literal,  // '...' with '' inside
    Name,     // "...", [...] or `...` ([ and ` not in PostgreSQL's reading, tokenizeAsServer)
    Word,     // keyword or bare name
    Number,
    Punct,  // one character of anything else
};

struct Token {
    TokenKind kind;
    std::string_view text;
    bool unterminated = false;  // a literal, name or comment that runs to the end
};

// The tokens as SQLite reads them; on PostgreSQL also E'...' with its
// backslash escapes, U&"..." and U&'...', and $tag$...$tag$ as literals.
std::vector<Token> tokenize(std::string_view sql);
std::vector<Token> tokenize(std::string_view sql, Dialect dialect);
// The tokens as the database reads the text it is sent (what rewriteSql
// gave): on PostgreSQL [ and ] are punctuation (array subscripts) and ` an
// operator's character; on SQLite as tokenize.
std::vector<Token> tokenizeAsServer(std::string_view sql, Dialect dialect);
// The statements in the tokens: runs of significant tokens between ";".
size_t statementCount(const std::vector<Token>& tokens);

// Rewrites the plain syntax the database does not take:
//   both:   "select [distinct] top N ..." -> "select [distinct] ... limit N"
//   SQLite: "delete from T a where ..."   -> "delete from T as a where ..."
//   PostgreSQL: [name] -> "name" in lower case; top-level aliases quoted as
//           written ("Last"), with the ORDER BY names that refer to them;
//           Int( Format( Left( Right( -> access_int( ... (the names the
//           registered schema gives, see dbschema.h);
//           TRUE/FALSE -> 1/0 where they are values.
// Text with an unterminated literal is left as it is, for the database to refuse.
// The other functions of the Access dialect (CDate, Year, ...) are not
// rewritten: the database has them as functions of its own.
std::string rewriteSql(std::string_view sql, Dialect dialect);
// The same, and into *refused whether a read-only desk refuses the caller's
// text (refusedAtReadOnlyDesk, below), from one reading of its tokens shared
// with the rewrite; the text a read-only desk sends. On PostgreSQL that text
// holds no ";": each one inside a literal, a quoted name or a comment is
// spelled away (';' -> U&'\003B' or U&"\003B", E'\073', a comment a
// blank, a dollar-quoted text the U&'...' of its value), the trailing ";"s
// and blanks are left off, and a text with a ";" still in it is refused.
// psqlODBC sends a text as separate statements only at a ";", and the server
// reads a second statement only after one: the desk's connection refuses to
// send any text with a ";" (Statement), so whatever this reading missed, the
// server's prepare judges one statement.
std::string rewriteSql(std::string_view sql, Dialect dialect, bool* refused);

// The one way a text value goes into SQL: in single quotes, each quote doubled.
std::string quote(std::string_view text);
// What a user types into a search goes into LIKE as typed: its %, _ and a
// backslash match only themselves (escaped with a backslash), and the pattern names its escape
// character, so it reads the same on every database (PostgreSQL takes \ as
// LIKE's escape character unless told, SQLite none).
// The texts that start with `typed`:
//   "name like " + quoteLikePrefix("O'Neil_2")  ->  name like 'O''Neil\_2%' escape '\'
std::string quoteLikePrefix(std::string_view typed);
// The texts that hold `typed` anywhere:
//   "name like " + quoteLikeContaining("5%")  ->  name like '%5\%%' escape '\'
std::string quoteLikeContaining(std::string_view typed);

// Whether a read-only desk refuses the text before the database sees it,
// as the dialect's tokens read it (PostgreSQL: a -- comment ends at a line
// feed or a carriage return, /* */ comments nest). It would turn the session
// writable again: it names (as a word, a quoted name, a U&"..." name decoded,
// or inside a text) query_only, default_transaction_read_only,
// transaction_read_only, set_config, standard_conforming_strings,
// backslash_quote or the query_to_xml functions, or calls ts_stat or
// ts_rewrite (these run a text as SQL: no reader of the outer text follows
// it), or asks for READ WRITE. Or it acts where no read-only setting or read right
// holds it: an advisory lock (pg_advisory_..., pg_try_advisory_...), a large
// object written (lo_create, lo_from_bytea, lo_import, ...), another session
// cancelled or ended. Or a statement of it begins with RESET or DISCARD
// (which put the session's settings back to the server's), DO (a body run
// on the server), VACUUM (SQLite makes the file of VACUUM INTO before it
// refuses it), ANALYZE, REINDEX, LOCK, ALTER, CREATE, DROP (ALTER ROLE
// CURRENT_USER changes the login every read-only desk shares), GRANT,
// REVOKE, COMMENT, COPY and the like; or it is a PRAGMA that may write the
// file or hold it (any that sets a value but those that read what their
// argument names, table_info(...), quick_check(...) and the like;
// wal_checkpoint, incremental_vacuum, optimize). The first line only: the
// database's own rights hold whatever passes it (a PostgreSQL read-only desk
// logs in with read rights).
bool refusedWhenReadOnly(std::string_view sql, Dialect dialect);
// The whole check of a read-only desk: refusedWhenReadOnly of the text as
// given (the Access dialect's [name]) and of the text rewriteSql sends as
// the database reads it (tokenizeAsServer), and more than one statement in
// the latter (a trailing ";" is none), and on PostgreSQL a ";" the sent text
// could not lose. It is the second wall: the database itself runs each call
// of the desk as one statement, in a transaction begun read-only for it
// (docs/database.md, "Read-only desks").
bool refusedAtReadOnlyDesk(std::string_view sql, Dialect dialect);

// One item of the top-level select list of a statement.
struct SelectItem {
    std::vector<Token> expr;  // without blanks, comments and the alias
    std::string alias;        // empty when none
};

// The items of the first statement's select list; empty when the statement is
// not a select or lists "*" (then columns cannot be matched to items).
std::vector<SelectItem> selectItems(std::string_view sql);

}  // namespace plat::db
