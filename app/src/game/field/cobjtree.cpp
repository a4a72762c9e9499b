#include "game/field/cobjtree.h"

#include <algorithm>

CObjTree::CObjTree(pel::zem::Bytes image, std::span<const uint8_t> record, CHit* hit, bool registerColor)
    : CAppModel(image, registerColor), m_hit(hit)
{
    std::copy_n(record.begin(), std::min(record.size(), kRecordSize), m_record.begin());
    const uint16_t flags = uint16_t(m_record[20] | (m_record[21] << 8));
    m_stumpIndex = int32_t((flags >> 4) & 0xF) - 1;
}
