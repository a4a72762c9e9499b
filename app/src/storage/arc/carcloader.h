#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "storage/arc/carc.h"
#include "sys/thread/cthreadbase.h"

namespace pel {

// An archive loaded on a thread of its own ("CArcLoader::"). Queued when
// constructed; CArcMng::Update starts it (at most eight run at once) and
// marks it finished at the first update after its thread is done.
class CArcLoader : public CArc, public CThreadBase {
public:
    // `dest`, when given, is memory of `destCapacity` bytes to decode into;
    // a block that does not fit leaves the archive empty. The creation flag
    // is kept and not consulted.
    CArcLoader(const std::string& path, uint8_t ignored, void* dest, std::size_t destCapacity, uint8_t createFlag);
    CArcLoader(const std::string& path, uint8_t ignored = 0, uint8_t createFlag = 1)
        : CArcLoader(path, ignored, nullptr, 0, createFlag)
    {
    }
    ~CArcLoader() override;

    bool IsLoader() const override { return true; }

    const std::string& GetPath() const { return m_path; }
    bool IsStarted() const { return m_started.load(); }
    bool IsDone() const { return m_done.load(); }
    bool IsFinished() const { return m_finished.load(); }
    uint8_t GetCreateFlag() const { return m_createFlag; }

private:
    friend class CArcMng;
    static void ThreadMain(int value, void* data);
    void Load();

    std::string m_path;
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_done{false};
    uint8_t* m_dest = nullptr;
    std::size_t m_destCapacity = 0;
    uint8_t m_createFlag = 0;
};

} // namespace pel
