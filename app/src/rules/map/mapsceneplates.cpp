// The field scene's name plates and villager portraits in the
// conversation scene.
#include <array>
#include <cstddef>
#include <cstdint>

#include "game/talk/cadvscene.h"
#include "rules/map/mapscene.h"
#include "rules/map/mapscenebody.h"
#include "sys/string/numbertext.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::MAP {

namespace {

// Passes name plate texts and portrait expressions to the conversation scene, and changes nothing
// there while no such scene exists. Numbers are turned into text first and then take the same path
// as other plates.
constexpr std::size_t kNumberPlateUnits = 64;

} // namespace

void MapScene::SetNamePlate(int32_t plate, std::u16string_view text)
{
    if (CAdvScene* adv = CAdvScene::GetInstance()) {
        adv->SetSubstitution(plate, text);
    }
}

void MapScene::SetNamePlateNumber(int32_t plate, int32_t number, int32_t digits)
{
    std::array<char16_t, kNumberPlateUnits> text{};
    NumberToDigitText(number, text.data(), text.size(), digits);
    // The plate text ends at the first zero unit, so the unused rest of the 64 units is not
    // passed.
    SetNamePlate(plate, text.data());
}

void MapScene::SetVillagerPortraitSide(int32_t villager, int32_t side)
{
    FarmMainData* data = m_impl->data;
    const RelationRecord* r = data != nullptr ? data->villagers.GetRelationRecordB(villager) : nullptr;
    if (r == nullptr || !r->IsFreeToCourt()) {
        return;
    }
    CAdvScene* adv = CAdvScene::GetInstance();
    const uint32_t level = r->GetHeartLevel();
    // SetFace stands first in the test, so it runs even without a conversation scene; the
    // expression changes only if it succeeds.
    if (SetFace(level) && adv != nullptr) {
        adv->SetPortraitExpression(side, static_cast<int32_t>(level));
    }
    if (adv != nullptr) {
        adv->SetExpressionShown(true, side);
    }
}

} // namespace FARMMAIN::MAP
