// The current map's scenery switch bits, each change told to the background model.
#include "rules/state/sceneryflags.h"

#include "game/field/ctaskbg.h"

namespace FARMMAIN {

namespace {

// Guards the shifts below: a negative or large index must not become a shift count.
bool IsSwitch(int32_t index) { return index >= 0 && index < SceneryFlags::kSwitchCount; }

void TellModel(int32_t index, bool shown, int32_t value)
{
    CTaskBG* bg = CTaskBG::GetInstance();
    if (CBgModel* model = bg != nullptr ? bg->GetBgModel() : nullptr) {
        model->SetScenerySwitch(index, shown, value);
    }
}

} // namespace

void SceneryFlags::Set(int32_t index, int32_t value)
{
    if (IsSwitch(index)) {
        bits |= 1u << index;
    }
    // Told outside the range test, so index 20 changes no bit yet still reaches the model, as does
    // a switch that was already set.
    TellModel(index, true, value);
}

void SceneryFlags::Clear(int32_t index, int32_t value)
{
    if (IsSwitch(index)) {
        bits &= ~(1u << index);
    }
    TellModel(index, false, value);
}

// An index without a bit, negative ones included, reads as clear.
bool SceneryFlags::IsClear(int32_t index) const { return !IsSwitch(index) || (bits >> index & 1u) == 0; }

} // namespace FARMMAIN
