#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "sys/csingleton.h"
#include "ui/scene/cruibasescene.h"

namespace FARMMAIN {
struct CalendarRecord;
}
namespace pel {
class CTPeater;
}

// What the field shows of the weather and the season.
enum class EnvironmentKind : int32_t {
    kNone = 0,
    kRain = 1,
    kSnow = 2,
    kSpring = 3,
    kSummer = 4,
    kAutumn = 5,
    kWinter = 6, // shows nothing
    kFestival = 7,
};

// How many long-lived instances an environment keeps, by map row (maps
// 0-9; 46-49 share row 8) and kind. Other maps have no row: none.
struct EnvironmentInstanceCountTable {
    static constexpr int32_t kRows = 10;
    static constexpr int32_t kKinds = 8;
    static int32_t Get(int32_t mapId, EnvironmentKind kind);
};

// One weather or season show: a few endless effects of the field's effect
// manager hung in front of the player. The instances are kept by id: any
// of them may end, or be killed by someone else, while the show lives.
class CEnvironmentBase {
public:
    static constexpr int32_t kRecolourPeriod = 300;
    static constexpr float kLeadFrames = 20.0f;

    CEnvironmentBase(EnvironmentKind kind, std::string_view effect, std::vector<std::string_view> stopped);
    // Stops the effects of the stopped names, in order.
    virtual ~CEnvironmentBase();
    CEnvironmentBase(const CEnvironmentBase&) = delete;
    CEnvironmentBase& operator=(const CEnvironmentBase&) = delete;

    // Spawns the instance count, then leaves the counter so that the first
    // update recolours.
    virtual void Start();
    // Frame time ignored: one step per update.
    virtual void Update(float dt);
    // One instance of the effect, started; an empty entry when none came.
    virtual void SpawnInstance();

    EnvironmentKind GetKind() const { return m_kind; }
    std::string_view GetEffectName() const { return m_effect; }
    // In spawn order; empty where the spawn failed.
    const std::vector<std::optional<int32_t>>& GetInstanceIds() const { return m_instances; }
    int32_t GetInstanceCount() const { return m_instanceCount; }
    void SetInstanceCount(int32_t count) { m_instanceCount = count; }
    int32_t GetFrameCounter() const { return m_frameCounter; }

protected:
    // The red, green and blue of the active player's first material's
    // "BaseColor" (key 1); null when it has none.
    static const float* PlayerBaseColour();
    // Every live instance that is `effect` or runs under it takes the colour.
    static void Recolour(const pel::CTPeater* effect, const float* rgb);

private:
    EnvironmentKind m_kind;
    std::string_view m_effect;
    std::vector<std::string_view> m_stopped;
    std::vector<std::optional<int32_t>> m_instances;
    int32_t m_instanceCount = 1;
    int32_t m_frameCounter = 0;
};

// Rain adds one splash a frame on the ground around the player.
class CEnvironmentRain : public CEnvironmentBase {
public:
    static constexpr const char* kSplashEffect = "environ_008_raindrop";
    static constexpr uint32_t kGroundQuery = 0x67F;
    static constexpr int kGroundMode = 2;
    static constexpr uint32_t kGroundGroups = 0x87D00;
    static constexpr float kSweepTop = 500.0f;
    static constexpr float kSweepLength = 1000.0f;
    static constexpr float kNoGround = -500.0f;

    CEnvironmentRain();
    void Update(float dt) override;
};

class CEnvironmentSnow : public CEnvironmentBase {
public:
    CEnvironmentSnow();
};
class CEnvironmentSpring : public CEnvironmentBase {
public:
    CEnvironmentSpring();
};
class CEnvironmentSummer : public CEnvironmentBase {
public:
    CEnvironmentSummer();
};
class CEnvironmentAutumn : public CEnvironmentBase {
public:
    CEnvironmentAutumn();
};
class CEnvironmentFestival : public CEnvironmentBase {
public:
    CEnvironmentFestival();
};

// The weather and season effects of the field and the rain overlay. The
// main game makes it at set-up and deletes it with itself; the map change
// and the day start change it.
class CEnvironmentMng : public pel::CSingleton<CEnvironmentMng> {
public:
    static constexpr int32_t kFestivalMap = 6;
    static constexpr int32_t kRainMap = 48;
    static constexpr int32_t kSnowMap = 49;

    // Makes the rain overlay; the title scenes install it. Without one rain
    // has no overlay.
    using RainOverlayMaker = std::shared_ptr<CRUIBaseScene> (*)(const CRUIBaseScene::Options& options);
    static void SetRainOverlayMaker(RainOverlayMaker maker);

    CEnvironmentMng() = default;
    ~CEnvironmentMng() override;

    // Null pointer: no environment manager.
    static CEnvironmentMng* GetInstance() { return pel::CSingleton<CEnvironmentMng>::GetInstance(); }
    // Not owned; null: none.
    static void SetInstance(CEnvironmentMng* mng) { ReplaceInstance(mng); }

    // While enabled: the environment, then the rain overlay.
    virtual void Update(float dt);
    // Weather 1 rain, 2 snow, else fair; the calendar is a copy of the
    // date. Indoors (or a stage without a map information row) nothing.
    virtual void ChangeEnvironment(int32_t weather, const FARMMAIN::CalendarRecord& date, int32_t mapId);
    // The environment of a kind on a map, started.
    void CreateEffect(EnvironmentKind kind, int32_t mapId);
    // Releases the environment and the rain overlay.
    void Clear();

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    const CEnvironmentBase* GetEnvironment() const { return m_environment.get(); }
    const std::shared_ptr<CRUIBaseScene>& GetRainOverlay() const { return m_rainOverlay; }

private:
    std::shared_ptr<CRUIBaseScene> m_rainOverlay;
    std::shared_ptr<CEnvironmentBase> m_environment;
    bool m_enabled = true;
};
