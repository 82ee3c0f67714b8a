/*
 * Implements a locked map whose key and value types are fixed at construction by the kind. The
 * typed SetIt and GetIt methods all go through the set and get templates, which ask the variant
 * for the map of their own pair type. If the list was built for another kind there is no such map,
 * and the answer is the same "none" value as for a missing key. The lock covers one call at a
 * time, so a get followed by a set is not a single step.
 */
#include "brastow/keyvaluepairlist.h"

template <class K, class V>
using Map = std::unordered_map<K, V>;

keyValuePairList::keyValuePairList() : keyValuePairList(0) {}

keyValuePairList::keyValuePairList(LONG kind) : m_kind(kind) {
    switch (kind) {
        case LongDouble:
            m_map.emplace<Map<LONG, double>>();
            break;
        case HwndHwnd:
            m_map.emplace<Map<HWND, HWND>>();
            break;
        case LongLong:
            m_map.emplace<Map<LONG, LONG>>();
            break;
        case PtrPtr:
            m_map.emplace<Map<void*, void*>>();
            break;
        default:
            break;
    }
}

keyValuePairList::~keyValuePairList() = default;

// Empties the map but keeps its kind, so the list can be filled again.
void keyValuePairList::Reset() {
    std::lock_guard<std::mutex> lock(m_lock);
    std::visit(
        [](auto& map) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(map)>, std::monostate>) map.clear();
        },
        m_map);
}

template <class K, class V>
V keyValuePairList::set(K key, V value, V none) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto* map = std::get_if<Map<K, V>>(&m_map);
    if (!map) return none;
    // Adds the key when it is new and otherwise replaces its value.
    V& stored = (*map)[key];
    stored = value;
    return stored == value ? value : none;  // a NaN does not read back equal
}

template <class K, class V>
V keyValuePairList::get(K key, V none) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto* map = std::get_if<Map<K, V>>(&m_map);
    if (!map) return none;
    auto it = map->find(key);
    // A stored value equal to none, such as 0 or null, looks the same as a missing key.
    return it == map->end() ? none : it->second;
}

double keyValuePairList::SetItLongDouble(LONG key, double value) { return set(key, value, NoDouble); }
double keyValuePairList::GetItLongDouble(LONG key) { return get(key, NoDouble); }
HWND keyValuePairList::SetItHwndHwnd(HWND key, HWND value) { return set(key, value, HWND{}); }
HWND keyValuePairList::GetItHwndHwnd(HWND key) { return get(key, HWND{}); }
LONG keyValuePairList::SetItLongLong(LONG key, LONG value) { return set(key, value, LONG{0}); }
LONG keyValuePairList::GetItLongLong(LONG key) { return get(key, LONG{0}); }
void* keyValuePairList::SetItPtrPtr(void* key, void* value) { return set(key, value, static_cast<void*>(nullptr)); }
void* keyValuePairList::GetItPtrPtr(void* key) { return get(key, static_cast<void*>(nullptr)); }

// Drops the entry only; what the pointers refer to is not freed. A missing key changes nothing.
void keyValuePairList::RemoveItPtrPtr(void* key) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (auto* map = std::get_if<Map<void*, void*>>(&m_map)) map->erase(key);
}
