// Internet sessions in the MFC shape (sessions, FTP and HTTP connections,
// files on them, the FTP finder, URL parsing), carried by libcurl.
//
// An FTP connection keeps one control connection to its host for its whole
// life; commands, listings and files go over it one at a time, and a file
// moves one chunk per Read or Write. Logins ask for TLS where the server
// offers it and fall back to plain FTP only where it does not. Failures are
// thrown as CInternetException (by value) whose text is the server's reply
// when there is one.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/types.h"

using INTERNET_PORT = WORD;
constexpr INTERNET_PORT INTERNET_INVALID_PORT_NUMBER = 0;
constexpr INTERNET_PORT INTERNET_DEFAULT_FTP_PORT = 21;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

// Service types of AfxParseURL.
constexpr DWORD AFX_INET_SERVICE_FTP = 1;
constexpr DWORD AFX_INET_SERVICE_HTTP = 3;
constexpr DWORD AFX_INET_SERVICE_UNK = 0x1000;
constexpr DWORD AFX_INET_SERVICE_FILE = 0x1001;
constexpr DWORD AFX_INET_SERVICE_HTTPS = 0x100B;

// Status notifications.
constexpr DWORD INTERNET_STATUS_RESOLVING_NAME = 10;
constexpr DWORD INTERNET_STATUS_NAME_RESOLVED = 11;
constexpr DWORD INTERNET_STATUS_CONNECTING_TO_SERVER = 20;
constexpr DWORD INTERNET_STATUS_CONNECTED_TO_SERVER = 21;
constexpr DWORD INTERNET_STATUS_SENDING_REQUEST = 30;
constexpr DWORD INTERNET_STATUS_REQUEST_SENT = 31;
constexpr DWORD INTERNET_STATUS_RECEIVING_RESPONSE = 40;
constexpr DWORD INTERNET_STATUS_RESPONSE_RECEIVED = 41;
constexpr DWORD INTERNET_STATUS_CLOSING_CONNECTION = 50;
constexpr DWORD INTERNET_STATUS_CONNECTION_CLOSED = 51;
constexpr DWORD INTERNET_STATUS_HANDLE_CREATED = 60;
constexpr DWORD INTERNET_STATUS_HANDLE_CLOSING = 70;
constexpr DWORD INTERNET_STATUS_REQUEST_COMPLETE = 100;

// Flags. Cache flags are accepted and mean nothing: there is no cache.
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000u;
constexpr DWORD INTERNET_FLAG_RAW_DATA = 0x40000000u;
constexpr DWORD INTERNET_FLAG_EXISTING_CONNECT = 0x20000000u;
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000u;
constexpr DWORD INTERNET_FLAG_NO_AUTO_REDIRECT = 0x00200000u;
constexpr DWORD FTP_TRANSFER_TYPE_ASCII = 1;
constexpr DWORD FTP_TRANSFER_TYPE_BINARY = 2;
constexpr DWORD HTTP_ADDREQ_FLAG_ADD_IF_NEW = 0x10000000u;
constexpr DWORD HTTP_ADDREQ_FLAG_REPLACE = 0x80000000u;
constexpr DWORD HSR_INITIATE = 8;

// Error codes of CInternetException and GetLastError.
constexpr DWORD ERROR_INTERNET_EXTENDED_ERROR = 12003;
constexpr DWORD ERROR_INTERNET_INCORRECT_PASSWORD = 12014;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INVALID_OPERATION = 12016;
constexpr DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;
constexpr DWORD ERROR_FTP_TRANSFER_IN_PROGRESS = 12110;

class CInternetException : public CException {
public:
    CInternetException(DWORD error, std::string message, DWORD_PTR context = 1)
        : CException(std::move(message)), m_dwError(error), m_dwContext(context) {}
    DWORD m_dwError;
    DWORD_PTR m_dwContext;
};

BOOL AfxParseURL(LPCSTR url, DWORD& serviceType, CString& server, CString& object, INTERNET_PORT& port);

class CInternetSession;
class CInternetFile;
class CHttpFile;

