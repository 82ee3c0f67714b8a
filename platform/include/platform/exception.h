// The platform's exceptions. They are thrown by value and caught by reference;
// the window dispatcher turns any that reach it into a message box.
#pragma once
#include <exception>
#include <string>

#include "platform/cstring.h"

class CException : public std::exception {
public:
    CException() = default;
    explicit CException(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    // MFC-style: copies the text into a caller's buffer.
    virtual BOOL GetErrorMessage(char* buf, UINT max, UINT* helpContext = nullptr) const;
    CString GetMessageText() const { return CString(message_); }

protected:
    std::string message_;
};

class CMemoryException : public CException {
public:
    CMemoryException() : CException("Out of memory.") {}
};

class CUserException : public CException {
public:
    using CException::CException;
};

class CFileException : public CException {
public:
    enum Cause {
        none = 0,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };
    CFileException(Cause cause, std::string message, std::string fileName = {})
        : CException(std::move(message)), m_cause(cause), m_strFileName(fileName.c_str()) {}
    Cause m_cause = none;
    CString m_strFileName;
};
