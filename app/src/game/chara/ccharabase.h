#pragma once

#include <cstdint>

// A 3-D character as the game rules reach it: its face and whether it is
// paused. The characters themselves come with the 3-D layer; until then
// every operation does nothing.
class CCharaBase {
public:
    CCharaBase() = default;
    virtual ~CCharaBase() = default;

    CCharaBase(const CCharaBase&) = delete;
    CCharaBase& operator=(const CCharaBase&) = delete;

    // The eye and face materials of expression n; 0 is the plain face.
    virtual void SetExpression(int32_t /*n*/) {}
    virtual void ResetExpression() { SetExpression(0); }
    // Expression n of the second material set.
    virtual void SetExpressionVariant(int32_t /*n*/) {}
    // Clears the paused flags.
    virtual void Resume() {}
};
