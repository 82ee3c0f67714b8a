// The FTP session, its access object and finder, and the text helpers the
// HTTP twin shares.
#include "brastow/corvaneftp.h"

#include <cstdio>
#include <cstring>

namespace brastow::ftp {

// Letters and digits stay, a space becomes "+", and any other byte becomes "%" and two lower-case
// hex digits: "a b/c" gives "a+b%2fc".
CString encodeForm(const CString& text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Unsigned, so that bytes from 0x80 up still index the table with 0 to 15: 0xE9 gives "%e9". A
    // signed char could give a negative index.
    for (unsigned char c : text.str()) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return CString(out);
}

CString decodeForm(const CString& text) {
    const std::string& in = text.str();
    std::string out;
    size_t i = 0;
    while (i < in.size()) {
        char c = in[i];
        if (c == '%') {
            // The two characters after "%" are consumed whatever they are; they
            // are read as "%2x" would read them.
            std::string digits = in.substr(i + 1, 2);
            // One valid digit is enough: "%4G" gives the byte 4 and drops the "G". With no valid
            // digit, as in "%zz" or a "%" at the very end, a lone "%" is put out.
            unsigned int value = 0;
            if (std::sscanf(digits.c_str(), "%2x", &value) == 1)
                out += static_cast<char>(value & 0xFF);
            else
                out += '%';
            // This may step past the end of the text when "%" has fewer than two characters after
            // it; the loop's test then ends the scan.
            i += 3;
        } else if (c == '+') {
            out += ' ';
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return CString(out);
}

// An unlisted code gives an empty string, never null, so the result can go straight into a
// CString.
const char* statusText(DWORD status) {
    switch (status) {
        case 10:
            return "INTERNET_STATUS_RESOLVING_NAME";
        case 11:
            return "INTERNET_STATUS_NAME_RESOLVED";
        case 20:
            return "INTERNET_STATUS_CONNECTING_TO_SERVER";
        case 21:
            return "INTERNET_STATUS_CONNECTED_TO_SERVER";
        case 30:
            return "INTERNET_STATUS_SENDING_REQUEST";
        case 31:
            return "INTERNET_STATUS_REQUEST_SENT";
        case 40:
            return "INTERNET_STATUS_RECEIVING_RESPONSE";
        case 41:
            return "INTERNET_STATUS_RESPONSE_RECEIVED";
        case 50:
            return "INTERNET_STATUS_CLOSING_CONNECTION";
        case 51:
            return "INTERNET_STATUS_CONNECTION_CLOSED";
        case 60:
            return "INTERNET_STATUS_HANDLE_CREATED";
        case 70:
            return "INTERNET_STATUS_HANDLE_CLOSING";
        case 100:
            return "INTERNET_STATUS_REQUEST_COMPLETE";
        default:
            return "";
    }
}

}  // namespace brastow::ftp

// ---- finder ----

CCorvaneFindFile::CCorvaneFindFile(CFtpConnection* connection, DWORD_PTR context) : CFtpFileFind(connection, context) {}

CCorvaneFindFile::~CCorvaneFindFile() = default;

BOOL CCorvaneFindFile::GetFileDescriptor(WIN32_FIND_DATA* out) {
    const WIN32_FIND_DATA* record = lastFetched();
    if (out && record) std::memcpy(out, record, sizeof *out);
    return 0;
}

// The low 32 bits of the size; 0 also stands for no record fetched.
DWORD CCorvaneFindFile::GetFileSize() {
    const WIN32_FIND_DATA* record = lastFetched();
    return record ? record->nFileSizeLow : 0;
}

// ---- session ----

namespace brastow::ftp {

StatusSession::StatusSession() : CInternetSession("Corvane", 1, 0, nullptr, nullptr, 0) {
    // Both locks must exist before SetStatus() runs, since its clearing path takes the one and
    // then the other.
    InitializeCriticalSection(&m_csStatus);
    InitializeCriticalSection(&m_csStatusCount);
    SetStatus(CString());
}

StatusSession::~StatusSession() {
    DeleteCriticalSection(&m_csStatus);
    DeleteCriticalSection(&m_csStatusCount);
}

// Text is added to the log as a new entry, while the window shows just that text. Empty text
// clears the log, the count and the window. The count's lock is taken while the log's is held, so
// code that needs both must take them in this order.
void StatusSession::SetStatus(const CString& text) {
    CSingleLock lock(&m_csStatus);
    if (!text.IsEmpty()) {
        m_cStatus += text;
        m_cStatus += "\n\r";
    } else {
        m_cStatus.Empty();
        SetStatusCount(0);
    }
    if (m_hStatusWnd) SetWindowText(m_hStatusWnd, text);
}

CString StatusSession::GetStatus() {
    // The lock covers the copy being returned, so a callback can't change the log halfway through
    // it.
    CSingleLock lock(&m_csStatus);
    return m_cStatus;
}

void StatusSession::SetStatusCount(long count) {
    CSingleLock lock(&m_csStatusCount);
    m_lStatusCount = count;
}

long StatusSession::GetStatusCount() {
    CSingleLock lock(&m_csStatusCount);
    return m_lStatusCount;
}

// MFC calls this while status callbacks are enabled: URLConnect() turns them on and URLClose()
// turns them off. The event is counted and logged here before the base class gets it.
void StatusSession::OnStatusCallback(DWORD_PTR context, DWORD status, LPVOID info, DWORD infoLength) {
    SetStatusCount(GetStatusCount() + 1);
    SetStatus(CString(statusText(status)));
    CInternetSession::OnStatusCallback(context, status, info, infoLength);
}

}  // namespace brastow::ftp

CCorvaneFtpSess::CCorvaneFtpSess() = default;

CCorvaneFtpSess::~CCorvaneFtpSess() { disconnect(); }

// The finder goes first because it was made on the connection. Nulling both pointers lets this run
// again, as it does when the destructor follows a failed URLConnect().
void CCorvaneFtpSess::disconnect() {
    if (m_pFileFind) {
        m_pFileFind->Close();
        delete m_pFileFind;
        m_pFileFind = nullptr;
    }
    if (m_pFtpConnection) {
        m_pFtpConnection->Close();
        delete m_pFtpConnection;
        m_pFtpConnection = nullptr;
    }
}

void CCorvaneFtpSess::setMessage(const std::string& text) {
    std::memset(m_szMessage, 0, sizeof m_szMessage);
    // One byte less than the buffer, so that the zero set above stays as the terminator when a
    // long text is cut.
    std::strncpy(m_szMessage, text.c_str(), sizeof m_szMessage - 1);
}

// Replaces any connection held before, so a failed attempt leaves the session without one. The
// port, m_cUrl and m_nPort are set only once the connection is made, but the server, object and
// service type are set as soon as the URL is parsed.
BOOL CCorvaneFtpSess::URLConnect(const char* url, unsigned short* port, CString id, CString pw) {
    BOOL result = FALSE;
    std::memset(m_szMessage, 0, sizeof m_szMessage);
    disconnect();
    m_cId = id;
    m_cPw = pw;
    try {
        DWORD service = 0;
        CString server, object;
        INTERNET_PORT parsedPort = 0;
        AfxParseURL(url, service, server, object, parsedPort);
        m_strServerName = server;
        m_strObject = object;
        m_dwServiceType = service;
        // Turned on before connecting, so that the events of the connection attempt itself reach
        // OnStatusCallback().
        EnableStatusCallback(TRUE);
        m_pFtpConnection = GetFtpConnection(server, m_cId, m_cPw, parsedPort, FALSE);
        if (!m_pFtpConnection) return FALSE;
        m_cUrl = url ? url : "";
        m_nPort = parsedPort;
        if (port) *port = parsedPort;
        // Drops what was logged while connecting, so the log and count begin with the open
        // connection.
        SetStatus(CString());
        m_pFileFind = new CCorvaneFindFile(m_pFtpConnection, 1);
        // The result isn't used, and SetDir() catches its own internet exceptions, so a refused
        // change of directory doesn't fail the connect.
        SetDir("/");
        result = TRUE;
        if (m_hStatusWnd) {
            setMessage((result ? "Connected : " : "Connect Error : ") + m_strServerName.str());
            SetWindowText(m_hStatusWnd, m_szMessage);
        }
    } catch (const CInternetException& e) {
        // The error text is kept in m_szMessage even when there is no status window to show it.
        e.GetErrorMessage(m_szMessage, sizeof m_szMessage);
        if (m_hStatusWnd) SetWindowText(m_hStatusWnd, m_szMessage);
    }
    return result;
}

long CCorvaneFtpSess::URLReceive(void*, DWORD*, void* buffer, DWORD* capacity, int) {
    if (!capacity || !buffer || !m_pFileFind || *capacity < 1025) return -1;
    return 0;
}

// Only stops the status events. The connection and finder stay open until disconnect(), which the
// next URLConnect() or the destructor calls.
BOOL CCorvaneFtpSess::URLClose() { return EnableStatusCallback(FALSE); }

CString CCorvaneFtpSess::GetDir() {
    CString dir;
    if (!m_pFtpConnection || !m_pFtpConnection->GetCurrentDirectory(dir)) return CString();
    // Long paths are cut: one of 300 characters comes back as its first 259.
    if (dir.GetLength() > 259) dir = dir.Left(259);
    return dir;
}

// Turns an internet exception into FALSE, so callers need no handler of their own.
BOOL CCorvaneFtpSess::SetDir(CString dir) {
    if (!m_pFtpConnection) return FALSE;
    try {
        return m_pFtpConnection->SetCurrentDirectory(dir);
    } catch (const CInternetException&) {
        return FALSE;
    }
}

// ---- access object ----

BOOL CCorvaneFtp::URLConnect(const char* url, unsigned short* port, CString id, CString pw) {
    // This object does no transfer work itself: it passes its calls to the session it holds.
    return m_FtpSess.URLConnect(url, port, id, pw);
}
int CCorvaneFtp::URLRequest(int verb, const char* query) { return m_FtpSess.URLRequest(verb, query); }
int CCorvaneFtp::URLHeaders(const char* headers) { return m_FtpSess.URLHeaders(headers); }
int CCorvaneFtp::URLSend(void* body, DWORD length) { return m_FtpSess.URLSend(body, length); }
long CCorvaneFtp::URLReceive(void* a, DWORD* b, void* buffer, DWORD* capacity, int strip) {
    return m_FtpSess.URLReceive(a, b, buffer, capacity, strip);
}
BOOL CCorvaneFtp::URLClose() {
    m_FtpSess.URLClose();
    // TRUE whatever the session's own URLClose() returned.
    return TRUE;
}
