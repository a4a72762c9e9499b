#pragma once

#include <cstdint>
#include <map>

#include "geom/mathkit.h"
#include "rules/script/vars/scriptvars.h"

namespace farmstate {

// Script variables answered from a map (0 for the others).
class FakeVars : public FARMMAIN::ScriptVarTable {
public:
    FakeVars() : m_scoped(this) {}

    int32_t GetVar(uint32_t id) override
    {
        const auto it = values.find(id);
        return it != values.end() ? it->second : 0;
    }
    void SetVar(uint32_t id, int32_t value) override { values[id] = value; }

    std::map<uint32_t, int32_t> values;

private:
    FARMMAIN::ScopedScriptVarTable m_scoped;
};

// A seeded engine generator for the test, the old state back afterwards.
class ScopedSeed {
public:
    explicit ScopedSeed(uint32_t seed)
    {
        ::GetRandomState(m_saved);
        ::SetRandomSeed(seed * 2654435761u + 1u, 362436069u ^ seed, 521288629u, 88675123u + seed);
    }
    ~ScopedSeed() { ::SetRandomState(m_saved); }

private:
    ::RandomState m_saved{};
};

} // namespace farmstate
