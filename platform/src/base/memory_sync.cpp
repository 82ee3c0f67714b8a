/*
 * Maps task memory onto the C heap and critical sections onto heap-allocated recursive mutexes, so
 * a thread may enter again but must leave as often.
 */
#include <cstdlib>

#include "platform/memory.h"
#include "platform/sync.h"

void* CoTaskMemAlloc(std::size_t size) { return std::malloc(size ? size : 1); }
// Size 0 becomes 1, because realloc with 0 may free the block.
void* CoTaskMemRealloc(void* p, std::size_t size) { return std::realloc(p, size ? size : 1); }
void CoTaskMemFree(void* p) { std::free(p); }

void InitializeCriticalSection(CRITICAL_SECTION* cs) {
    if (cs && !cs->mutex) cs->mutex = new std::recursive_mutex;
}
void DeleteCriticalSection(CRITICAL_SECTION* cs) {
    if (!cs) return;
    delete cs->mutex;
    cs->mutex = nullptr;
}
void EnterCriticalSection(CRITICAL_SECTION* cs) {
    if (cs && cs->mutex) cs->mutex->lock();
}
void LeaveCriticalSection(CRITICAL_SECTION* cs) {
    if (cs && cs->mutex) cs->mutex->unlock();
}
