#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/chara/charaservices.h"
#include "sys/base/log.h"
#include "ui/gamestateview.h"

namespace charatest {

// A record of script variables and relationship records, installed while
// it lives.
class FakeStateView : public GameStateView {
public:
    FakeStateView() { SetGameStateView(this); }
    ~FakeStateView() override { SetGameStateView(nullptr); }
    int32_t GetScriptVar(uint32_t id) const override
    {
        const auto it = vars.find(id);
        return it != vars.end() ? it->second : 0;
    }
    bool HasRelationRecord(int32_t villager) const override { return relations.count(villager) != 0; }

    std::map<uint32_t, int32_t> vars;
    std::set<int32_t> relations;
};

// The services above the characters as a test sets them, installed while
// they live.
class FakeCharaServices : public CharaServices {
public:
    FakeCharaServices() { SetCharaServices(this); }
    ~FakeCharaServices() override { SetCharaServices(nullptr); }
    bool HasMainGame() const override { return mainGame; }
    bool IsMapFrozen() const override { return frozen; }
    bool FindTalkObject(int32_t index, TalkObject& out) const override
    {
        const auto it = objects.find(index);
        if (it == objects.end()) return false;
        out = it->second;
        return true;
    }
    void QueueEventScript(int32_t script, int32_t param, int32_t queue) override
    {
        queued.push_back({script, param, queue});
    }
    void ClearActionGuide() override { ++guideClears; }
    bool GetPlayerCarryFlag(bool& shown) const override
    {
        if (!hasPlayerObject) return false;
        shown = carryShown;
        return true;
    }

    struct Queued {
        int32_t script, param, queue;
        bool operator==(const Queued&) const = default;
    };
    bool mainGame = false;
    bool frozen = false;
    std::map<int32_t, TalkObject> objects;
    std::vector<Queued> queued;
    int guideClears = 0;
    bool hasPlayerObject = false;
    bool carryShown = false;
};

// The log lines written while it lives.
class LogLines {
public:
    LogLines() { m_previous = pel::log::SetCapture(&Capture); Lines().clear(); }
    ~LogLines() { pel::log::SetCapture(m_previous); }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }

private:
    static void Capture(const char* tag, const char* text) { Lines().push_back(std::string(tag) + ": " + text); }
    pel::log::Capture m_previous = nullptr;
};

} // namespace charatest
