// The SQL console's first query of a session against its next, for
// bench/run-district:
//   bench_console_first <database file or connect string>
// opens the console as kestrane40 opens it, after a committed write of this
// process (a row added to the schema's version table and taken away: the
// file's journal then holds pages, as in a session that stored anything),
// and presses Execute twice on a select that runs a while before its one
// row. A 5 ms timer of the window's thread ticks throughout. To stderr, for
// each press:
//   <first|next> query: Running at <s> s, the press <s> s, longest pause <ms> ms
// Run it in a home of its own (XDG_CONFIG_HOME, XDG_DATA_HOME): it writes the
// connect string to the settings.
#include <cstdio>
#include <string>

#include "brastow/bookpagesql.h"
#include "brastow/booksql.h"
#include "brastow/brastowapp.h"
#include "kdb/register.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/mfc.h"
#include "views/runningwatch.h"

namespace {
RunningWatch* g_watch = nullptr;
void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) { g_watch->tick(); }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <database file or connect string>\n", argv[0]);
        return 2;
    }
    plat::clock::settleZone();
    kdb::registerSchema();
    const std::string given = argv[1];
    const std::string connect = given.find('=') != std::string::npos ? given : "Driver=SQLite3;Database=" + given + ";";
    BrastowApp.writeProfileString("ConnectStr", connect.c_str());
    {
        plat::db::UnitOfWork unit(connect);
        plat::db::Statement(unit.connection()).executeOrThrow("insert into schema_version (version) values (-1)");
        plat::db::Statement(unit.connection()).executeOrThrow("delete from schema_version where version = -1");
        unit.commit();
    }
    CWnd frame;
    frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1120, 760), nullptr, 0);
    LONG hr = E_FAIL;
    bool ok = true;
    {
        BookSQL console(&frame, 600, &hr);
        if (hr != S_OK || !console.pPageQuery) {
            std::fprintf(stderr, "the console did not open (%d)\n", static_cast<int>(hr));
            return 1;
        }
        console.pPageQuery->m_edit.SetWindowText(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000000) select count(*) from "
            "n;");
        for (const char* which : {"first", "next"}) {
            RunningWatch watch;
            g_watch = &watch;
            const UINT_PTR timer = SetTimer(nullptr, 0, 5, tick);
            watch.pressed = RunningWatch::Clock::now();
            watch.pressing = true;
            LONG rows = 0;
            hr = console.pPageQuery->PageQueryOk(0, &rows);
            watch.pressing = false;
            KillTimer(nullptr, timer);
            const double lasted = watch.now();
            if (lasted - watch.last > watch.longest) watch.longest = lasted - watch.last;
            std::fprintf(stderr, "%s query: Running at %.3f s, the press %.3f s, longest pause %.0f ms\n", which,
                         watch.shownFrom / 1000, lasted / 1000, watch.longest);
            ok = ok && hr == S_OK;
        }
    }
    frame.DestroyWindow();
    return ok ? 0 : 1;
}
