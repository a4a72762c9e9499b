#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include <Eigen/Core>

#include "render/model/cappmodel.h"
#include "ui/scene/cruibaseobj.h"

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
    // The item a burst stump scatters, and how many.
    static constexpr int kWoodItem = 372;
    static constexpr int kWoodPieces = 9;

    enum Step : int32_t {
        kIdle = 0,
        kShakeStart = 10,
        kShakeRise = 11,
        kShakeFall = 12,
        kShaken = 100,
        kBurstStart = 1000,
        kBursting = 1001,
        kGone = 1100,
    };

    CObjTree() = default;
    // The image must outlive the model; a shorter record is kept padded
    // with zeros. The hit is the background's and may be null.
    CObjTree(pel::zem::Bytes image, std::span<const uint8_t> record, CHit* hit, bool registerColor);
    ~CObjTree() override;

    void Update(float seconds) override;

    // Whether the point is within reach of the stump and faces it along
    // `facing` (radians, 0 along +z); the 3-D distance to it then. A tree
    // without a stump record answers false.
    virtual bool IsFacing(const Eigen::Vector3f& point, float facing, float& distance) const;
    // A chop of power 0..7; other powers, and a tree without a stump
    // record, do nothing.
    virtual void Hit(int32_t power);

    const std::array<uint8_t, kRecordSize>& GetRecord() const { return m_record; }
    // The honey index of the record less one: 0..4 for a honey tree,
    // -1 for none, above 4 for a record out of range.
    int32_t GetStumpIndex() const { return m_stumpIndex; }
    CHit* GetHit() const { return m_hit; }
    int32_t GetStep() const { return m_step; }
    bool IsRemoving() const { return m_removing; }
    bool IsBreaking() const { return m_breaking; }
    bool IsBurstPrepared() const { return m_burstPrepared; }
    int32_t GetChipsId() const { return m_chipsId; }
    const Eigen::Vector3f& GetHitPoint() const { return m_hitPoint; }
    const CRUIValueTime& GetShakeTimer() const { return m_shake; }
    // Called once, when the stump is destroyed.
    void SetDestroyCallback(std::function<void()> callback) { m_destroyCallback = std::move(callback); }

private:
    bool HasStump() const;
    void SetNodeScale(float scale);

    std::array<uint8_t, kRecordSize> m_record{};
    CHit* m_hit = nullptr;
    int32_t m_stumpIndex = -1;
    int32_t m_step = kIdle;
    bool m_removing = false;
    int32_t m_removeCountdown = 0;
    CRUIValueTime m_shake;
    pel::CBone* m_node = nullptr;
    Eigen::Vector3f m_hitPoint = Eigen::Vector3f::Zero();
    int32_t m_chipsId = 0;
    bool m_burstPrepared = false;
    bool m_breaking = false;
    float m_reachX = 1.0f / 17.0f;
    float m_reachZ = 1.0f / 17.0f;
    std::function<void()> m_destroyCallback;
};
