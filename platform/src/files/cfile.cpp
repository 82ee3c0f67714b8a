/*
 * Implements CFile and CFileFind over the Win32-style calls CreateFile, ReadFile, FindFirstFile
 * and their relatives. A failing call leaves its code in the thread's last error; throwLastError
 * or exceptionFor turns that code into a CFileException, so nothing may reset it in between. Open
 * is the exception to throwing: it returns FALSE and fills the caller's object. CFile owns one
 * handle, with INVALID_HANDLE_VALUE meaning closed, while CFileFind reads one match ahead so it
 * can tell its caller whether more follow.
 */
#include <algorithm>

#include "platform/files.h"

namespace {
struct CauseText {
    DWORD error;
    CFileException::Cause cause;
    const char* text;  // %s: the file's name
};
// Searched from the top by error code. Several codes may share one cause, and each text must hold
// exactly one %s, which exceptionFor fills.
const CauseText kCauses[] = {
    {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound, "%s was not found."},
    {ERROR_PATH_NOT_FOUND, CFileException::badPath, "%s contains an invalid path."},
    {ERROR_INVALID_DRIVE, CFileException::badPath, "%s contains an invalid path."},
    {ERROR_INVALID_NAME, CFileException::badPath, "%s contains an invalid path."},
    {ERROR_FILENAME_EXCED_RANGE, CFileException::badPath, "%s contains an invalid path."},
    {ERROR_ACCESS_DENIED, CFileException::accessDenied, "Access to %s was denied."},
    {ERROR_FILE_EXISTS, CFileException::accessDenied, "Access to %s was denied."},
    {ERROR_ALREADY_EXISTS, CFileException::accessDenied, "Access to %s was denied."},
    {ERROR_INVALID_HANDLE, CFileException::invalidFile, "An invalid file handle was used for %s."},
    {ERROR_SHARING_VIOLATION, CFileException::sharingViolation, "A sharing violation occurred while accessing %s."},
    {ERROR_DISK_FULL, CFileException::diskFull, "There is not enough space on the disk for %s."},
    {ERROR_NEGATIVE_SEEK, CFileException::badSeek, "An error occurred while setting the file pointer for %s."},
    {ERROR_HANDLE_EOF, CFileException::endOfFile, "An attempt was made to access %s past its end."},
};

// A code without a row in kCauses becomes CFileException::generic with a general text, so new
// codes work before they get a row of their own.
CFileException exceptionFor(DWORD error, const CString& name) {
    auto it =
        std::find_if(std::begin(kCauses), std::end(kCauses), [&](const CauseText& c) { return c.error == error; });
    CFileException::Cause cause = it == std::end(kCauses) ? CFileException::generic : it->cause;
    const char* text = it == std::end(kCauses) ? "An unexpected error occurred while accessing %s." : it->text;
    return CFileException(cause, plat::format(text, name.IsEmpty() ? "an unnamed file" : name.GetString()), name.str());
}

// ReverseFind gives -1 when a separator is absent, so the larger index is the last separator of
// either kind. With neither, Mid(0) returns the whole string.
CString lastPart(const CString& path) {
    int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return path.Mid(slash + 1);
}

// Cuts at the last dot only: "a.tar.gz" gives "a.tar", and ".cfg" gives an empty string.
CString withoutExtension(const CString& name) {
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}
}  // namespace

// m_hFile must already be INVALID_HANDLE_VALUE here, because Open begins with Abort, which closes
// any other value.
CFile::CFile(LPCSTR fileName, UINT openFlags) {
    CFileException e(CFileException::none, "");
    if (!Open(fileName, openFlags, &e)) throw e;
}

CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error) {
    Abort();
    DWORD access = (openFlags & 3) == modeWrite       ? GENERIC_WRITE
                   : (openFlags & 3) == modeReadWrite ? GENERIC_READ | GENERIC_WRITE
                                                      : GENERIC_READ;
    DWORD share;
    switch (openFlags & 0x70) {
        case shareDenyWrite:
            share = FILE_SHARE_READ;
            break;
        case shareDenyRead:
            share = FILE_SHARE_WRITE;
            break;
        case shareDenyNone:
            share = FILE_SHARE_READ | FILE_SHARE_WRITE;
            break;
        default:
            share = 0;
            break;  // compatibility mode is exclusive, as MFC maps it
    }
    // modeNoTruncate counts only together with modeCreate: both give OPEN_ALWAYS, which keeps the
    // contents, while modeCreate alone empties an existing file.
    DWORD creation = !(openFlags & modeCreate)      ? OPEN_EXISTING
                     : (openFlags & modeNoTruncate) ? OPEN_ALWAYS
                                                    : CREATE_ALWAYS;
    // Worked out before CreateFile, so that this call cannot disturb the last error read below.
    CString full = plat::paths::fullWindows(fileName ? fileName : "");
    HANDLE h = CreateFile(fileName, access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (error) *error = exceptionFor(GetLastError(), full.IsEmpty() ? CString(fileName) : full);
        return FALSE;
    }
    // The members change only after success. A failed Open leaves the object closed, since Abort
    // has already dropped the earlier file.
    m_hFile = h;
    m_strFileName = full;
    return TRUE;
}

void CFile::throwLastError(const char*) const { throw exceptionFor(GetLastError(), m_strFileName); }

// Reaching the end of the file is no error: the result is then smaller than count, and 0 once
// nothing is left.
UINT CFile::Read(void* buffer, UINT count) {
    DWORD n = 0;
    if (!ReadFile(m_hFile, buffer, count, &n, nullptr)) throwLastError("read");
    return n;
}

