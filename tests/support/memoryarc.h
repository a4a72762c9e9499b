#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"

namespace pel_test {

// An archive image held in memory and registered with the archive manager
// while it lives; an image that does not open leaves an empty table.
class MemoryArc : public pel::CArc {
public:
    explicit MemoryArc(std::vector<uint8_t> block) : m_block(std::move(block))
    {
        m_table = m_block.data();
        m_tableSize = m_block.size();
        if (!CreateObjects(m_block.data(), m_block.size(), false)) m_table = nullptr;
        pel::CArcMng::GetInstance()->AddArc(this);
    }
    ~MemoryArc() override
    {
        pel::CArcMng::GetInstance()->RemoveArc(this);
        m_table = nullptr;
    }

private:
    std::vector<uint8_t> m_block;
};

} // namespace pel_test
