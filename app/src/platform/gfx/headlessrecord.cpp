// The headless back end's log: records, draws, refusals and warnings in bounded rings.
#include "platform/gfx/headless.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <type_traits>

#include "sys/base/log.h"

namespace pel::gfx::headless {

namespace {

// Refusals also go to standard error, up to this many per process.
constexpr int kErrorsPrinted = 16;
std::atomic<int> g_errorsPrinted{0};

// Assigning into a string keeps the target's block even when what arrives
// is short enough to stay inside the object, so a slot assigned over time
// would hold a block for every long text it ever saw. Rebuilt in place, the
// slot holds the blocks of its newest entry only.
template <class T>
void Replace(T& slot, T&& value) noexcept
{
    static_assert(std::is_nothrow_move_constructible_v<T>);
    std::destroy_at(&slot);
    std::construct_at(&slot, std::move(value));
}

} // namespace

template <class T>
void Log::Ring<T>::Push(T value, std::size_t capacity)
{
    if (m_size == capacity && capacity == m_slots.size()) {
        Replace(m_slots[m_head], std::move(value));
        m_head = (m_head + 1) % m_slots.size();
        return;
    }
    Trim(capacity > 0 ? capacity - 1 : 0);
    // Made contiguous from slot 0 before it grows.
    if (m_head != 0) {
        std::vector<T> ordered = Ordered();
        m_slots = std::move(ordered);
        m_head = 0;
    }
    m_slots.resize(m_size);
    m_slots.push_back(std::move(value));
    ++m_size;
}

template <class T>
void Log::Ring<T>::Trim(std::size_t capacity)
{
    while (m_size > capacity) {
        Replace(m_slots[m_head], T{});
        m_head = (m_head + 1) % m_slots.size();
        --m_size;
    }
}

template <class T>
void Log::Ring<T>::Clear()
{
    m_slots.clear();
    m_head = 0;
    m_size = 0;
}

template <class T>
std::vector<T> Log::Ring<T>::Ordered() const
{
    std::vector<T> out;
    out.reserve(m_size);
    ForEach([&out](const T& v) { out.push_back(v); });
    return out;
}

void Log::Push(Record r)
{
    r.sequence = ++m_sequence;
    m_records.Push(std::move(r), m_capacity);
}

void Log::Add(std::string_view call, std::string detail, std::shared_ptr<const DrawCall> draw)
{
    // The name arrives as the caller's literal: made a string once, in the
    // record, as every context call passes through here.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (auto it = m_counts.find(call); it != m_counts.end()) ++it->second;
    else m_counts.emplace(std::string(call), 1);
    Record r;
    r.call.assign(call);
    r.detail = std::move(detail);
    r.draw = std::move(draw);
    Push(std::move(r));
}

void Log::Refuse(const std::string& call, std::string why)
{
    std::string text = call + ": " + why;
    if (g_errorsPrinted.fetch_add(1) < kErrorsPrinted) {
        pel::log::Line("gfx", "%s", text.c_str());
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_errorCount;
    m_errors.Push(text, m_capacity);
    Record r;
    r.call = call;
    r.detail = std::move(why);
    r.refused = true;
    Push(std::move(r));
}

void Log::Warn(const std::string& call, std::string what)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_warnings.Push(call + ": " + what, m_capacity);
    Record r;
    r.call = call;
    r.detail = std::move(what);
    r.warning = true;
    Push(std::move(r));
}

std::vector<Record> Log::Records() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records.Ordered();
}

std::vector<DrawCall> Log::Draws() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<DrawCall> out;
    m_records.ForEach([&out](const Record& r) {
        if (r.draw) out.push_back(*r.draw);
    });
    return out;
}

std::vector<std::string> Log::Errors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_errors.Ordered();
}

std::vector<std::string> Log::Warnings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_warnings.Ordered();
}

uint64_t Log::Count(const std::string& call) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_counts.find(call);
    return it == m_counts.end() ? 0 : it->second;
}

uint64_t Log::ErrorCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_errorCount;
}

void Log::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.Clear();
    m_errors.Clear();
    m_warnings.Clear();
    m_counts.clear();
    m_errorCount = 0;
}

void Log::SetCapacity(std::size_t records)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_capacity = std::max<std::size_t>(1, records);
    m_records.Trim(m_capacity);
    m_errors.Trim(m_capacity);
    m_warnings.Trim(m_capacity);
}

} // namespace pel::gfx::headless
