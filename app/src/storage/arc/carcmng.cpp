// The archive manager: its lists of archives and loaders, starting loaders and finding entries.
#include "storage/arc/carcmng.h"

#include <atomic>

#include "storage/arc/carc.h"
#include "storage/arc/carcloader.h"
#include "storage/resource/resourcepath.h"

namespace pel {

namespace {

// Null until a manager is constructed and again once it is destroyed.
std::atomic<CWinThreadSync*> g_managerLock{nullptr};

using Lock = ScopedSyncLock<CWinThreadSync>;

// Runs from a record's destructor, at times with the manager's lock already held by the same
// thread, as in RemoveLoader, so that lock must be re-entrant.
void ReleaseLoaderThread(CArcLoader* loader)
{
    Lock lock(GetArcMngLock());
    loader->ReleaseThread();
}

} // namespace

CWinThreadSync* GetArcMngLock()
{
    return g_managerLock.load();
}

CArcMng::CManagedArcLoader::~CManagedArcLoader()
{
    // The callback is set only once the loader is done; a record dropped earlier leaves the thread
    // alone.
    if (m_release) {
        m_release(m_loader);
    }
}

CArcMng::CArcMng()
{
    if (g_managerLock.load() == nullptr) {
        g_managerLock.store(new CWinThreadSync(0));
    }
}

CArcMng::~CArcMng()
{
    // Dropping the records can call ReleaseLoaderThread, which takes the manager's lock, so this
    // must happen before the lock is deleted.
    m_loaders.clear();
    delete g_managerLock.exchange(nullptr);
    m_arcs.clear();
    m_searchOrder.clear();
    m_loaders.clear();
}

void CArcMng::AddArc(CArc* arc)
{
    Lock lock(GetArcMngLock());
    m_arcs.push_back(std::make_shared<CManagedArc>(arc));
    // Archives are searched in the order they were added, so for a name held by two, the one added
    // first answers.
    m_searchOrder.push_back(arc);
    m_searchStale = true;
}

void CArcMng::RemoveArc(CArc* arc)
{
    Lock lock(GetArcMngLock());
    m_arcs.remove_if([arc](const std::shared_ptr<CManagedArc>& r) { return r->m_arc == arc; });
    std::erase(m_searchOrder, arc);
    // The search table may still hold pointers to this archive; the mark makes the next FindEntry
    // rebuild before it reads a slot. Removing an archive that is no longer listed, as a loader's
    // base destructor does, changes nothing else.
    m_searchStale = true;
}

void CArcMng::AddLoader(CArcLoader* loader)
{
    Lock lock(GetArcMngLock());
    m_loaders.push_back(std::make_shared<CManagedArcLoader>(loader));
}

void CArcMng::RemoveLoader(CArcLoader* loader)
{
    std::shared_ptr<CManagedArcLoader> record;
    Lock lock(GetArcMngLock());
    for (auto it = m_loaders.begin(); it != m_loaders.end(); ++it) {
        if ((*it)->m_loader == loader) {
            // The record is moved out so that erasing its list node does not run the release
            // callback halfway through.
            record = std::move(*it);
            m_loaders.erase(it);
            break;
        }
    }
    // Released here, under the lock: a finished loader's thread is let go.
    record.reset();
}

int CArcMng::CountRunningLoaders()
{
    Lock lock(GetArcMngLock());
    int running = 0;
    for (const auto& r : m_loaders) {
        // A loader keeps its place from its start until Update marks it finished, even if its
        // thread has already ended.
        if (r->m_loader->IsStarted() && !r->m_loader->IsFinished()) {
            ++running;
        }
    }
    return running;
}

void CArcMng::Update()
{
    Lock lock(GetArcMngLock());
    // Counted once before any start, so a place given up by the last loop below is filled at the
    // next Update. With a limit of eight and six running, two more start now.
    int running = CountRunningLoaders();
    if (running < kMaxRunningLoaders) {
        for (const auto& r : m_loaders) {
            CArcLoader* l = r->m_loader;
            if (l->IsStarted()) {
                continue;
            }
            // The flags are set before Start: the thread sets m_done itself, and clearing it
            // afterwards could wipe out a quick finish.
            l->m_started = true;
            l->m_done = false;
            l->m_finished = false;
            l->Create("CArcLoader::", &CArcLoader::ThreadMain, 128, 16384);
            if (l->Start(0, l) != 0) {
                // No thread: the loader ends as one whose file was unreadable.
                l->m_done = true;
            }
            if (++running >= kMaxRunningLoaders) {
                break;
            }
        }
    }
    // Finished loaders keep their records here until RemoveLoader, so later updates pass over them
    // again with the same result.
    for (const auto& r : m_loaders) {
        if (r->m_loader->IsDone()) {
            r->m_release = &ReleaseLoaderThread;
            r->m_loader->m_finished = true;
        }
    }
}

const uint8_t* CArcMng::Find(std::string_view name)
{
    return FindEntry(name).data();
}

std::span<const uint8_t> CArcMng::FindEntry(std::string_view name)
{
    const uint64_t hash = ArcNameIndex::Hash(name);
    Lock lock(GetArcMngLock());
    // Two signs of age: the flag covers archives added or removed, the generation covers archives
    // loaded or released while the list stayed the same.
    if (m_searchStale || m_searchGeneration != ArcLoadGeneration()) {
        RebuildSearchIndex();
    }
    // With no table there is no slot 0 to probe, although the mask is 0.
    if (m_searchIndex.empty()) {
        return {};
    }
    // Linear probing that wraps at the end: with 16 slots the mask is 15, so hash 47 starts at
    // slot 15 and goes on to slot 0.
    for (std::size_t i = hash & m_searchMask;; i = (i + 1) & m_searchMask) {
        const SearchSlot& slot = m_searchIndex[i];
        if (slot.entry == nullptr) {
            return {};
        }
        if (slot.hash == hash && ArcNameIndex::Names(slot.entry, name)) {
            if (slot.arc->IsSearchable()) {
                return slot.arc->EntryData(slot.entry);
            }
            // Unloaded by another thread since the table was built.
            return WalkSearchOrder(name, hash);
        }
    }
}

std::span<const uint8_t> CArcMng::WalkSearchOrder(std::string_view name, uint64_t hash) const
{
    for (const CArc* arc : m_searchOrder) {
        const std::span<const uint8_t> entry = arc->FindEntry(name, hash);
        // Tests the pointer, so an entry of zero bytes still ends the search as found.
        if (entry.data() != nullptr) {
            return entry;
        }
    }
    return {};
}

// The caller holds the manager's lock, which guards the list and the table.
void CArcMng::RebuildSearchIndex()
{
    // Read first: an archive that loads while this runs changes it again.
    m_searchGeneration = ArcLoadGeneration();
    m_searchStale = false;
    std::size_t count = 0;
    for (const CArc* arc : m_searchOrder) {
        if (arc->IsSearchable()) {
            arc->GetNameIndex().ForEach([&count](uint64_t, const uint8_t*) { ++count; });
        }
    }
    m_searchIndex.clear();
    m_searchMask = 0;
    if (count == 0) {
        return;
    }
    // The size stays a power of two so that the mask can stand in for a remainder. Names shared by
    // several archives are counted each time: 20 counted names need 40 slots, so 16 grows to 64.
    std::size_t size = 16;
    while (size < 2 * count) {
        size *= 2;
    }
    m_searchIndex.assign(size, SearchSlot{0, nullptr, nullptr});
    m_searchMask = size - 1;
    for (const CArc* arc : m_searchOrder) {
        if (!arc->IsSearchable()) {
            continue;
        }
        // Each archive's index already holds the hashes, so names are not hashed again. ForEach
        // has no set order, which does not matter, as one archive's index holds a name once.
        arc->GetNameIndex().ForEach([this, arc](uint64_t hash, const uint8_t* entry) {
            const std::string_view name = ArcNameIndex::StoredName(entry);
            for (std::size_t i = hash & m_searchMask;; i = (i + 1) & m_searchMask) {
                SearchSlot& slot = m_searchIndex[i];
                if (slot.entry == nullptr) {
                    slot = {hash, arc, entry};
                    return;
                }
                // An older archive's entry of that name is the answer.
                if (slot.hash == hash && ArcNameIndex::Names(slot.entry, name)) {
                    return;
                }
            }
        });
    }
}

bool CArcMng::IsRegistered(const std::string& path)
{
    // Only the bare name is compared, so "a/menu.arc" and "b/menu.lzs" count as the same archive.
    const std::string name = CArc::NameFromPath(path);
    Lock lock(GetArcMngLock());
    for (const auto& r : m_arcs) {
        const CArc* a = r->m_arc;
        if (!a->IsLoaded()) {
            continue;
        }
        // A loader's name is written by its thread just before it is done.
        if (a->IsLoader() && !static_cast<const CArcLoader*>(a)->IsDone()) {
            continue;
        }
        if (a->GetName() == name) {
            return true;
        }
    }
    // A loader still waiting or running is matched by its path, as its name may not be written
    // yet. One that finished without loading matches in neither loop, so its path reads as not
    // registered.
    for (const auto& r : m_loaders) {
        if (!r->m_loader->IsFinished() && CArc::NameFromPath(r->m_loader->GetPath()) == name) {
            return true;
        }
    }
    return false;
}

// Finished does not mean usable: loaders that failed count as well, and an empty list gives true.
bool CArcMng::IsAllLoaded()
{
    Lock lock(GetArcMngLock());
    for (const auto& r : m_loaders) {
        if (!r->m_loader->IsFinished()) {
            return false;
        }
    }
    return true;
}

void CreateArcMng()
{
    // Archives take the resource lock as they load, so it is made before the manager that will
    // start them.
    CreateResourceLock();
    if (CArcMng::GetInstance() == nullptr) {
        new CArcMng();
    }
}

void DestroyArcMng()
{
    delete CArcMng::GetInstance();
    DeleteResourceLock();
}

bool IsArcLoading()
{
    CArcMng* mng = CArcMng::GetInstance();
    // Without a manager nothing can be queued, so the answer is false.
    return mng != nullptr && !mng->IsAllLoaded();
}

} // namespace pel
