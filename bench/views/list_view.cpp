// The rows of a statement shown as the SQL console's result list shows them:
// the query engine fills a report-style list view of the window model, and
// the desktop shows it once the run is over, scrolled to its last row. Ends
// once the window has been painted there.
//   bench_list_view <database file> <sql>
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <string>

#include "brastow/mfcsql.h"
#include "brastow/mfcsqllistcontrol.h"
#include "kdb/register.h"
#include "platform/commoncontrols.h"
#include "desktop/desktop.h"
#include "platform/winapi.h"

namespace {
LRESULT frameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }
}  // namespace

int main(int argc, char** argv) {
    plat::desktop::Desktop desktop(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <database file> <sql>\n", argv[0]);
        return 2;
    }
    kdb::registerSchema();
    WNDCLASS wc{};
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = "BenchFrame";
    RegisterClass(&wc);
    HWND frame = CreateWindowEx(0, "BenchFrame", "Result", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 992, 741, nullptr,
                                nullptr, nullptr, nullptr);
    HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 980, 700, frame,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(1200)), nullptr, nullptr);
    desktop.sync();

    const std::string connect = std::string("Driver=SQLite3;Database=") + argv[1] + ";";
    LONG hr = S_OK;
    MfcSQL engine(connect.c_str(), &hr);
    if (hr != S_OK) {
        std::fprintf(stderr, "connect failed: %d\n", static_cast<int>(hr));
        return 1;
    }
    MfcSQLListControl output(list);
    engine.MfcSQLSetOutput(&output);
    const std::string sql = std::string(argv[2]) + ";";
    _ODBCItemBuff* buffer = engine.MfcSQLSetSQLBuff(static_cast<unsigned int>(sql.size()));
    LONG rows = 0;
    hr = engine.MfcSQLExecStr(sql.c_str(), &rows, buffer);
    engine.MfcSQLFreeSQLBuff(buffer);
    if (hr != S_OK) {
        std::fprintf(stderr, "the statement failed: %d\n", static_cast<int>(hr));
        return 1;
    }
    SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(rows > 0 ? rows - 1 : 0), FALSE);
    desktop.sync();
    QWidget* shown = desktop.widget(frame);
    QElapsedTimer t;
    t.start();
    while (shown && !(shown->windowHandle() && shown->windowHandle()->isExposed()) && t.elapsed() < 10000)
        QApplication::processEvents();
    if (shown) shown->repaint();
    QApplication::processEvents();
    std::fprintf(stderr, "%d rows, %d in the list\n", static_cast<int>(rows),
                 static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)));
    return 0;
}
