// FTP and HTTP access objects of the framework: a session that connects to
// one host and keeps a status log fed by the platform's notifications, and a
// small access object with six URL operations over it.
#pragma once
#include "platform/inet.h"
#include "platform/sync.h"
#include "platform/winapi.h"

// Percent-encoding in the HTML-form style ("a b&c" <-> "a+b%26c"), shared by
// the FTP and HTTP sessions.
namespace brastow::ftp {
CString encodeForm(const CString& text);
CString decodeForm(const CString& text);
// The text of an internet status code; empty for a code not in the table.
const char* statusText(DWORD status);
}  // namespace brastow::ftp

class CCorvaneFindFile : public CFtpFileFind {
public:
    explicit CCorvaneFindFile(CFtpConnection* connection = nullptr, DWORD_PTR context = 1);
    ~CCorvaneFindFile() override;
    // Copies the raw record of the entry fetched last; always 0.
    BOOL GetFileDescriptor(WIN32_FIND_DATA* out);
    // Low 32 bits of that entry's size; 0 when none was fetched.
    DWORD GetFileSize();
};

namespace brastow::ftp {
// What the FTP and HTTP sessions share: the status text the callbacks add to
// (and show in a window when one is set) and the count of callbacks since
// the status was last cleared.
class StatusSession : public CInternetSession {
public:
    StatusSession();
    ~StatusSession() override;

    void SetStatus(const CString& text);
    CString GetStatus();
    void SetStatusCount(long count);
    long GetStatusCount();
    void SetStatusWindow(HWND window) { m_hStatusWnd = window; }
    void OnStatusCallback(DWORD_PTR context, DWORD status, LPVOID info, DWORD infoLength) override;

    CString EnCodeStr(const CString& text) { return encodeForm(text); }
    CString DeCodeStr(const CString& text) { return decodeForm(text); }

    CString m_cStatus;
    CRITICAL_SECTION m_csStatus{};
    CRITICAL_SECTION m_csStatusCount{};
    long m_lStatusCount = 0;
    HWND m_hStatusWnd = nullptr;
};
}  // namespace brastow::ftp

class CCorvaneFtpSess : public brastow::ftp::StatusSession {
public:
    CCorvaneFtpSess();
    ~CCorvaneFtpSess() override;

    BOOL URLConnect(const char* url, unsigned short* port, CString id, CString pw);
    int URLRequest(int, const char*) { return 0; }
    int URLHeaders(const char*) { return 0; }
    int URLSend(void*, DWORD) { return 0; }
    // Checks its arguments only: -1 when unusable or not connected, else 0.
    long URLReceive(void*, DWORD*, void* buffer, DWORD* capacity, int);
    BOOL URLClose();
    CString GetDir();
    BOOL SetDir(CString dir);

    CFtpConnection* m_pFtpConnection = nullptr;
    CCorvaneFindFile* m_pFileFind = nullptr;
    CString m_cId;
    // Held for the connection's own use; never written to a log or a status.
    CString m_cPw;
    CString m_cUrl;
    unsigned short m_nPort = 65535;
    CString m_strServerName;
    CString m_strObject;
    DWORD m_dwServiceType = 0;
    char m_szMessage[1024] = {};

private:
    void disconnect();
    void setMessage(const std::string& text);
};

class CCorvaneFtp {
public:
    CCorvaneFtp() = default;
    virtual ~CCorvaneFtp() = default;
    virtual BOOL URLConnect(const char* url, unsigned short* port, CString id, CString pw);
    virtual int URLRequest(int verb, const char* query);
    virtual int URLHeaders(const char* headers);
    virtual int URLSend(void* body, DWORD length);
    virtual long URLReceive(void* a, DWORD* b, void* buffer, DWORD* capacity, int strip);
    virtual BOOL URLClose();
    void SetStatusWindow(HWND window) { m_FtpSess.SetStatusWindow(window); }
    CString URLGetStatus() { return m_FtpSess.GetStatus(); }
    CCorvaneFtpSess m_FtpSess;
};

class CCorvaneHttpSess : public brastow::ftp::StatusSession {
public:
    CCorvaneHttpSess();
    ~CCorvaneHttpSess() override;

    // Throws the integer 1 for a URL that is not an http URL.
    BOOL URLConnect(const char* url, unsigned short* port);
    BOOL URLRequest(int verb, const char* query);
    BOOL URLHeaders(const char* headers);
    BOOL URLSend(void* body, DWORD length);
    long URLReceive(void*, DWORD*, void* buffer, DWORD* capacity, int strip);
    BOOL URLClose();
    // Removes markup tags in place; a tag may span calls (one flag per process).
    void StripTags(char* text);

    CHttpConnection* m_pHttpConnection = nullptr;
    CHttpFile* m_pHttpFile = nullptr;
    CString m_cHeaders;
    CString m_cUrl;
    unsigned short m_nPort = 65535;
    CString m_strServerName;
    CString m_strObject;
    DWORD m_dwServiceType = 0;
    char m_szMessage[1024] = {};

private:
    void closeRequest();
};

class CCorvaneHttp {
public:
    CCorvaneHttp() = default;
    virtual ~CCorvaneHttp() = default;
    virtual BOOL URLConnect(const char* url, unsigned short* port);
    virtual BOOL URLRequest(int verb, const char* query);
    virtual BOOL URLHeaders(const char* headers);
    virtual BOOL URLSend(void* body, DWORD length);
    virtual long URLReceive(void* a, DWORD* b, void* buffer, DWORD* capacity, int strip);
    virtual BOOL URLClose();
    CCorvaneHttpSess m_HttpSess;
};
