/*
 * Replaces script variables, random draws and the rules mode with ones a test controls, and puts
 * the mode and the draw source back afterwards.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include <gtest/gtest.h>

#include "rules/runtime/crand.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/rulesmode.h"

// Script variables in a map, scripted 15-bit draws (99 once the script
// runs out, which never triggers a chance rule) and the normal rules.
class VillagerFixture : public ::testing::Test {
protected:
    class FakeVars : public FARMMAIN::ScriptVarTable {
    public:
        // operator[] makes an unset id read as 0 and adds it to the map.
        int32_t GetVar(uint32_t id) override { return values[id]; }
        void SetVar(uint32_t id, int32_t value) override { values[id] = value; }
        std::map<uint32_t, int32_t> values;
    };

    void SetUp() override
    {
        m_savedMode = FARMMAIN::GetRulesModeOption();
        FARMMAIN::SetRulesModeOption(1);
        // The lambda holds this, so TearDown has to clear the source before the fixture goes away.
        SetRuntimeRandSource([this] {
            ++draws;
            if (script.empty()) {
                return 99;
            }
            const int v = script.front();
            script.pop_front();
            return v;
        });
    }
    void TearDown() override
    {
        SetRuntimeRandSource({});
        FARMMAIN::SetRulesModeOption(m_savedMode);
    }

    FakeVars vars;
    // Declared after vars so that it is destroyed first and its pointer does not dangle.
    FARMMAIN::ScopedScriptVarTable scopedVars{&vars};
    std::deque<int> script;
    int draws = 0;

private:
    int32_t m_savedMode = 1;
};
