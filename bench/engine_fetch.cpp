// Fetches every row of a statement through the query engine into a list
// output, as the SQL console does with "All Output" off.
//   bench_engine_fetch <database file or connect string> <sql> [print|text]
// With "print", the list's cells are printed as the sqlite3 shell prints rows
// ("|" between columns, blanks of the layout taken off), to check the rows.
// With "text", the rows go to a text output instead, as with "All Output" on.
#include <cstdio>
#include <string>

#include "brastow/mfcsql.h"
#include "brastow/mfcsqllistsink.h"
#include "brastow/mfcsqltextsink.h"
#include "kdb/register.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <database file or connect string> <sql> [print|text]\n", argv[0]);
        return 2;
    }
    kdb::registerSchema();
    const std::string given = argv[1];
    const std::string connect = given.find('=') != std::string::npos ? given : "Driver=SQLite3;Database=" + given + ";";
    const bool text = argc == 4 && std::string(argv[3]) == "text";
    LONG hr = S_OK;
    MfcSQL engine(connect.c_str(), &hr);
    if (hr != S_OK) {
        std::fprintf(stderr, "connect failed: %d\n", static_cast<int>(hr));
        return 1;
    }
    engine.MfcSQLSetRealWidths(TRUE);  // as the SQL console's engine
    MfcSQLListSink list;
    MfcSQLTextSink edit;
    if (text)
        engine.MfcSQLSetOutput(&edit);
    else
        engine.MfcSQLSetOutput(&list);
    const std::string sql = std::string(argv[2]) + ";";
    _ODBCItemBuff* buffer = engine.MfcSQLSetSQLBuff(static_cast<unsigned int>(sql.size()));
    LONG rows = 0;
    hr = engine.MfcSQLExecStr(sql.c_str(), &rows, buffer);
    engine.MfcSQLFreeSQLBuff(buffer);
    if (hr != S_OK) {
        std::fprintf(stderr, "the statement failed: %d\n", static_cast<int>(hr));
        return 1;
    }
    if (argc == 4 && !text) {
        std::string line;
        for (size_t r = 0; r < list.rowCount(); ++r) {
            line.clear();
            const std::vector<std::string> cells = list.cells(r);
            for (size_t c = 0; c < cells.size(); ++c) {
                if (c) line += '|';
                const std::string& cell = cells[c];
                size_t b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
                if (b != std::string::npos) line.append(cell, b, e - b + 1);
            }
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
        }
    }
    std::fprintf(stderr, "%d rows\n", static_cast<int>(rows));
    return 0;
}