namespace plat::inet {
struct FtpLink;
struct HttpRequest;
// Certificate authorities trusted for TLS besides the system's (a PEM file;
// empty: the system's alone). Tests trust their own throw-away authority.
void setExtraCaFile(const std::string& pemPath);
// Seconds a connect or a stalled transfer may take before it fails.
void setTimeoutSeconds(long seconds);
// Called about ten times a second on this thread while an FTP host is
// awaited (a command, a listing, a file's chunk), so a window can keep
// answering; false gives the wait up, which then fails as cancelled
// (ERROR_INTERNET_OPERATION_CANCELLED). Returns the hook it replaces.
using WaitHook = std::function<bool()>;
WaitHook setWaitHook(WaitHook hook);

// One line of a host's listing: an entry, no entry (a blank or "total"
// line, or the folder itself), or refused: a line that does not read, or
// whose name is not one whole name of the folder (it holds "/" or a NUL, or
// does not fit). The finder skips and logs refused lines.
enum class ListLine { Entry, None, Refused };
// A LIST line in either form hosts send: Unix ("drwxr-xr-x 2 o g 4096 Jan 01
// 12:00 name") or Windows ("12-16-26  04:32PM  <DIR>  name", "12-16-2026
// 16:32  1,024 name"), told apart by its first character.
ListLine parseListLine(const std::string& line, WIN32_FIND_DATA& out);
// One MLSD line ("type=file;size=13;modify=20260107090000; name").
ListLine parseMlsdLine(const std::string& line, WIN32_FIND_DATA& out);

// A host's reply in what it sent ("226 Transfer complete.\r\n", an HTTP
// status line): the line without its line end when it starts with a digit,
// else empty.
std::string replyLine(const std::string& received);
// Whether a reply refuses or fails (4xx, 5xx).
bool isRefusal(const std::string& reply);
}  // namespace plat::inet

class CInternetConnection {
public:
    virtual ~CInternetConnection() = default;
    CInternetConnection(const CInternetConnection&) = delete;
    CInternetConnection& operator=(const CInternetConnection&) = delete;
    virtual void Close() {}
    CInternetSession* GetSession() const { return m_pSession; }
    CString GetServerName() const { return m_strServerName; }
    INTERNET_PORT port() const { return m_nPort; }

protected:
    CInternetConnection(CInternetSession* session, LPCSTR server, INTERNET_PORT port)
        : m_pSession(session), m_strServerName(server ? server : ""), m_nPort(port) {}
    CInternetSession* m_pSession;
    CString m_strServerName;
    INTERNET_PORT m_nPort;
};

class CFtpConnection : public CInternetConnection {
public:
    // Connects and logs in; throws CInternetException when refused.
    CFtpConnection(CInternetSession* session, LPCSTR server, LPCSTR user, LPCSTR password, DWORD_PTR context,
                   INTERNET_PORT port, BOOL passive);
    ~CFtpConnection() override;
    void Close() override;

    // FALSE on a refusal; GetLastResponse then holds the server's reply.
    BOOL SetCurrentDirectory(LPCSTR directory);
    BOOL GetCurrentDirectory(CString& directory) const;
    BOOL CreateDirectory(LPCSTR directory);
    BOOL RemoveDirectory(LPCSTR directory);
    BOOL Remove(LPCSTR file);
    BOOL Rename(LPCSTR oldName, LPCSTR newName);
    // A host file for reading (GENERIC_READ) or writing (GENERIC_WRITE,
    // created or emptied). Throws CInternetException when it cannot be opened.
    CInternetFile* OpenFile(LPCSTR file, DWORD access = GENERIC_READ, DWORD flags = FTP_TRANSFER_TYPE_BINARY,
                            DWORD_PTR context = 1);
    // The last reply of the server, without its line end.
    CString GetLastResponse() const;

    // Internal to the platform: the link the finder and files use.
    plat::inet::FtpLink& link() { return *m_link; }
    // An absolute host path for a path relative to the current folder.
    std::string absolute(LPCSTR path) const;

private:
    std::unique_ptr<plat::inet::FtpLink> m_link;
    std::string m_cwd;
};

class CInternetFile {
public:
    virtual ~CInternetFile();
    CInternetFile(const CInternetFile&) = delete;
    CInternetFile& operator=(const CInternetFile&) = delete;
    // Bytes read, 0 at the end; throws CInternetException on a failure.
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    void WriteString(LPCSTR text);
    // A line with its "\n" (at most max - 1 characters), null at the end.
    LPSTR ReadString(LPSTR buffer, UINT max);
    // A line without its line end; FALSE at the end.
    BOOL ReadString(CString& line);
    BOOL SetReadBufferSize(UINT size);
    BOOL SetWriteBufferSize(UINT) { return TRUE; }
    // Ends the transfer; a write that the host refused throws here.
    virtual void Close();
    CString GetFileName() const { return m_strFileName; }

protected:
    CInternetFile() = default;
    virtual UINT readRaw(void* buffer, UINT count) = 0;
    virtual void writeRaw(const void*, UINT);
    virtual void closeRaw() {}
    CString m_strFileName;
    bool m_closed = false;

private:
    std::string m_lineBuffer;
    bool m_atEnd = false;
};