void CFile::Write(const void* buffer, UINT count) {
    DWORD n = 0;
    if (!WriteFile(m_hFile, buffer, count, &n, nullptr)) throwLastError("write");
    // A short write that still reported success has no error code of its own, so one is set for
    // throwLastError to pick up.
    if (n != count) {
        SetLastError(ERROR_DISK_FULL);
        throwLastError("write");
    }
}

// The offset travels as two 32-bit halves and the new position returns the same way, its upper
// half through high.
ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    LONG high = static_cast<LONG>(offset >> 32);
    DWORD low = SetFilePointer(m_hFile, static_cast<LONG>(offset), &high, from);
    // 0xFFFFFFFF is also a valid lower half, as in position 0x1FFFFFFFF, so only the last error
    // tells failure from success.
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) throwLastError("seek");
    return (ULONGLONG(static_cast<DWORD>(high)) << 32) | low;
}

ULONGLONG CFile::GetLength() const {
    DWORD high = 0;
    DWORD low = GetFileSize(m_hFile, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) throwLastError("size");
    return (ULONGLONG(high) << 32) | low;
}

// SetEndOfFile cuts or extends at the file pointer, so the pointer is moved there and then put
// back. With the pointer at 100 and a new length of 40 it ends at 40, not past the end.
void CFile::SetLength(ULONGLONG length) {
    ULONGLONG pos = GetPosition();
    const_cast<CFile*>(this)->Seek(static_cast<LONGLONG>(length), begin);
    if (!SetEndOfFile(m_hFile)) throwLastError("size");
    Seek(static_cast<LONGLONG>(std::min(pos, length)), begin);
}

ULONGLONG CFile::GetPosition() const { return const_cast<CFile*>(this)->Seek(0, current); }

void CFile::Flush() {
    if (m_hFile != INVALID_HANDLE_VALUE && !FlushFileBuffers(m_hFile)) throwLastError("flush");
}

void CFile::Close() {
    if (m_hFile == INVALID_HANDLE_VALUE) return;
    HANDLE h = m_hFile;
    // Cleared before CloseHandle, so that a throw below does not leave the destructor to close the
    // same handle again.
    m_hFile = INVALID_HANDLE_VALUE;
    if (!CloseHandle(h)) throwLastError("close");
}

// Unlike Close, this ignores a failing CloseHandle and never throws, which the destructor relies
// on.
void CFile::Abort() {
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}

CString CFile::GetFileName() const { return lastPart(m_strFileName); }
CString CFile::GetFileTitle() const { return withoutExtension(GetFileName()); }

// The exception names oldName, also when newName caused the failure.
void CFile::Rename(LPCSTR oldName, LPCSTR newName) {
    if (!MoveFile(oldName, newName)) throw exceptionFor(GetLastError(), oldName);
}

void CFile::Remove(LPCSTR fileName) {
    if (!DeleteFile(fileName)) throw exceptionFor(GetLastError(), fileName);
}

CFileFind::CFileFind() = default;
CFileFind::~CFileFind() { Close(); }

void CFileFind::Close() {
    if (m_hFind != INVALID_HANDLE_VALUE) ::FindClose(m_hFind);
    m_hFind = INVALID_HANDLE_VALUE;
    m_hasFound = m_hasNext = false;
}

// Loads the first match into m_next only. The getters stay empty until FindNextFile has been
// called once.
BOOL CFileFind::FindFile(LPCSTR name, DWORD) {
    Close();
    std::string full = plat::paths::fullWindows(name && *name ? name : "*.*");
    size_t slash = full.rfind('\\');
    // Kept for GetFilePath, without its trailing backslash: "C:\dir\*.txt" gives "C:\dir".
    m_strRoot = slash == std::string::npos ? CString() : CString(full.substr(0, slash));
    m_hFind = ::FindFirstFile(name && *name ? name : "*.*", &m_next);
    m_hasNext = m_hFind != INVALID_HANDLE_VALUE;
    return m_hasNext;
}

// Moves the match read ahead into m_found and fetches the one after it. The result says whether
// another follows, not whether this one is valid: with two matches the calls return TRUE, then
// FALSE, and the second match is still to be used after that FALSE.
BOOL CFileFind::FindNextFile() {
    if (!m_hasNext) return FALSE;
    m_found = m_next;
    m_hasFound = true;
    m_hasNext = ::FindNextFile(m_hFind, &m_next);
    return m_hasNext;
}

CString CFileFind::GetFileName() const { return m_hasFound ? CString(m_found.cFileName) : CString(); }

CString CFileFind::GetFilePath() const {
    if (!m_hasFound) return CString();
    return m_strRoot + "\\" + m_found.cFileName;
}

CString CFileFind::GetFileTitle() const { return withoutExtension(GetFileName()); }

ULONGLONG CFileFind::GetLength() const {
    return m_hasFound ? (ULONGLONG(m_found.nFileSizeHigh) << 32) | m_found.nFileSizeLow : 0;
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const {
    if (!m_hasFound) return FALSE;
    // CTime takes whole seconds, so the milliseconds are dropped.
    time = CTime(plat::files::millisFromFileTime(m_found.ftLastWriteTime) / 1000);
    return TRUE;
}

BOOL CFileFind::IsDots() const {
    return m_hasFound && (std::string_view(m_found.cFileName) == "." || std::string_view(m_found.cFileName) == "..");
}

// One shared bit is enough, and a mask of 0 matches nothing.
BOOL CFileFind::MatchesMask(DWORD mask) const { return m_hasFound && (m_found.dwFileAttributes & mask) != 0; }
