// LiveGameStateView as the PlayerView: the player and the child.
#include "rules/state/livegamestateview.h"

#include <algorithm>

#include "rules/state/gametext.h"
#include "rules/state/livegamestate/livestatereads.h"

namespace FARMMAIN {

// The live data is fetched anew on each call and not kept, as in the other methods here. When
// there is none, number getters give 0, text getters an empty string and yes-or-no getters false.
int32_t LiveGameStateView::GetPlayerStamina() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetStamina() : 0;
}

int32_t LiveGameStateView::GetPlayerMaxStamina() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetMaxStamina() : 0;
}

int32_t LiveGameStateView::GetPlayerFatiguePercent() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetFatiguePercent() : 0;
}

// Negative amounts are passed on as well. An amount of 40000 reaches the record as 32767, where a
// bare cast would have turned it into -25536.
void LiveGameStateView::AddPlayerStamina(int32_t amount)
{
    if (FarmMainData* data = GetLiveFarmMainData()) {
        // Wider amounts than the record takes are cut, not wrapped.
        data->player.AddStamina(static_cast<int16_t>(std::clamp<int32_t>(amount, INT16_MIN, INT16_MAX)));
    }
}

std::u16string LiveGameStateView::GetPlayerName() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? livestate::NameOf(data->player.name) : std::u16string();
}

// This is the call name, which is held apart from the name that GetPlayerName returns.
std::u16string LiveGameStateView::GetPlayerAltName() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetCallNameString() : std::u16string();
}

// True while fixedCallName is nonzero. StoreInputName resets that field when the player's name is
// typed in, so the answer turns false from then on.
bool LiveGameStateView::GetPlayerAltNameRuby() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->player.fixedCallName != 0;
}

// The value is the record's first field, passed on without translation; GetPlayerCostume hands out
// the same one as firstField.
int32_t LiveGameStateView::GetPlayerGender() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetFirstField() : 0;
}

// The child's name is looked up in the villagers under kChildId, not through the child record that
// the next method uses.
std::u16string LiveGameStateView::GetChildName() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->villagers.GetName(kChildId) : std::u16string();
}

// Writes form only when it returns true. On false the caller's variable keeps whatever it held, so
// the result must be tested first.
bool LiveGameStateView::GetChildForm(int32_t& form) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const ChildRecord* child = data != nullptr ? data->villagers.GetChildRecord() : nullptr;
    if (child == nullptr) return false;
    form = child->GetVariant();
    return true;
}

// Returns the farm name as stored, which is the field that StoreInputName fills for kind 8.
std::u16string LiveGameStateView::GetFarmStoredName() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? livestate::NameOf(data->farm.farmName) : std::u16string();
}

// The ball is the player's flag B, and IsBasketOwned reads flag A. The two are easy to mix up, as
// the flag names say nothing about the things they stand for.
bool LiveGameStateView::IsBallOwned() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->player.GetFlagB() != 0;
}

uint32_t LiveGameStateView::GetPlayerStepCount() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetStepCount() : 0;
}

GameStateView::StaminaSourceWords LiveGameStateView::GetStaminaSourceWords() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    // The three words are filled by position, so their order must follow the fields of
    // StaminaSourceWords. The first comes from a field of its own and the other two from
    // staminaSourceFlags.
    return {data->staminaSourceA, data->staminaSourceFlags.b, data->staminaSourceFlags.c};
}

std::string LiveGameStateView::GetPlayerFaceKey() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetFaceKey() : std::string();
}

// Works from the same birthday as GetPlayerBirthday but returns finished text. The kind and the
// separator go to the formatter unchanged.
std::u16string LiveGameStateView::FormatPlayerBirthday(int32_t kind, std::u16string_view separator) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    return GameText::FormatDateWithText(data->player.GetBirthday(), kind, separator, true, true, true);
}

int32_t LiveGameStateView::GetPlayerStaminaSteps() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetStaminaSteps() : 0;
}

bool LiveGameStateView::GetPlayerFatigueHalving() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->player.GetFatigueHalving() != 0;
}

// Gives 0 both when there is no live game and when there is no child record.
int32_t LiveGameStateView::GetChildVillagerId() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const ChildRecord* child = data != nullptr ? data->villagers.GetChildRecord() : nullptr;
    return child != nullptr ? child->villagerId : 0;
}

GameStateView::SeasonDate LiveGameStateView::GetPlayerBirthday() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const SeasonDay day = data->player.GetBirthday();
    // The stored day is turned into the view's own date type field by field, season first.
    return {day.season, day.day};
}

// No child gives nullopt, unlike GetPlayerBirthday, which falls back to a default date. Callers
// can therefore tell a missing child from a real birthday.
std::optional<GameStateView::SeasonDate> LiveGameStateView::GetChildBirthday() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const ChildRecord* child = data != nullptr ? data->villagers.GetChildRecord() : nullptr;
    if (child == nullptr) return std::nullopt;
    const SeasonDay day = child->GetBirthday();
    return SeasonDate{day.season, day.day};
}

// The names cross over between view and record: the view's costume is the record's bodyVariant,
// and the view's colour is what the record calls its costume. SetPlayerCostume uses the same
// pairing, so change both together.
GameStateView::PlayerCostume LiveGameStateView::GetPlayerCostume() const
{
    PlayerCostume out;
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return out;
    const PlayerRecord& player = data->player;
    out.firstField = player.GetFirstField();
    out.lookBit = player.faceType;
    out.bodyType = player.bodyType;
    out.costume = player.bodyVariant;
    out.colour = player.GetCostume();
    return out;
}

// Changes only the costume and the colour; the body type and the look bit that GetPlayerCostume
// also reports stay as they are. The costume is kept in a uint8_t and should lie between 0 and
// 255.
void LiveGameStateView::SetPlayerCostume(int32_t costume, int32_t colour)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return;
    data->player.bodyVariant = static_cast<uint8_t>(costume);
    data->player.SetCostume(colour);
}

// Stores a typed name on whatever the kind stands for. The slot matters only for animals kept in
// numbers: cows, sheep, hens and rabbits. Returns false when the kind is unknown or its target
// doesn't exist, and in that case nothing has been written.
bool LiveGameStateView::StoreInputName(int32_t kind, int32_t slot, std::u16string_view name)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    // Shared by the animal cases, so that a missing animal always ends in false and never in a
    // write through a null pointer.
    const auto nameAnimal = [name](AnimalRecord* animal) {
        if (animal == nullptr) return false;
        animal->SetName(name);
        return true;
    };
    switch (kind) {
    case 0: return nameAnimal(data->farm.GetHorse());
    case 1: return nameAnimal(data->farm.barn.GetCow(slot));
    // Kinds 2 and 6 both name a sheep, found by the same slot number.
    case 2:
    case 6: return nameAnimal(data->farm.barn.GetSheep(slot));
    case 3: return nameAnimal(data->farm.coop.GetHen(slot));
    case 7: return nameAnimal(data->farm.coop.GetRabbit(slot));
    case 4: {
        ChildRecord* child = data->villagers.GetChildRecord();
        if (child == nullptr) return false;
        child->SetName(name);
        return true;
    }
    // A new player name touches three fields. The stored name and the name both take the text, and
    // fixedCallName goes back to 0, which GetPlayerAltNameRuby reports as false.
    case 5:
        data->player.SetStoredName(name);
        data->player.SetName(std::u16string(name));
        data->player.fixedCallName = 0;
        return true;
    case 8: data->farm.farmName.Set(name); return true;
    default: return false;
    }
}

bool LiveGameStateView::IsBasketOwned() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->player.GetFlagA() != 0;
}

} // namespace FARMMAIN
