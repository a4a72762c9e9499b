// A character's commands each frame: for the player, the sticks as magnitude, facing and bits.
#include "game/chara/ccommander.h"

#include <cmath>

#include "game/chara/ccharabase.h"
#include "sys/input/cperipheral.h"

namespace {

// Scales what is left past the dead zone back to full range, since 1 / (1 - 0.25) is 1.3333: a
// length of 0.5 gives 0.3333 and 1.0 gives 1.0.
constexpr float kDeadZone = 0.25f;
constexpr float kRescale = 1.3333334f;
// Compared with the rescaled value, so the raw deflection has to pass 0.475.
constexpr float kMoveThreshold = 0.3f;

// A deflection past the dead zone, rescaled to 0..1 (more for key diagonals).
float Rescaled(float length)
{
    const float m = (length - kDeadZone) * kRescale;
    return m > 0.0f ? m : 0.0f;
}

} // namespace

Eigen::Vector3f SinCosXZ(float angle)
{
    constexpr float kTwoPi = 6.2831855f;
    constexpr float kHalfPi = 1.5707964f;
    constexpr float kPi = 3.1415927f;
    // Taking off the nearest whole number of turns leaves an angle within half a turn of zero.
    float a = angle - kTwoPi * std::round(angle * 0.15915494f);
    float s = 1.0f;
    // Past a quarter turn the angle is mirrored, which keeps the sine and flips the cosine: 3.0
    // becomes 0.1416 with s = -1. The polynomials then only see a quarter turn either way.
    if (a > kHalfPi) {
        a = kPi - a;
        s = -1.0f;
    } else if (a < -kHalfPi) {
        a = -kPi - a;
        s = -1.0f;
    }
    const float b = a * a;
    const float c =
        s * (1.0f +
             b * (-0.5f + b * (4.1666638e-2f + b * (-1.3888378e-3f + b * (2.4760495e-5f + b * (-2.6051615e-7f))))));
    const float sn =
        a * (1.0f +
             b * (-0.16666667f + b * (8.333331e-3f + b * (-1.9840874e-4f + b * (2.7525562e-6f + b * (-2.3889859e-8f))))));
    return Eigen::Vector3f(c, 0.0f, sn);
}

int32_t CCommander::Poll()
{
    // A paused poll leaves the pending bits and the hold count as they were.
    if (paused) return 0;
    int32_t bits = 0;
    if (m_owner != nullptr && m_owner->IsPlayerControlled()) {
        const Eigen::Vector3f stick = pel::GetMoveStickVector();
        rawStick = Eigen::Vector3f(stick.x(), 0.0f, stick.z());
        magnitude = Rescaled(std::sqrt(rawStick.x() * rawStick.x() + rawStick.z() * rawStick.z()));
        bool moved = false;
        float angle = 0.0f;
        // Below the threshold the direction and reference yaw keep their last values.
        if (magnitude > kMoveThreshold) {
            angle = WrapAngle(std::atan2(rawStick.z(), rawStick.x()));
            direction = SinCosXZ(angle);
            moved = true;
        }
        const Eigen::Vector3f camera = pel::GetCameraStickVector();
        cameraStickActive =
            (Rescaled(std::fabs(camera.x())) > kMoveThreshold || Rescaled(std::fabs(camera.z())) > kMoveThreshold) ? 1
                                                                                                                  : 0;
        // Pending bits are handed out once, and those the mask drops below are gone too.
        bits = pendingBits;
        pendingBits = 0;
        if (moved) {
            referenceYaw = angle;
            bits |= kBitMove;
        }
    } else {
        bits = holdFrames > 0 ? 0 : heldBits;
    }
    // Counted down after the test, so a count of 2 silences two polls of a held-bits character.
    if (holdFrames > 0) --holdFrames;
    return bits & enableMask;
}
