// CMap: a hash map with the MFC lookup surface.
#pragma once
#include <unordered_map>

// Wraps a std::unordered_map so that a lookup reports a miss through its result, while SetAt and
// operator[] insert or overwrite; KEY therefore needs a std::hash and an equality operator.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
public:
    explicit CMap(int /*blockSize*/ = 10) {}
    // A miss leaves value as the caller had it, so test the result first.
    bool Lookup(ARG_KEY key, VALUE& value) const {
        auto it = m_.find(key);
        if (it == m_.end()) return false;
        value = it->second;
        return true;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { m_[key] = value; }
    // An absent key is inserted with a value-initialised VALUE, so even a read can raise GetCount.
    VALUE& operator[](ARG_KEY key) { return m_[key]; }
    bool RemoveKey(ARG_KEY key) { return m_.erase(key) > 0; }
    void RemoveAll() { m_.clear(); }
    int GetCount() const { return static_cast<int>(m_.size()); }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_.empty(); }
    void InitHashTable(unsigned size) { m_.reserve(size); }
    // Iteration for code that walks the whole map.
    auto begin() { return m_.begin(); }
    auto end() { return m_.end(); }
    auto begin() const { return m_.begin(); }
    auto end() const { return m_.end(); }

private:
    std::unordered_map<KEY, VALUE> m_;
};
