#include "platform/gfx/headless.h"

#include <atomic>

#include "sys/base/log.h"

namespace pel::gfx::headless {

namespace {

// Refusals also go to standard error, up to this many per process.
constexpr int kErrorsPrinted = 16;
std::atomic<int> g_errorsPrinted{0};

} // namespace

void Log::Push(Record r)
{
    r.sequence = ++m_sequence;
    m_records.push_back(std::move(r));
    while (m_records.size() > m_capacity) m_records.pop_front();
}

void Log::Add(const std::string& call, std::string detail, std::shared_ptr<const DrawCall> draw)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_counts[call];
    Record r;
    r.call = call;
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
    m_errors.push_back(text);
    while (m_errors.size() > m_capacity) m_errors.pop_front();
    Record r;
    r.call = call;
    r.detail = std::move(why);
    r.refused = true;
    Push(std::move(r));
}

void Log::Warn(const std::string& call, std::string what)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_warnings.push_back(call + ": " + what);
    while (m_warnings.size() > m_capacity) m_warnings.pop_front();
    Record r;
    r.call = call;
    r.detail = std::move(what);
    r.warning = true;
    Push(std::move(r));
}

std::vector<Record> Log::Records() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_records.begin(), m_records.end()};
}

std::vector<DrawCall> Log::Draws() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<DrawCall> out;
    for (const Record& r : m_records) {
        if (r.draw) out.push_back(*r.draw);
    }
    return out;
}

std::vector<std::string> Log::Errors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_errors.begin(), m_errors.end()};
}

std::vector<std::string> Log::Warnings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_warnings.begin(), m_warnings.end()};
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
    m_records.clear();
    m_errors.clear();
    m_warnings.clear();
    m_counts.clear();
    m_errorCount = 0;
}

void Log::SetCapacity(std::size_t records)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_capacity = std::max<std::size_t>(1, records);
    while (m_records.size() > m_capacity) m_records.pop_front();
}

} // namespace pel::gfx::headless
