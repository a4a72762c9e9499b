#pragma once

#include <memory>
#include <string>
#include <vector>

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
    class Arc : public pel::CArc {
    public:
        explicit Arc(std::vector<uint8_t> block) : m_block(std::move(block))
        {
            m_table = m_block.data();
            m_tableSize = m_block.size();
            if (!CreateObjects(m_block.data(), m_block.size(), false)) m_table = nullptr;
            pel::CArcMng::GetInstance()->AddArc(this);
        }
        ~Arc() override
        {
            pel::CArcMng::GetInstance()->RemoveArc(this);
            m_table = nullptr;
        }

    private:
        std::vector<uint8_t> m_block;
    };
    std::unique_ptr<Arc> m_arc;
    bool m_ownsManager = false;
};

} // namespace maingametest
