#pragma once

#include <Eigen/Core>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CObjFireWorksMng;

// One firework: it waits its launch delay, rises with its effect, bursts
// when the effect's register 0 says and fades until the effect is gone.
// The effect is kept by id: it ends by itself.
class CObjFireWorksBase {
public:
    enum State : int32_t { kWaiting = 0, kFlying = 1, kFading = 2 };
    static constexpr float kSoundFade = 0.1f;
    static constexpr int32_t kRumbleAfter = 20;
    static constexpr uint8_t kRumbleStrength = 2;
    static constexpr int kRumbleFrames = 10;
    static constexpr int32_t kBigBurstFrame = 60;

    // Draws its launch delay: 8 per place in the volley and 0 to 4 more.
    CObjFireWorksBase(const Eigen::Vector3f& launch, int32_t index, int32_t variant, bool first);
    virtual ~CObjFireWorksBase() = default;
    CObjFireWorksBase(const CObjFireWorksBase&) = delete;
    CObjFireWorksBase& operator=(const CObjFireWorksBase&) = delete;

    // One frame; the owner plays the sounds.
    virtual void Update(CObjFireWorksMng& owner);

    State GetState() const { return m_state; }
    bool IsFinished() const { return m_finished; }
    bool HasBurst() const { return m_burst; }
    bool IsFirst() const { return m_first; }
    int32_t GetLaunchDelay() const { return m_launchDelay; }
    // None before the launch or when no effect was made.
    std::optional<int32_t> GetEffectId() const { return m_effectId; }
    const Eigen::Vector3f& GetLaunchPosition() const { return m_launch; }
    const Eigen::Vector3f& GetPosition() const { return m_position; }
    float GetSize() const { return m_size; }
    int32_t GetVariant() const { return m_variant; }
    uint32_t GetSoundHandle() const { return m_sound; }
    int32_t GetFramesFlown() const { return m_framesFlown; }
    int32_t GetFramesSinceBurst() const { return m_framesSinceBurst; }

private:
    void Launch(CObjFireWorksMng& owner);
    void Fly(CObjFireWorksMng& owner);

    State m_state = kWaiting;
    int32_t m_framesSinceBurst = 0;
    bool m_finished = false;
    int32_t m_launchDelay = 0;
    std::optional<int32_t> m_effectId;
    Eigen::Vector3f m_launch;
    Eigen::Vector3f m_position;
    float m_size = 0.0f;
    int32_t m_variant = 0;
    uint32_t m_sound = 0;
    int32_t m_framesFlown = 0;
    bool m_burst = false;
    bool m_first = false;
};

// The fireworks manager, reached through its global pointer, which is
// null while there is none. It launches volleys of one to four fireworks
// at random intervals while launching is on.
class CObjFireWorksMng {
public:
    enum Code : int { kCreate = 0, kStopLaunching = 1, kStartLaunching = 2, kDestroy = 10 };
    static constexpr int32_t kFirstDelay = 30;
    static constexpr int32_t kColumns = 9;
    static constexpr int32_t kSoundHold = 3;

    CObjFireWorksMng() = default;
    // Ends the effects of its fireworks; their sounds play on.
    virtual ~CObjFireWorksMng();

    CObjFireWorksMng(const CObjFireWorksMng&) = delete;
    CObjFireWorksMng& operator=(const CObjFireWorksMng&) = delete;

    static CObjFireWorksMng* GetInstance();
    // Installs a manager made elsewhere (tests); the pointer takes it over.
    static void SetInstance(CObjFireWorksMng* mng);
    // Makes the manager when there is none.
    static void Create();

    // 0 makes the manager when there is none, 1 stops and 2 starts the
    // launching, 10 deletes the manager; other codes do nothing.
    static void Command(int code);

    virtual void SetLaunching(bool on) { m_launching = on; }
    bool IsLaunching() const { return m_launching; }
    // Whether a firework is not finished. False while the field's effect
    // manager has stopped advancing: none would ever finish.
    virtual bool IsRocketRunning() const;
    // Frame time ignored: one step per update.
    virtual void Update(float dt);

    // A firework sound, unless the same one started within the last three
    // updates: then nothing plays and the handle is 0.
    uint32_t PlaySound(uint32_t soundId);

    // In launch order, finished ones removed each update.
    const std::vector<std::shared_ptr<CObjFireWorksBase>>& GetFireworks() const { return m_fireworks; }
    int32_t GetVolleyDelay() const { return m_volleyDelay; }
    int32_t GetLaunchedCount() const { return m_launchedCount; }
    int32_t GetLastColumn() const { return m_lastColumn; }

private:
    void LaunchVolley();
    Eigen::Vector3f NextLaunchPosition();

    int32_t m_volleyDelay = kFirstDelay;
    std::vector<std::shared_ptr<CObjFireWorksBase>> m_fireworks;
    bool m_launching = true;
    int32_t m_launchedCount = 0;
    int32_t m_lastColumn = 3;
    // (sound id, updates left).
    std::vector<std::pair<uint32_t, int32_t>> m_soundHistory;
    Eigen::Vector3f m_launchPosition = Eigen::Vector3f::Zero();
};
