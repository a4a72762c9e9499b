#pragma once

#include <cstdint>
#include <memory>

#include <Eigen/Core>

#include "game/field/cspringbox.h"
#include "render/model/cappmodel.h"

// An item of the game lying in the field as a small 3-D object: it pops
// out, tumbles on its spring box and comes to rest; when the player comes
// near it flies to the player in an arc and goes into the rucksack (the
// money item into the purse). The object manager owns it and steps it each
// frame; it counts frames and ignores the frame time.
class CObjAbsorbableItem : public CAppModel {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    enum State : int32_t { kResting = 0, kPhysics = 1, kFlying = 2 };

    static constexpr int32_t kMoneyItem = 420;
    static constexpr float kCollectRadius = 20.0f;
    static constexpr float kFlightStep = 0.05f;
    static constexpr float kFlightHeight = 10.0f;
    // A restored item starts with this many contacts; above 9 is settled.
    static constexpr int32_t kSettledContacts = 10;
    static constexpr uint32_t kGroundQuery = 0x27F;
    static constexpr uint32_t kFallQuery = 0x3E0A7F;
    static constexpr uint32_t kHitGroups = 0x4C00;
    // Surface codes from this one up are walls.
    static constexpr int32_t kWallCode = 11;
    static constexpr float kWallRebound = 0.3f;

    // The image must outlive the model.
    explicit CObjAbsorbableItem(pel::zem::Bytes image);
    ~CObjAbsorbableItem() override;

    void Update(float seconds) override;
    // Makes the box once, from the model as it is placed now. Settled: the
    // item rests and only waits for the player; otherwise it falls.
    virtual void StartPhysics(bool settled);
    virtual bool IsSettled() const;
    // Where the item lies, or would lie, for a stash: a settled item where
    // it is; one still falling at its current x and z on the height it was
    // launched from; one flying to the player where it lay.
    Eigen::Vector3f RestingPosition() const;

    // The money item always; any other while the rucksack has a slot for it.
    bool CanCollect() const;
    // False, and nothing changed, when the item cannot be collected.
    bool BeginFlight();

    static bool IdleProbe(CSpringBox* box, uint8_t mode);
    static bool FallProbe(CSpringBox* box, uint8_t mode);

    CSpringBox* GetBox() const { return m_box.get(); }
    int32_t GetState() const { return m_state; }
    const Eigen::Vector3f& GetFlightStart() const { return m_flightStart; }
    float GetCollectRadius() const { return m_collectRadius; }
    float GetFlightParameter() const { return m_t; }
    int32_t GetItemId() const { return m_itemId; }
    void SetItemId(int32_t item) { m_itemId = item; }
    int32_t GetVariant() const { return m_variant; }
    void SetVariant(int32_t variant) { m_variant = variant; }
    bool IsUpright() const { return m_upright; }
    void SetUpright(bool upright) { m_upright = upright; }

protected:
    // One frame of the arc towards the active player; true once the
    // parameter has passed 1. Without a player the item waits where it is.
    bool StepFlight();
    // Falls again from where it is, with the fall probe given.
    void DropAgain(CSpringBox::Probe fallProbe);
    // The end of the flight: into the purse or the rucksack, or falling
    // again with `fallProbe` when there is no room. An egg goes in quietly
    // and leaves the mine floor's records alone.
    void FinishFlight(bool quiet, CSpringBox::Probe fallProbe);
    void MakeBox(float scale);

    std::unique_ptr<CSpringBox> m_box;
    int32_t m_state = kResting;
    Eigen::Vector3f m_flightStart = Eigen::Vector3f::Zero();
    // The model's place when its physics last started or its flight began.
    Eigen::Vector3f m_restPoint = Eigen::Vector3f::Zero();
    float m_collectRadius = kCollectRadius;
    float m_t = 0.0f;
    int32_t m_itemId = 0;
    int32_t m_variant = -1;
    bool m_upright = false;

private:
    void UpdateFalling();
};

// An egg dropped from a height: it falls and rests like an absorbable item
// but never sinks more than 0.1 below the point where it was dropped, and
// flies to a player within 50 whatever the player does.
class CObjDropEgg : public CObjAbsorbableItem {
public:
    static constexpr float kSinkLimit = 0.1f;
    static constexpr float kLimitSlack = 1e-4f;
    static constexpr float kReach = 50.0f;
    static constexpr float kWaterReach = 20.0f;
    static constexpr uint32_t kWaterQuery = 0x400;
    static constexpr float kStillRise = 0.001f;

    explicit CObjDropEgg(pel::zem::Bytes image);
    ~CObjDropEgg() override;

    void Update(float seconds) override;
    void StartPhysics(bool settled) override;

    static bool IdleProbe(CSpringBox* box, uint8_t mode);
    static bool FallProbe(CSpringBox* box, uint8_t mode);

    const CSpringBox::Vector& GetDropPoint() const { return m_dropPoint; }

private:
    void UpdateFalling();

    CSpringBox::Vector m_dropPoint = CSpringBox::Vector::Zero();
};
