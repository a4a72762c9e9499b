#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <Eigen/Core>

#include "game/field/cball.h"
#include "game/field/fieldmap.h"
#include "render/model/cappmodel.h"

// The toy ball the player throws for the pets: a model on a rigid sphere
// that bounces off walls, blocked tiles and the ground, splashes into
// water, and keeps the rules' ball (map object 89) where it lies. It draws
// only on its own map. The object manager owns it and steps it once a
// frame; it counts frames and ignores the frame time.
class CObjBall : public CAppModel {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr int32_t kNoMap = 573;
    // Contacts of a ball that lies still from the start; the pets are told
    // at exactly kNoticeContacts.
    static constexpr int32_t kStillContacts = 25;
    static constexpr int32_t kNoticeContacts = 24;
    static constexpr int32_t kBallObject = 89;
    static constexpr int32_t kFirstPet = 53;
    static constexpr int32_t kFirstNoticeHour = 6;
    static constexpr int32_t kLastNoticeHour = 20;
    static constexpr uint32_t kSweepQuery = 0x280E7F;
    static constexpr uint32_t kContactGroups = 0x4C80;
    static constexpr uint32_t kGroundGroups = 0x4C00;
    static constexpr uint32_t kWaterAttribute = 10;
    static constexpr float kRebound = 0.3f;
    static constexpr float kLostDepth = 20.0f;
    // World units of one 8-pixel tile.
    static constexpr int32_t kTileSize = 5;

    // The image must outlive the model.
    CObjBall(pel::zem::Bytes image, bool registerColor);
    ~CObjBall() override;

    // Makes the body once, from the model as it is placed now. Without a
    // probe the body lies still at once.
    virtual void StartPhysics(bool noProbe);
    void Update(float seconds) override;

    void DrawWithMatrices(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                          const Eigen::Matrix4f& view) override;
    void DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view,
                          bool drawAll) override;
    void DrawSilhouette(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                        const Eigen::Matrix4f& view) override;

    static bool BallProbe(CBall* body, uint8_t mode);
    // The downward ray against the ground; once it hits, the probe goes and
    // the ground height stays.
    static bool GroundProbe(CBall* body);
    // Whether the tile under the body's previous position blocks on the
    // current map; malformed grids and positions block nothing.
    static bool IsOnBlockedTile(const CBall& body);

    CBall* GetBody() const { return m_body.get(); }
    int32_t GetMapId() const { return m_mapId; }
    void SetMapId(int32_t mapId) { m_mapId = mapId; }

protected:
    // Whether the rules' current map is the ball's.
    bool OnItsMap() const;
    void MakeBody(float scale);

    std::unique_ptr<CBall> m_body;
    int32_t m_mapId = kNoMap;
};

// An item the player throws or casts: it falls on a smaller sphere with a
// water check and never takes the ground; once lost below its reference
// point it reports where (the landing callback), is removed, and tells its
// destroy callback the last position.
class CObjItemThrow : public CObjBall {
public:
    using DestroyCallback = std::function<void(const WorldPos& at)>;

    static constexpr float kLargeRadius = 5.0f;

    // The image must outlive the model.
    CObjItemThrow(pel::zem::Bytes image, int32_t item, bool registerColor);
    ~CObjItemThrow() override;

    void StartPhysics(bool noProbe) override;
    void Update(float seconds) override;

    void DrawWithMatrices(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                          const Eigen::Matrix4f& view) override;
    // The model base's masked draw, on any map and never through a proxy.
    void DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view,
                          bool drawAll) override;

    static bool ThrowProbe(CBall* body, uint8_t mode);
    // Items thrown as large spheres.
    static bool HasLargeRadius(int32_t item);

    void SetDestroyCallback(DestroyCallback callback) { m_destroyCallback = std::move(callback); }
    // Tells the destroy callback the last position, once. The manager calls
    // it on the game thread before it hands the item to the deferred
    // release; the destructor calls it only when nothing did.
    void RunDestroyCallback();
    int32_t GetItemId() const { return m_itemId; }
    bool HasLanded() const { return m_landed; }
    int32_t GetCountdown() const { return m_countdown; }
    const Eigen::Vector3f& GetLastPosition() const { return m_lastPosition; }

private:
    bool m_landed = false;
    int32_t m_countdown = 0;
    DestroyCallback m_destroyCallback;
    Eigen::Vector3f m_lastPosition = Eigen::Vector3f::Zero();
    int32_t m_itemId = 0;
};
