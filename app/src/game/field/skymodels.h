#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "game/field/cbgmodel.h"

namespace pel {
class CAnimation;
class CModel;
} // namespace pel

// The animation of a file whose frames are the hours of the day (a sky, the
// light colours): the last "ANI3" of a ZEM2 image, bound to `model`. Null
// for an empty file, another image or one without "ANI3". The file is
// content, so its chunks are walked within the bounds the stages' scene
// data keeps.
std::unique_ptr<pel::CAnimation> ReadTimeAnimation(pel::CModel& model, std::span<const uint8_t> image,
                                                   const char* what);
// Frame hour + minute / 60 of the clock.
float TimeAnimationFrame(int hour, int minute);

// The hill top's main model.
class CTopHill : public CBgModel {
public:
    using CBgModel::CBgModel;
    void ApplyStageView() override;
    // Season 0..3; null outside.
    static const char* GetDistantViewFileName(int season, bool cloudy);
    // Index 0..2; null outside.
    static const char* GetSkyFileName(int index);
};

// The hill top's distant view: its nodes follow the camera target at their
// own rates.
class CTopHill_Enkei : public CBgModel {
public:
    static constexpr size_t kNodeCount = 5;
    static const std::array<const char*, kNodeCount> kNodeNames;
    static const std::array<float, kNodeCount> kFactors;

    using CBgModel::CBgModel;
    void UpdateByGameState() override;
    void UpdateEffects() override;
    // Places the nodes for a camera target at (x, z).
    void FollowTarget(float x, float z);
    // One entry per name, null where the file lacks the node, so each node
    // keeps its own factor.
    std::vector<pel::CBone*> distantNodes;
};

// The hill top's sky: it follows the camera, shows its stars and moon at
// night and plays its time animation on the clock.
class CTopHill_Sky : public CBgModel {
public:
    static constexpr const char* kTimeAnimationFile = "tophill_sky1_timeanim.zem";

    // Without the model-wide colour change; the clouds take the day's
    // colour on their own.
    explicit CTopHill_Sky(pel::zem::Bytes image);
    ~CTopHill_Sky() override;
    void UpdateByGameState() override;
    void UpdateEffects() override;
    // Hides every season's nodes, then shows those of `season` (none
    // outside 0..3).
    void ShowSeasonNodes(int season);
    // Stars and moon from 19:00 to 04:59.
    void ShowNightNodes(int hour);
    // Replaces the time animation with the one the image holds, if any.
    void LoadTimeAnimation(std::span<const uint8_t> image);
    void ApplyTimeAnimation(int hour, int minute);

    std::unique_ptr<pel::CAnimation> timeAnimation;
    std::vector<pel::CBone*> nightNodes;
    std::array<std::vector<pel::CBone*>, 4> seasonNodes;
};

// The main model of the beach at the fireworks festival. Leaving it gives
// the field camera its usual distance, angle, field of view and height.
class CBeachFireWorks : public CBgModel {
public:
    using CBgModel::CBgModel;
    ~CBeachFireWorks() override;
    void ApplyStageView() override;
    void OnStageReleased() override { RestoreFieldCamera(); }
    static const char* GetSkyFileName() { return "fireworks_sky.zem"; }
    // Once; nothing without a main game.
    void RestoreFieldCamera();

private:
    bool m_cameraRestored = false;
};

// The fireworks night sky: it follows the camera and plays its time
// animation on the clock.
class CBeachFireWorks_Sky : public CBgModel {
public:
    static constexpr const char* kTimeAnimationFile = "fireworks_sky_timeanim.zem";

    explicit CBeachFireWorks_Sky(pel::zem::Bytes image);
    ~CBeachFireWorks_Sky() override;
    void UpdateEffects() override;
    void LoadTimeAnimation(std::span<const uint8_t> image);
    void ApplyTimeAnimation(int hour, int minute);

    std::unique_ptr<pel::CAnimation> timeAnimation;
};
