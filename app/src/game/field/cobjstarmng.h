#pragma once

#include <Eigen/Core>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// One shooting star: it waits its launch delay, then its effect glides
// down across the sky; it ends when the effect ends. The effect is kept by
// id.
class CObjStarBase {
public:
    enum State : int32_t { kWaiting = 0, kGliding = 1 };
    static constexpr const char* kEffect = "environ_007_shootingstar";
    static constexpr float kGlideSpeed = 1.0f / 110.0f;
    static constexpr int32_t kStillFrames = 6;
    static constexpr float kScale = 6.0f;
    static constexpr float kTilt = 25.0f; // degrees about z

    // Draws its launch delay: 8 per place in the volley and 0 to 4 more.
    CObjStarBase(const Eigen::Vector3f& launch, int32_t index);
    virtual ~CObjStarBase() = default;
    CObjStarBase(const CObjStarBase&) = delete;
    CObjStarBase& operator=(const CObjStarBase&) = delete;

    virtual void Update();

    // The glide, whole.
    static Eigen::Vector3f GlideVector() { return Eigen::Vector3f(-600.0f, -180.0f, 0.0f); }

    State GetState() const { return m_state; }
    bool IsFinished() const { return m_finished; }
    int32_t GetLaunchDelay() const { return m_launchDelay; }
    std::optional<int32_t> GetEffectId() const { return m_effectId; }
    const Eigen::Vector3f& GetLaunchPosition() const { return m_launch; }
    float GetProgress() const { return m_progress; }
    int32_t GetFramesGliding() const { return m_framesGliding; }

private:
    State m_state = kWaiting;
    int32_t m_framesGliding = 0;
    float m_progress = 0.0f;
    bool m_finished = false;
    int32_t m_launchDelay = 0;
    std::optional<int32_t> m_effectId;
    Eigen::Vector3f m_launch;
    Eigen::Vector3f m_glideStart;
};

// The shooting-star manager of the night sky, reached through its global
// pointer, which is null while there is none. It sends one to three stars
// at a time at random intervals.
class CObjStarMng {
public:
    static constexpr int32_t kFirstDelay = 30;
    static constexpr int32_t kColumns = 7;

    CObjStarMng() = default;
    // Ends the effects of its stars.
    virtual ~CObjStarMng();

    CObjStarMng(const CObjStarMng&) = delete;
    CObjStarMng& operator=(const CObjStarMng&) = delete;

    static CObjStarMng* GetInstance();
    // Makes the manager when there is none.
    static void Create();
    // Installs a manager made elsewhere (tests); the pointer takes it over.
    static void SetInstance(CObjStarMng* mng);

    // Frame time ignored: one step per update.
    virtual void Update(float dt);

    // In launch order, finished ones removed each update.
    const std::vector<std::shared_ptr<CObjStarBase>>& GetStars() const { return m_stars; }
    int32_t GetVolleyDelay() const { return m_volleyDelay; }
    int32_t GetLaunchedCount() const { return m_launchedCount; }
    int32_t GetLastColumn() const { return m_lastColumn; }

private:
    Eigen::Vector3f NextLaunchPosition();

    int32_t m_volleyDelay = kFirstDelay;
    std::vector<std::shared_ptr<CObjStarBase>> m_stars;
    int32_t m_launchedCount = 0;
    int32_t m_lastColumn = 3;
    Eigen::Vector3f m_launchPosition = Eigen::Vector3f::Zero();
};

// Deletes the manager if it exists; the pointer is null afterwards.
void DeleteStarManager();
