#pragma once

#include <cstdint>

class CEffectResource;

namespace pel {

// One running instance of an effect. Its manager steps it, draws it while
// the draw flag is set and deletes it at the first step after it is
// killed.
class CTPeater {
public:
    struct Colour {
        float r = 1.0f;
        float g = 1.0f;
        float b = 1.0f;
        float a = 1.0f;
    };

    explicit CTPeater(const CEffectResource* resource, CTPeater* parent = nullptr)
        : m_resource(resource), m_parent(parent)
    {
    }
    CTPeater(const CTPeater&) = delete;
    CTPeater& operator=(const CTPeater&) = delete;

    const CEffectResource* GetResource() const { return m_resource; }
    CTPeater* GetParent() const { return m_parent; }
    // `frames` steps of 1/60 s; a negative or NaN step counts as 0.
    void Advance(float frames)
    {
        if (frames > 0.0f) m_age += frames;
    }
    float GetAge() const { return m_age; }
    // Whether `effect` is this instance or one of its parents.
    bool IsInChain(const CTPeater* effect) const;

    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
    const void* m_owner = nullptr; // the background model it belongs to
    Colour m_colour;
    float m_scale = 1.0f;
    uint8_t m_draw = 1;
    uint8_t m_killed = 0;

private:
    const CEffectResource* m_resource; // the manager's
    CTPeater* m_parent;
    float m_age = 0.0f;
};

} // namespace pel
