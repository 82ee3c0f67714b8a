// The HTTP twin of the FTP session: one request at a time on the URL's object.
#include <cstring>

#include "brastow/corvaneftp.h"

namespace {
// Inside a markup tag; one flag for the whole process, kept between calls.
bool bStripInTag = false;
// With automatic redirection off, a 301, 302 or 303 comes back as the status of the request
// itself, and URLSend can report it.
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_CACHE_WRITE |
                                INTERNET_FLAG_NO_AUTO_REDIRECT;
}  // namespace

CCorvaneHttpSess::CCorvaneHttpSess() = default;

// The request goes before the connection it was opened on.
CCorvaneHttpSess::~CCorvaneHttpSess() {
    closeRequest();
    if (m_pHttpConnection) {
        m_pHttpConnection->Close();
        delete m_pHttpConnection;
        m_pHttpConnection = nullptr;
    }
}

// An internet error while closing is dropped, so the object is still deleted and the pointer
// cleared. The destructor comes through here too, where an escaping exception would end the
// process. Does nothing when no request is open.
void CCorvaneHttpSess::closeRequest() {
    if (m_pHttpFile) {
        try {
            m_pHttpFile->Close();
        } catch (const CInternetException&) {
        }
        delete m_pHttpFile;
        m_pHttpFile = nullptr;
    }
}

BOOL CCorvaneHttpSess::URLConnect(const char* url, unsigned short* port) {
    BOOL result = FALSE;
    // The old request and connection go before the new URL is parsed, so a call that fails leaves
    // the session unconnected, not on the previous server.
    closeRequest();
    if (m_pHttpConnection) {
        m_pHttpConnection->Close();
        delete m_pHttpConnection;
        m_pHttpConnection = nullptr;
    }
    try {
        DWORD service = 0;
        CString server, object;
        INTERNET_PORT parsedPort = 0;
        if (!AfxParseURL(url, service, server, object, parsedPort) || service != AFX_INET_SERVICE_HTTP) throw 1;
        m_strServerName = server;
        m_strObject = object;
        m_dwServiceType = service;
        EnableStatusCallback(TRUE);
        m_pHttpConnection = GetHttpConnection(server, parsedPort, nullptr, nullptr);
        if (m_pHttpConnection) {
            // Address and port are taken over only once a connection object exists; on failure the
            // caller's port is left as it was.
            m_cUrl = url;
            m_nPort = parsedPort;
            if (port) *port = parsedPort;
            SetStatus(CString());
            result = TRUE;
        }
    } catch (const CInternetException& e) {
        e.GetErrorMessage(m_szMessage, sizeof m_szMessage);
    }
    return result;
}

BOOL CCorvaneHttpSess::URLRequest(int verb, const char* query) {
    closeRequest();
    if (!m_pHttpConnection) return FALSE;
    // The question mark is added even without a query: object "/find" with "q=1" asks for
    // "/find?q=1", with a null query for "/find?".
    CString object = m_strObject + "?" + CString(query ? query : "");
    m_pHttpFile = m_pHttpConnection->OpenRequest(verb, object, nullptr, 1, nullptr, "1.0", kRequestFlags);
    return m_pHttpFile ? TRUE : FALSE;
}

BOOL CCorvaneHttpSess::URLHeaders(const char* headers) {
    if (!m_pHttpFile) return FALSE;
    BOOL result = m_pHttpFile->AddRequestHeaders(headers, HTTP_ADDREQ_FLAG_ADD_IF_NEW, -1);
    // Kept only when the request accepted them; URLSend refuses to send while m_cHeaders is empty,
    // so this call comes between URLRequest and URLSend.
    if (result) m_cHeaders = headers;
    return result;
}

BOOL CCorvaneHttpSess::URLSend(void* body, DWORD) {
    BOOL result = FALSE;
    if (!m_pHttpFile || m_cHeaders.IsEmpty()) return FALSE;
    try {
        const char* text = static_cast<const char*>(body);
        if (text && *text) {
            // The body is zero-terminated text and is measured here; the length argument is not
            // used. SendRequestEx announces the size, WriteString hands over the text and
            // EndRequest completes the request, in that order.
            result = m_pHttpFile->SendRequestEx(static_cast<DWORD>(std::strlen(text)), HSR_INITIATE, 1);
            m_pHttpFile->WriteString(text);
            m_pHttpFile->EndRequest(0, nullptr, 1);
        }
        // Without body text the result is still FALSE here, and the request goes out plain.
        if (!result) result = m_pHttpFile->SendRequest();
        DWORD status = 0;
        m_pHttpFile->QueryInfoStatusCode(status);
        // Redirections and refusals of access count as not sent; any other
        // status (404 and 500 too) as sent.
        if (status == 401 || status == 301 || status == 302 || status == 303) result = FALSE;
    } catch (const CInternetException& e) {
        e.GetErrorMessage(m_szMessage, sizeof m_szMessage);
    }
    return result;
}

long CCorvaneHttpSess::URLReceive(void*, DWORD*, void* buffer, DWORD* capacity, int strip) {
    // The buffer must hold at least one line buffer of 1024 bytes and a terminator. A return of -1
    // means the call was refused, while 0 means that no text was stored.
    if (!capacity || !buffer || !m_pHttpFile || *capacity < 1025) return -1;
    long total = 0;
    char* out = static_cast<char*>(buffer);
    char line[1024];
    for (;;) {
        if (!m_pHttpFile->ReadString(line, sizeof line)) break;
        if (strip) StripTags(line);
        long length = static_cast<long>(std::strlen(line));
        if (length + total < static_cast<long>(*capacity) - 1) {
            std::memcpy(out, line, static_cast<size_t>(length));
            out += length;
            total += length;
        }
        // Stops while a full line might no longer fit: with a capacity of 4096 the loop ends once
        // total reaches 3071. The rest stays unread in the request, and a further call goes on
        // from there.
        if (total + 1025 >= static_cast<long>(*capacity)) break;
    }
    *out = '\0';
    return total;
}

// Only the status callback is switched off. Request and connection stay until the next URLRequest,
// URLConnect or the destructor.
BOOL CCorvaneHttpSess::URLClose() { return EnableStatusCallback(FALSE); }

// Works in place, as the write position never passes the read position. Since the flag outlives
// the call, a tag broken over two lines goes whole: "a <b" followed by "r> c" leaves "a " and "
// c".
void CCorvaneHttpSess::StripTags(char* text) {
    if (!text) return;
    char* write = text;
    for (char* read = text; *read; ++read) {
        if (bStripInTag) {
            if (*read == '>') bStripInTag = false;
        } else if (*read == '<') {
            bStripInTag = true;
        } else {
            *write++ = *read;
        }
    }
    *write = '\0';
}

BOOL CCorvaneHttp::URLConnect(const char* url, unsigned short* port) { return m_HttpSess.URLConnect(url, port); }
BOOL CCorvaneHttp::URLRequest(int verb, const char* query) { return m_HttpSess.URLRequest(verb, query); }
BOOL CCorvaneHttp::URLHeaders(const char* headers) { return m_HttpSess.URLHeaders(headers); }
BOOL CCorvaneHttp::URLSend(void* body, DWORD length) { return m_HttpSess.URLSend(body, length); }
long CCorvaneHttp::URLReceive(void* a, DWORD* b, void* buffer, DWORD* capacity, int strip) {
    return m_HttpSess.URLReceive(a, b, buffer, capacity, strip);
}
// Reports success whatever the session's own URLClose returned.
BOOL CCorvaneHttp::URLClose() {
    m_HttpSess.URLClose();
    return TRUE;
}
