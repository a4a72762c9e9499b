/*
 * Runs the watering game by passing input and frame steps to a rules object and carrying out what
 * it asks for. RunOwnPhase drives the demonstration and the gap between rounds, PlayFrame the
 * player's turn; both call TakeRequests, which turns the rules' flags into fades, effects, sounds
 * and poses. Display then matches the plot models to the rules' state.
 */
#pragma once

#include <array>

#include "game/minigame/cminigamedwarf.h"
#include "game/minigame/dwarfwaterrules.h"

// Task 4003: the dwarf's job of watering, a memory game of three rounds on
// a 5 x 5 field.
class CMinigameDwarfWater : public CMinigameDwarf {
public:
    static constexpr int32_t kTaskId = 4003;

    CMinigameDwarfWater();
    ~CMinigameDwarfWater() override;
    static void RegisterSceneTask();

    dwarfgame::WaterRules& GetRules() { return m_rules; }
    // 0 dry soil, 1 wet soil, 2 the sprout.
    CMgObj* GetPlotModel(int plot, int layer) const { return m_plots[static_cast<size_t>(plot)][static_cast<size_t>(layer)]; }
    static Eigen::Vector3f PlotPosition(int plot);

protected:
    void BuildSet() override;
    int32_t TargetFor(int32_t counter) override;
    void LeaveWindows() override;
    void StartPlay() override {}
    void PlayFrame() override;
    bool RunOwnPhase() override;
    void AfterPhases() override;
    void CountResult(std::vector<dwarfgame::ResultSheet::Line>& lines, int32_t& score) override;

private:
    void TakeRequests();
    void Display();

    dwarfgame::WaterRules m_rules;
    std::array<std::array<CMgObj*, 3>, dwarfgame::WaterRules::kPlots> m_plots{};
    std::array<Eigen::Vector3f, dwarfgame::WaterRules::kPlots> m_standPoints{};
    // Kept between the rules' save and restore requests.
    float m_savedYaw = 0.0f;
    bool m_moodShown = false;
};
