// An archive loaded on a thread of its own, queued with the archive manager.
#include "storage/arc/carcloader.h"

#include "storage/arc/arctable.h"
#include "storage/arc/carcmng.h"
#include "storage/lzs/lzs.h"
#include "storage/resource/resbuffer.h"
#include "storage/resource/resourcepath.h"

namespace pel {

CArcLoader::CArcLoader(const std::string& path, uint8_t /*ignored*/, void* dest, std::size_t destCapacity,
                       uint8_t createFlag)
    : m_path(path), m_dest(static_cast<uint8_t*>(dest)), m_destCapacity(destCapacity), m_createFlag(createFlag)
{
    // AddArc fixes the loader's place in the search order now, not when its thread ends. AddLoader
    // comes last, since from then on an Update may start the thread.
    if (CArcMng* mng = CArcMng::GetInstance()) {
        mng->AddArc(this);
        mng->AddLoader(this);
    }
}

CArcLoader::~CArcLoader()
{
    // Taken off the queue first, so no Update can start a loader that is being destroyed.
    if (CArcMng* mng = CArcMng::GetInstance()) {
        mng->RemoveLoader(this);
    }
    // Waits, holding no lock, for a thread that still runs.
    ReleaseThread();
    // Locked only after the wait: Load takes this same lock, so holding it while waiting would
    // keep the thread from ending.
    ScopedSyncLock<CWinThreadSync> lock(GetResourceLock());
    // Unregistered before the memory goes, so no lookup can reach it.
    if (CArcMng* mng = CArcMng::GetInstance()) {
        mng->RemoveArc(this);
    }
    ReleaseObjects();
    // Memory passed in as m_dest stays the caller's; only a buffer allocated by Load is freed
    // here.
    if (m_dest == nullptr) {
        FreeResourceBuffer(m_table);
    }
    m_table = nullptr;
    m_tableSize = 0;
}

void CArcLoader::ThreadMain(int /*value*/, void* data)
{
    static_cast<CArcLoader*>(data)->Load();
}

void CArcLoader::Load()
{
    uint32_t size = 0;
    uint8_t* bytes = ReadResourceFile(m_path, &size, true);
    const uint32_t raw = GetLzsRawSize(bytes, size);
    const char* problem = nullptr;
    uint8_t* block = nullptr;
    if (bytes == nullptr) {
        problem = kArcCannotBeRead;
    } else if (raw == 0) {
        problem = "bad compressed block";
    } else if (m_dest != nullptr) {
        // Checked before decoding writes anything: with a capacity of 4096, a raw size of 4096
        // fits and 4097 is refused.
        if (raw <= m_destCapacity) {
            block = m_dest;
        } else {
            problem = "does not fit its destination";
        }
    } else {
        block = AllocResourceBuffer(raw);
        if (block == nullptr) {
            problem = "out of memory";
        }
    }
    {
        // CreateObjects takes this lock again on the same thread, so it has to be re-entrant.
        ScopedSyncLock<CWinThreadSync> lock(GetResourceLock());
        if (block != nullptr) {
            if (LzsDecode(bytes, size, block) != static_cast<int32_t>(raw)) {
                problem = "bad compressed block";
            } else {
                // Stays false even for a buffer allocated here, because this class's destructor
                // decides by m_dest and the base must not free it as well.
                m_ownsBlock = false;
                m_table = block;
                m_tableSize = raw;
                if (!CreateObjects(block, raw, true)) {
                    problem = "bad entry table";
                    m_table = nullptr;
                    m_tableSize = 0;
                }
            }
            if (problem != nullptr && block != m_dest) {
                FreeResourceBuffer(block);
            }
        }
        FreeResourceBuffer(bytes);
    }
    if (problem) {
        LogArcProblem(m_path, problem);
    }
    // The name is written before m_done, which readers check before touching it. Failures set
    // m_done too, so Update can finish the loader.
    SetNameFromPath(m_path);
    m_done.store(true);
}

} // namespace pel
