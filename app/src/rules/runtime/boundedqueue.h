#pragma once

#include <cstddef>
#include <vector>

// The one line written on a queue's first drop.
void ReportBoundedQueueDrop(const char* name, size_t capacity);

// An append-only queue with a fixed bound. Appending keeps order and
// content; once the bound is reached further items are dropped, and the
// first drop writes one line to the error output naming the queue.
template <class T>
class BoundedQueue {
public:
    BoundedQueue(size_t capacity, const char* name) : m_capacity(capacity), m_name(name) {}

    // False when the item was dropped.
    bool Push(const T& item)
    {
        if (m_items.size() >= m_capacity) {
            if (m_dropped++ == 0) {
                ReportBoundedQueueDrop(m_name, m_capacity);
            }
            return false;
        }
        m_items.push_back(item);
        return true;
    }

    void Clear() { m_items.clear(); }

    size_t Size() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }
    size_t Capacity() const { return m_capacity; }
    size_t DroppedCount() const { return m_dropped; }
    const T* Data() const { return m_items.data(); }
    const T& operator[](size_t i) const { return m_items[i]; }
    typename std::vector<T>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
    size_t m_capacity;
    size_t m_dropped = 0;
    const char* m_name;
};
