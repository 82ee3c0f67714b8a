// A database on a PostgreSQL server: the login of the read-only
// workstations. The office's install gives it read rights only (made when
// the server has none of that name); a client's install stores the connect
// string that names it, so the server refuses whatever SQL a read-only
// workstation sends.
#include <string>

#include "kdb/postgres.h"
#include "platform/dbconnection.h"
#include "setup/setup.h"

namespace setup {

void setupQuickHelp::SetupReaderLogin(HWND dlg) {
    CSetupApp& app = *m_pSetupApp;
    plat::db::ConnectString cs(app.getProfileString("ConnectStr", "").str());
    if (!plat::equalsNoCase(cs.get("Driver"), "PostgreSQL ANSI") || cs.get("Database").empty()) return;
    const std::string role = kdb::readerRole(cs.get("Database"));
    AddLine(" ");
    const bool client = m_pFrame ? m_pFrame->m_bClient : m_bClient;
    if (client) {
        cs.remove("UID");
        cs.set("Username", role);
        const std::string connect = plat::db::storedForm(cs.str());
        app.writeProfileString("ConnectStrInstalled", connect.c_str(), TRUE);
        app.writeProfileString("ConnectStr", connect.c_str(), TRUE);
        if (dlg) ::SetDlgItemText(dlg, ctl::ConnectStr, connect.c_str());
        AddLine(("Read-only workstation: logs in as " + role + ", which may change nothing.").c_str());
        return;
    }
    std::string error;
    if (kdb::grantReader(kdb::serverOf(cs.str()), cs.get("Database"), role, &error))
        AddLine(("Read-only workstations log in as " + role + ", which may read and change nothing.").c_str());
    else
        AddLine(("WARNING : the read-only login " + role + " is not set up: " + error).c_str());
}

}  // namespace setup
