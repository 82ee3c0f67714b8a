// keyValuePairList: a small lookup table of one kind of key and value, fixed
// when the list is built. Safe to use from several threads.
#pragma once
#include <mutex>
#include <unordered_map>
#include <variant>

#include "platform/handles.h"
#include "platform/types.h"

class keyValuePairList {
public:
    // Kinds, and what a get answers when it has no value.
    enum : LONG { LongDouble = 1, HwndHwnd = 2, LongLong = 3, PtrPtr = 4 };
    static constexpr double NoDouble = -11223344.55667788;

    keyValuePairList();                    // kind 0: no map, every operation answers its no-value
    explicit keyValuePairList(LONG kind);  // any kind but 1 to 4 also gives no map
    ~keyValuePairList();
    keyValuePairList(const keyValuePairList&) = delete;
    keyValuePairList& operator=(const keyValuePairList&) = delete;

    LONG Kind() const { return m_kind; }
    void Reset();  // empties the map

    // A set stores (replacing the value of a present key) and answers the
    // value as read back; a list of another kind stores nothing and answers
    // the no-value. A get answers the stored value or the no-value.
    double SetItLongDouble(LONG key, double value);
    double GetItLongDouble(LONG key);
    HWND SetItHwndHwnd(HWND key, HWND value);
    HWND GetItHwndHwnd(HWND key);
    LONG SetItLongLong(LONG key, LONG value);
    LONG GetItLongLong(LONG key);
    void* SetItPtrPtr(void* key, void* value);
    void* GetItPtrPtr(void* key);
    void RemoveItPtrPtr(void* key);

private:
    template <class K, class V>
    V set(K key, V value, V none);
    template <class K, class V>
    V get(K key, V none);

    LONG m_kind;
    std::variant<std::monostate, std::unordered_map<LONG, double>, std::unordered_map<HWND, HWND>,
                 std::unordered_map<LONG, LONG>, std::unordered_map<void*, void*>>
        m_map;
    std::mutex m_lock;  // every operation, so a read never meets a write half done
};
