#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <Eigen/Core>

#include "render/model/cappmodel.h"

class CHit;

// A tree stump of the area's scene data, which the player's tools chop; a
// honey tree keeps one of the manager's honey slots. The object manager
// owns it with the scene's objects and releases it once its removal flag
// is set.
class CObjTree : public CAppModel {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    // The "MMOB" record the tree keeps a copy of.
    static constexpr size_t kRecordSize = 24;

    CObjTree() = default;
    // The image must outlive the model; a shorter record is kept padded
    // with zeros. The hit is the background's and may be null.
    CObjTree(pel::zem::Bytes image, std::span<const uint8_t> record, CHit* hit, bool registerColor);

    // Whether the point is within reach of the stump and faces it along
    // `facing` (radians); the distance to it then. A stump that reacts to
    // nothing answers false.
    virtual bool IsFacing(const Eigen::Vector3f& /*point*/, float /*facing*/, float& /*distance*/) const
    {
        return false;
    }
    // A chop of power 0..7.
    virtual void Hit(int32_t /*power*/) {}

    const std::array<uint8_t, kRecordSize>& GetRecord() const { return m_record; }
    // The honey index of the record less one: 0..4 for a honey tree,
    // -1 for none, above 4 for a record out of range.
    int32_t GetStumpIndex() const { return m_stumpIndex; }
    CHit* GetHit() const { return m_hit; }

private:
    std::array<uint8_t, kRecordSize> m_record{};
    CHit* m_hit = nullptr;
    int32_t m_stumpIndex = -1;
};
