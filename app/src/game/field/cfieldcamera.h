#pragma once

#include <cstdint>

// The field camera as the event scripts steer it: four parameters
// (distance, height, angle in radians, a fourth), each moved to a target
// over a number of frames. The camera's view itself comes with the main
// game task; this keeps the parameters and their moves.
class CFieldCamera {
public:
    enum Param : int { kDistance = 0, kHeight = 1, kAngle = 2, kFourth = 3, kParamCount = 4 };

    CFieldCamera() = default;
    virtual ~CFieldCamera() = default;

    CFieldCamera(const CFieldCamera&) = delete;
    CFieldCamera& operator=(const CFieldCamera&) = delete;

    // Moves the parameter to `value` over `frames` frames; 0 frames (or
    // fewer) sets it at once.
    virtual void MoveDistance(float value, int32_t frames) { Move(kDistance, value, frames); }
    virtual void MoveHeight(float value, int32_t frames) { Move(kHeight, value, frames); }
    virtual void MoveAngle(float radians, int32_t frames) { Move(kAngle, radians, frames); }
    virtual void MoveFourth(float value, int32_t frames) { Move(kFourth, value, frames); }

    float GetDistance() const { return Get(kDistance); }
    float GetHeight() const { return Get(kHeight); }
    float GetAngle() const { return Get(kAngle); }
    float GetFourth() const { return Get(kFourth); }

    // One frame of every move.
    void Step();
    // All four moves at progress 1: the camera is at rest.
    bool IsAtRest() const;

private:
    struct Track {
        float from = 0.0f;
        float to = 0.0f;
        int32_t frames = 0;
        int32_t done = 0;
    };

    void Move(int param, float value, int32_t frames);
    float Get(int param) const;

    Track m_tracks[kParamCount];
};
