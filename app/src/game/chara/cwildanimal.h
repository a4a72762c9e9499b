#pragma once

#include <cstdint>

#include "game/chara/ccharabase.h"

// A wild creature of the open country (character type 7, codes 83..87). It
// lives in the 3-D scene on its own once its map object made it; while it
// is hidden it neither runs its state function nor draws. The creature's
// own motions come with the 3-D layer; here its state function does
// nothing.
class CWildAnimal : public CCharaBase {
public:
    static constexpr int32_t kType = 7;
    static constexpr int32_t kFirstCode = 83;
    static constexpr int32_t kLastCode = 87;

    static bool IsWildCode(int32_t code) { return code >= kFirstCode && code <= kLastCode; }

    void Update(float dt) override
    {
        if (!m_hidden) {
            RunState(dt);
        }
    }

    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool on) { m_hidden = on; }
    bool IsDrawn() const { return !m_hidden; }

protected:
    virtual void RunState(float /*dt*/) {}

private:
    bool m_hidden = false;
};
