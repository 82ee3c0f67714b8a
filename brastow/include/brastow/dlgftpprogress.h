// CDlgFtpProgress: the one place where file content moves between the local
// disk and an FTP host. It copies one file in chunks over an open connection
// and leaves whether the source was read to its end (m_bCompleted) and the
// texts of what went wrong (m_cError). Interactive: a modal dialog the user
// starts with "Transfer". Quiet: a modeless window the caller drives file
// after file, never showing a message box. Internal to the framework.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/app.h"
#include "platform/inet.h"
#include "platform/mfc.h"

class CDlgFtpProgress : public CDialog {
public:
    CDlgFtpProgress(CWinApp* app, CWnd* parent, CFtpConnection* connection, CString from, CString to, DWORD type,
                    DWORD size, BOOL get, BOOL quiet);
    ~CDlgFtpProgress() override;

    void TransferInit(CFtpConnection* connection, CString from, CString to, DWORD type, DWORD size, BOOL get,
                      BOOL quiet);
    // Prepares the next copy on the open window: caption, chunk, buffer, bar.
    void TransferSetup();
    // The quiet copies: pending messages of the window first, then the copy. Always 0.
    long RunGet();
    long RunPut();
    void OnGet();
    void OnPut();
    void OnTransfer();
    void OnCancelTransfer();
    void OnNothing() {}
    void FreeBuffer();
    // Handles every message pending for the window or one of its controls.
    void PumpMessages(UINT flags);
    // Whether a click on `window` is pending (looked at, left in the queue
    // unless `remove` says otherwise). A pointer passing over it is no click.
    BOOL CancelRequested(HWND window, UINT remove);
    CInternetFile* OpenFtpFile();

    // Chunk size and number of bar steps for a source of `size` bytes.
    static DWORD chunkFor(DWORD size) { return size < 65535u ? size + 10u : 65535u; }
    static DWORD stepsFor(DWORD size) { return size == 0 ? 1u : (size / 65535u) + (size % 65535u ? 1u : 0u); }

    CWinApp* m_pApp = nullptr;
    CWnd* m_pParent = nullptr;
    CString m_cFrom;
    CString m_cTo;
    CFtpConnection* m_pFtpConnection = nullptr;
    BOOL m_bGet = FALSE;
    DWORD m_dwType = 0;
    DWORD m_dwSize = 0;
    DWORD m_nChunk = 0;
    BYTE* m_pBuffer = nullptr;
    CString m_cError;
    BOOL m_bCompleted = FALSE;
    BOOL m_bQuiet = FALSE;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()

    // Where a copy to `target` is written until it is whole ("<target>.part").
    static CString partOf(const CString& target);

private:
    void copy(bool get);
    void copyFile(bool get);
    void copyGet(HWND cancel);
    void copyPut(HWND cancel);
    void chunks(HWND cancel, const std::function<UINT()>& read, const std::function<void(UINT)>& write);
    void closeHost(CInternetFile* host);
    // Whether the user asked the copy to stop; handles what is pending.
    bool stopAsked(HWND cancel);
    // Each beat while the host is awaited: whether the wait goes on.
    bool waitGoesOn(HWND cancel, bool outerGoesOn);
    // From here a copy that is not whole is being cleared away.
    void clearAway();
    // Clearing away a broken or stopped copy (closing the host file,
    // removing its part) waits this long at most, by the platform's clock.
    static constexpr int64_t kClearMillis = 5000;
    BOOL m_bClearing = FALSE;
    int64_t m_clearingSince = 0;
    BOOL m_bCancelBeforeClearing = FALSE;
    BOOL m_bCopying = FALSE;
    BOOL m_bCancel = FALSE;
    BOOL m_bEndAfterCopy = FALSE;
    void report(const char* caption, const CString& text);
    void cannotOpen(const CString& path);
    void notRenamed(const CString& part);
    bool haveBuffer();
    void finish();
};
