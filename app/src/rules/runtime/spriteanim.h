#pragma once

#include <cstdint>

#include "rules/runtime/objfile.h"

// A cursor stepping through one animation of a sprite-animation file.
struct SpriteAnim {
    struct StepReport {
        bool stepChanged = false;
        bool frameChanged = false;
        bool wrapped = false;
    };

    const ObjClasses::cObjFileAbstract* file = nullptr; // not owned
    ObjClasses::AnimationRef animation;
    uint16_t step = 0;
    uint16_t timeLeft = 0; // 1/256 frames
    int16_t rate = 0;      // 1/256 frames per call; negative plays backwards
    bool justStarted = false;

    static void Init(SpriteAnim& cursor, const ObjClasses::cObjFileAbstract* file, uint32_t animation, int16_t rate);
    // Binds without time: the cursor stays on step 0.
    static void InitFrame(SpriteAnim& cursor, const ObjClasses::cObjFileAbstract* file, uint32_t animation);
    static void SetAnimation(SpriteAnim& cursor, uint32_t animation);
    static StepReport Step(SpriteAnim& cursor);
    // Whether the current step ends on this call and the next step in the
    // playing direction would run past the animation's end.
    static bool IsFinished(const SpriteAnim& cursor);

    // Frame index and duration of a step; 0 outside the animation.
    uint16_t StepFrame(uint32_t index) const;
    uint16_t StepDuration(uint32_t index) const;
    uint16_t CurrentFrame() const { return StepFrame(step); }
};
