// The SQL tokenizer and the rewrite for both databases, the select-list items
// and the column descriptions made from them: any text without a fault; the
// tokens cover the text exactly, and the SQLite rewrite keeps every literal
// and comment as it was, in order; the access-mode check read with the
// rewrite agrees with the read-only desk's check of the text.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "kdb/register.h"
#include "platform/dbcolumns.h"
#include "platform/sqlrewrite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (kdb::registerSchema(), true);
    (void)registered;
    const std::string_view sql(reinterpret_cast<const char*>(data), size);

    std::string joined;
    for (const auto& t : plat::db::tokenize(sql)) {
        FUZZ_CHECK(!t.text.empty(), sql);
        joined += t.text;
    }
    FUZZ_CHECK(joined == sql, sql);

    auto untouchable = [](std::string_view text) {
        std::string out;
        for (const auto& t : plat::db::tokenize(text))
            if (t.kind == plat::db::TokenKind::Literal || t.kind == plat::db::TokenKind::Comment)
                out += std::string(t.text) + '\n';
        return out;
    };
    const std::string sqlite = plat::db::rewriteSql(sql, plat::db::Dialect::SQLite);
    FUZZ_CHECK(untouchable(sqlite) == untouchable(sql), sql);
    // The access-mode check read with the rewrite says what it says of the
    // rewritten text, and the rewrite stays the same.
    for (const auto dialect : {plat::db::Dialect::SQLite, plat::db::Dialect::PostgreSQL}) {
        bool changesMode = false;
        const std::string checked = plat::db::rewriteSql(sql, dialect, &changesMode);
        std::string plain = dialect == plat::db::Dialect::SQLite ? sqlite : plat::db::rewriteSql(sql, dialect);
        // PostgreSQL's read-only text leaves off the trailing blanks and
        // spells each ";" otherwise (the readonlycheck target reads those).
        const bool postgres = dialect == plat::db::Dialect::PostgreSQL;
        while (postgres && !plain.empty() && std::isspace(static_cast<unsigned char>(plain.back()))) plain.pop_back();
        if (!postgres || plain.find(';') == std::string::npos) FUZZ_CHECK(checked == plain, sql);
        FUZZ_CHECK(changesMode == plat::db::refusedAtReadOnlyDesk(sql, dialect), sql);
    }
    const auto items = plat::db::selectItems(sql);
    for (const auto& item : items) {
        plat::db::DriverColumn raw{item.alias, 8, 24};
        (void)plat::db::normaliseColumn(raw, &item);
    }
    (void)plat::db::schemaTitles(sql, items.size() + 1);
    (void)plat::db::quote(sql);
    (void)plat::db::quoteLikeContaining(sql);
    return 0;
}
