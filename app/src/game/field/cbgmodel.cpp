// The base of the stage models: game state updates, the clock and the default stage view.
#include "game/field/cbgmodel.h"

#include <array>
#include <cmath>
#include <numbers>

#include "game/field/ctaskmaingame.h"
#include "game/field/fieldmap.h"
#include "render/model/cbone.h"

namespace {

StageViewApplier g_viewApplier = nullptr;
AttachedEffectStopper g_effectStopper = nullptr;

void TurnAboutZ(pel::CBone* hand, float angle)
{
    // The quaternion is stored as x, y, z, w, so half the angle goes into sine and cosine. The
    // rotation is replaced, not added to, so repeated calls do not build up.
    hand->m_rotation = Eigen::Vector4f(0.0f, 0.0f, std::sin(angle / 2.0f), std::cos(angle / 2.0f));
}

} // namespace

void SetStageViewApplier(StageViewApplier applier) { g_viewApplier = applier; }
void SetAttachedEffectStopper(AttachedEffectStopper stopper) { g_effectStopper = stopper; }

CBgModel::CBgModel() = default;

CBgModel::CBgModel(pel::zem::Bytes image, bool colorChange) : CAppModel(image, colorChange)
{
    cullEnabled = false;
    meshCullEnabled = true;
}

// Only the list goes: the stage stops the effects on the game thread
// before the model is handed to the release thread.
CBgModel::~CBgModel() = default;

void CBgModel::UpdateByGameState()
{
    static const std::array<const char*, 2> kHands = {"tansin", "chosin"};
    // A null result is stored too: index 0 must stay the hour hand and index 1 the minute hand for
    // SetClock.
    for (const char* name : kHands) clockHands.push_back(FindNode(name));
}

void CBgModel::SetClock(int hour, int minute)
{
    if (clockHands.size() < 2 || clockHands[0] == nullptr || clockHands[1] == nullptr) return;
    constexpr float kTurn = -2.0f * std::numbers::pi_v<float>;
    const float minutes = float(minute) / 60.0f;
    // The hour hand moves on with the minutes. At 3:30 it turns (0.5 + 3) / 12 of a full negative
    // turn, -105 degrees, and the minute hand -180. Hour 15 adds one whole turn and looks the
    // same.
    TurnAboutZ(clockHands[0], (minutes + float(hour)) / 12.0f * kTurn);
    TurnAboutZ(clockHands[1], minutes * kTurn);
}

StageView CBgModel::DefaultStageView()
{
    StageView view;
    if (IsIndoorMap()) {
        view.composite[0] = 1.0f;
        view.composite[1] = 1.9f;
    }
    return view;
}

void CBgModel::ApplyView(const StageView& view)
{
    if (CTaskMainGame::GetInstance() == nullptr || g_viewApplier == nullptr) return;
    g_viewApplier(view);
}

void CBgModel::ApplyStageView() { ApplyView(DefaultStageView()); }

void CBgModel::StopAttachedEffects()
{
    // Without a main game the list is kept. Otherwise the stopper must see it before it is
    // emptied.
    if (CTaskMainGame::GetInstance() == nullptr || attachedEffects.empty()) return;
    if (g_effectStopper != nullptr) g_effectStopper(this, attachedEffects);
    attachedEffects.clear();
}
