// Recursive process-wide locks with critical-section semantics.
#pragma once
#include <mutex>

struct CRITICAL_SECTION {
    // Held by pointer, so a copy of the struct refers to the same mutex and is not a second lock.
    std::recursive_mutex* mutex = nullptr;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);

// Scoped holder for a critical section.
class CSingleLock {
public:
    explicit CSingleLock(CRITICAL_SECTION* cs) : cs_(cs) { EnterCriticalSection(cs_); }
    ~CSingleLock() { EnterCriticalSectionRelease(); }
    // A copy would leave the section a second time for a single enter, so copying is deleted.
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

private:
    void EnterCriticalSectionRelease() {
        if (cs_) LeaveCriticalSection(cs_);
        cs_ = nullptr;
    }
    // Not owned: the section must outlive the holder, whose destructor still uses it.
    CRITICAL_SECTION* cs_;
};