class CHttpConnection : public CInternetConnection {
public:
    enum {
        HTTP_VERB_POST = 0,
        HTTP_VERB_GET = 1,
        HTTP_VERB_HEAD = 2,
        HTTP_VERB_PUT = 3,
        HTTP_VERB_LINK = 4,
        HTTP_VERB_DELETE = 5,
        HTTP_VERB_UNLINK = 6
    };
    CHttpConnection(CInternetSession* session, LPCSTR server, INTERNET_PORT port, LPCSTR user, LPCSTR password,
                    bool secure = false);
    ~CHttpConnection() override;
    CHttpFile* OpenRequest(int verb, LPCSTR object, LPCSTR referer = nullptr, DWORD_PTR context = 1,
                           LPCSTR* acceptTypes = nullptr, LPCSTR version = nullptr,
                           DWORD flags = INTERNET_FLAG_EXISTING_CONNECT);

private:
    friend class CHttpFile;
    std::string m_user, m_password;
    [[maybe_unused]] bool m_secure;
};

class CHttpFile : public CInternetFile {
public:
    ~CHttpFile() override;
    BOOL AddRequestHeaders(LPCSTR headers, DWORD flags = HTTP_ADDREQ_FLAG_ADD_IF_NEW, int length = -1);
    // Sends the request and takes the whole response; throws on a refusal.
    BOOL SendRequest(LPCSTR headers = nullptr, DWORD headersLength = 0, LPVOID optional = nullptr,
                     DWORD optionalLength = 0);
    // Starts a request whose body follows through Write/WriteString.
    BOOL SendRequestEx(DWORD totalLength, DWORD flags = HSR_INITIATE, DWORD_PTR context = 1);
    BOOL EndRequest(DWORD flags = 0, void* buffersOut = nullptr, DWORD_PTR context = 1);
    BOOL QueryInfoStatusCode(DWORD& status) const;
    CString GetVerb() const;
    CString GetObject() const;

private:
    friend class CHttpConnection;
    CHttpFile(CHttpConnection* connection, int verb, std::string object, std::string version, DWORD flags);
    UINT readRaw(void* buffer, UINT count) override;
    void writeRaw(const void* buffer, UINT count) override;
    std::unique_ptr<plat::inet::HttpRequest> m_request;
};

class CInternetSession {
public:
    explicit CInternetSession(LPCSTR agent = nullptr, DWORD_PTR context = 1, DWORD accessType = 0,
                              LPCSTR proxy = nullptr, LPCSTR proxyBypass = nullptr, DWORD flags = 0);
    virtual ~CInternetSession();
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    // Throw CInternetException when the host cannot be reached or refuses.
    CFtpConnection* GetFtpConnection(LPCSTR server, LPCSTR user = nullptr, LPCSTR password = nullptr,
                                     INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER, BOOL passive = FALSE);
    CHttpConnection* GetHttpConnection(LPCSTR server, INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER,
                                       LPCSTR user = nullptr, LPCSTR password = nullptr);
    BOOL EnableStatusCallback(BOOL enable = TRUE);
    virtual void OnStatusCallback(DWORD_PTR context, DWORD status, LPVOID info, DWORD infoLength);
    virtual void Close() {}
    CString GetAgent() const { return m_agent; }

    // Internal to the platform: a notification, when they are on.
    void notifyStatus(DWORD status);

private:
    CString m_agent;
    DWORD_PTR m_context;
    bool m_callbacks = false;
};

class CFtpFileFind {
public:
    explicit CFtpFileFind(CFtpConnection* connection, DWORD_PTR context = 1);
    virtual ~CFtpFileFind();
    CFtpFileFind(const CFtpFileFind&) = delete;
    CFtpFileFind& operator=(const CFtpFileFind&) = delete;

    // Reads the whole listing (MLSD where the host offers it, else LIST in
    // Unix or Windows form). A name with "*" or "?" in its last part
    // matches in its folder; a name ending in "/" (or none) lists that
    // folder (or the current one); any other name finds that entry itself
    // in its folder. TRUE when something matches; call FindNextFile before
    // reading the first entry.
    virtual BOOL FindFile(LPCSTR name = nullptr, DWORD flags = INTERNET_FLAG_RELOAD);
    // TRUE while more entries follow the one it makes current.
    virtual BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetRoot() const { return CString(m_root); }
    ULONGLONG GetLength() const;
    BOOL IsDirectory() const;
    BOOL IsDots() const;
    BOOL MatchesMask(DWORD mask) const;

protected:
    // The record fetched last from the listing: the first match after
    // FindFile, then the look-ahead each FindNextFile fetched.
    const WIN32_FIND_DATA* lastFetched() const;

private:
    CFtpConnection* m_pConnection;
    std::vector<WIN32_FIND_DATA> m_entries;
    size_t m_next = 0;  // index of the look-ahead entry
    bool m_hasCurrent = false;
    WIN32_FIND_DATA m_current{};
    std::string m_root;
};
