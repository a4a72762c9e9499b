// Steps a cursor through one animation of a sprite-animation file, frame by frame.
#include "rules/runtime/spriteanim.h"

#include <algorithm>

namespace {

// A null file is allowed here and gives a default AnimationRef, so Init and InitFrame need no
// check of their own.
ObjClasses::AnimationRef Lookup(const ObjClasses::cObjFileAbstract* file, uint32_t animation)
{
    return file != nullptr ? file->GetAnimation(animation) : ObjClasses::AnimationRef{};
}

// The rate is widened before the sign is turned, because -32768 has no positive counterpart in 16
// bits.
int32_t Magnitude(int16_t rate)
{
    return rate < 0 ? -int32_t{rate} : int32_t{rate};
}

} // namespace

// A step record is 4 bytes, the frame index first and the duration 2 bytes in: step 3 has them at
// bytes 12 and 14.
uint16_t SpriteAnim::StepFrame(uint32_t index) const
{
    if (animation.steps == nullptr || index >= animation.stepCount) {
        return 0;
    }
    return ReadObjU16(animation.steps + index * 4);
}

uint16_t SpriteAnim::StepDuration(uint32_t index) const
{
    if (animation.steps == nullptr || index >= animation.stepCount) {
        return 0;
    }
    return ReadObjU16(animation.steps + index * 4 + 2);
}

void SpriteAnim::Init(SpriteAnim& cursor, const ObjClasses::cObjFileAbstract* file, uint32_t animation, int16_t rate)
{
    cursor.file = file;
    cursor.animation = Lookup(file, animation);
    cursor.step = 0;
    // Step 0 starts with one frame of time whatever its record says. At rate 100 two calls leave
    // 156 and 56, and the third moves on.
    cursor.timeLeft = 256;
    cursor.rate = rate;
    cursor.justStarted = true;
}

void SpriteAnim::InitFrame(SpriteAnim& cursor, const ObjClasses::cObjFileAbstract* file, uint32_t animation)
{
    cursor.file = file;
    cursor.animation = Lookup(file, animation);
    cursor.step = 0;
    // With no time left, Step and IsFinished return early, so the cursor holds this step; the rate
    // keeps its old value.
    cursor.timeLeft = 0;
    cursor.justStarted = true;
}

void SpriteAnim::SetAnimation(SpriteAnim& cursor, uint32_t animation)
{
    InitFrame(cursor, cursor.file, animation);
}

SpriteAnim::StepReport SpriteAnim::Step(SpriteAnim& cursor)
{
    StepReport report;
    const uint32_t count = cursor.animation.steps != nullptr ? cursor.animation.stepCount : 0;
    if (count == 0) {
        return report;
    }
    // This comes before the rate and time checks so that a cursor that never advances still
    // reports its first frame once.
    if (cursor.justStarted) {
        report.frameChanged = true;
        cursor.justStarted = false;
    }
    if (cursor.rate == 0 || cursor.timeLeft == 0) {
        return report;
    }
    int32_t time = int32_t{cursor.timeLeft} - Magnitude(cursor.rate);
    if (time > 0) {
        cursor.timeLeft = static_cast<uint16_t>(time);
        return report;
    }
    report.stepChanged = true;
    const uint16_t oldFrame = cursor.CurrentFrame();
    uint32_t step = std::min<uint32_t>(cursor.step, count - 1);
    for (;;) {
        if (cursor.rate > 0) {
            if (++step >= count) {
                step = 0;
                report.wrapped = true;
            }
        } else {
            if (step == 0) {
                step = count - 1;
                report.wrapped = true;
            } else {
                --step;
            }
        }
        const uint16_t duration = cursor.StepDuration(step);
        // A step of duration 0 is a stopping point: the zero time stored below makes later calls
        // return early.
        if (duration == 0) {
            time = 0;
            break;
        }
        // Overshoot carries into the next steps. With 100 left and rate 600, time is -500; two
        // steps of duration 1 bring it to -244 and then 12, so the cursor moves two steps.
        time += int32_t{duration} * 256;
        if (time > 0) {
            break;
        }
    }
    if (cursor.StepFrame(step) != oldFrame) {
        report.frameChanged = true;
    }
    cursor.step = static_cast<uint16_t>(step);
    // A duration of 256 would be 65536, which 16 bits would store as 0 and so halt the cursor; the
    // cap prevents that.
    cursor.timeLeft = static_cast<uint16_t>(std::min<int32_t>(time, 0xFFFF));
    return report;
}

// Repeats Step's time arithmetic without changing the cursor, so it must be asked before the Step
// call it is about.
bool SpriteAnim::IsFinished(const SpriteAnim& cursor)
{
    const uint32_t count = cursor.animation.steps != nullptr ? cursor.animation.stepCount : 0;
    if (count == 0 || cursor.rate == 0 || cursor.timeLeft == 0) {
        return false;
    }
    int32_t time = int32_t{cursor.timeLeft} - Magnitude(cursor.rate);
    if (time > 0) {
        return false;
    }
    // Signed and wide, so that playing backwards from step 0 shows up as -1.
    int64_t step = cursor.step;
    for (;;) {
        step += cursor.rate > 0 ? 1 : -1;
        if (step < 0 || step >= int64_t{count}) {
            return true;
        }
        const uint16_t duration = cursor.StepDuration(static_cast<uint32_t>(step));
        if (duration == 0) {
            return false;
        }
        time += int32_t{duration} * 256;
        if (time > 0) {
            return false;
        }
    }
}
