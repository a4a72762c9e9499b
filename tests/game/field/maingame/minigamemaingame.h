#pragma once

// What the minigames' runs over the real main game put around it alike.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/field/cenvironmentmng.h"
#include "game/talk/cadvscene.h"

namespace minigamemaingame {

// Records every environment change: weather and map.
class EnvironmentLog : public CEnvironmentMng {
public:
    void ChangeEnvironment(int32_t weather, const FARMMAIN::CalendarRecord&, int32_t mapId) override
    {
        changes.push_back({weather, mapId});
    }
    std::vector<std::pair<int32_t, int32_t>> changes;
};

// The conversation over the main game's own while a test lives: opens at
// once, idle, and every question answers `Choice` (of a window of two);
// the main game's scene is put back after.
template <int32_t Choice>
class QuietTalk : public CAdvScene {
public:
    explicit QuietTalk(CAdvScene* previous) : m_previous(previous) {}
    ~QuietTalk() override { ReplaceInstance(m_previous); }
    void Open() override { m_isOpen = true; }
    void Close() override { m_isOpen = false; }
    bool IsOpen() const override { return m_isOpen; }
    bool IsBusy() const override { return false; }
    void ShowMessageScaled(int32_t, float, bool) override {}
    void ShowMessageWithChoices(int32_t, const std::array<int32_t, kMaxChoices>&) override
    {
        SetChoiceWindow(Choice, 2);
    }

private:
    CAdvScene* m_previous;
    bool m_isOpen = false;
};

} // namespace minigamemaingame
