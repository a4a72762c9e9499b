#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/memoryarc.h"
#include "disc/arcbuilder.h"
#include "game/field/maingame/cmaingametask.h"
#include "peb/pebwriter.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"

namespace maingametest {

// An archive manager holding a "common.peb" written with the named effects,
// for the main game to load its common effect manager from. The main game
// must be gone before it goes.
class CommonEffects {
public:
    explicit CommonEffects(const std::vector<std::string>& names)
    {
        pel::tools::ArcBuilder b;
        b.AddData(CMainGameTask::kCommonEffectFile, 0, pel::pebw::NamedEffects(names));
        if (pel::CArcMng::GetInstance() == nullptr) {
            pel::CreateArcMng();
            m_ownsManager = true;
        }
        m_arc = std::make_unique<Arc>(b.Build());
    }
    ~CommonEffects()
    {
        m_arc.reset();
        if (m_ownsManager) delete pel::CArcMng::GetInstance();
    }
    CommonEffects(const CommonEffects&) = delete;
    CommonEffects& operator=(const CommonEffects&) = delete;

private:
    using Arc = pel_test::MemoryArc;
    std::unique_ptr<Arc> m_arc;
    bool m_ownsManager = false;
};

} // namespace maingametest
