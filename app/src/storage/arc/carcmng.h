#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sys/csingleton.h"
#include "sys/thread/cwinthreadsync.h"

namespace pel {

class CArc;
class CArcLoader;

// Registers every archive and loader, starts queued loaders and finds
// entries by name across the loaded archives, oldest first.
//
// Locks: the manager lock guards both lists; the resource lock
// (resourcepath.h) guards decoding, object making and releasing archive
// memory. The resource lock is always taken first.
class CArcMng : public CSingleton<CArcMng> {
public:
    static constexpr int kMaxRunningLoaders = 8;

    class CManagedArcBase {
    public:
        virtual ~CManagedArcBase() = default;
    };
    class CManagedArc : public CManagedArcBase {
    public:
        explicit CManagedArc(CArc* arc) : m_arc(arc) {}
        CArc* m_arc;
    };
    class CManagedArcLoader : public CManagedArcBase {
    public:
        explicit CManagedArcLoader(CArcLoader* loader) : m_loader(loader) {}
        ~CManagedArcLoader() override;
        CArcLoader* m_loader;
        void (*m_release)(CArcLoader*) = nullptr;
    };

    CArcMng();
    ~CArcMng() override;

    // Once a frame: starts queued loaders while fewer than eight run, then
    // marks loaders whose thread is done as finished.
    void Update();
    // The bytes of the first entry named exactly `name` in a loaded
    // archive, oldest archive first; null when none holds it.
    const uint8_t* Find(std::string_view name);
    const uint8_t* FindData(std::string_view name) { return Find(name); }
    // The same with the entry's size (content readers bound themselves by it).
    std::span<const uint8_t> FindEntry(std::string_view name);
    // True when an archive of that path's name is loaded, or a loader of
    // that name is queued or running.
    bool IsRegistered(const std::string& path);
    // True when every loader is finished (also with none).
    bool IsAllLoaded();

    void AddArc(CArc* arc);
    void RemoveArc(CArc* arc);
    void AddLoader(CArcLoader* loader);
    void RemoveLoader(CArcLoader* loader);
    int CountRunningLoaders();

private:
    std::list<std::shared_ptr<CManagedArcLoader>> m_loaders;
    std::list<std::shared_ptr<CManagedArc>> m_arcs;
    // m_arcs' archives in the same order, for the look-ups.
    std::vector<CArc*> m_searchOrder;

    // Every loaded archive's names in one table, each to the entry the walk
    // over m_searchOrder would give, so a look-up asks one table instead of
    // each archive in turn. Rebuilt when an archive comes, goes, loads or
    // unloads.
    struct SearchSlot {
        uint64_t hash;
        const CArc* arc;
        const uint8_t* entry; // null: empty
    };
    void RebuildSearchIndex();
    std::span<const uint8_t> WalkSearchOrder(std::string_view name, uint64_t hash) const;
    std::vector<SearchSlot> m_searchIndex;
    std::size_t m_searchMask = 0;
    uint64_t m_searchGeneration = 0;
    bool m_searchStale = true;
};

// Start-up and shutdown of the manager and the resource lock.
void CreateArcMng();
void DestroyArcMng();
bool IsArcLoading();
CWinThreadSync* GetArcMngLock();

} // namespace pel
