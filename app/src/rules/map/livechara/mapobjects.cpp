// The map-object calls of the live character services: talk, scripts, the
// player's map object, pushing, calls, shipping and riding.
#include "rules/map/livecharaservices.h"

#include <cmath>

#include "rules/map/livechara/shared.h"
#include "game/chara/cplayer.h"
#include "game/field/fieldmap.h"
#include "rules/map/collisiongrid.h"
#include "rules/map/animalbaseobject.h"
#include "rules/map/characterobject.h"
#include "rules/map/dogobject.h"
#include "rules/map/horseobject.h"
#include "rules/map/humanbaseobject.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/script/vars/scriptvars.h"

namespace FARMMAIN::MAP {

namespace {

// Reaches the map objects of the rule side, the player, animals, villagers and horse, through
// their index in the map manager. An index is checked against kObjectCount before the lookup where
// this code does the lookup itself, and a dynamic_cast then makes sure the slot holds the kind of
// object the call is for. A wrong kind, an empty slot or a missing manager all end the same way:
// actions do nothing and queries return false or a fallback. PushableAt does this for animals, so
// pushing a villager or an empty slot has no effect.
AnimalBaseObject* PushableAt(int32_t index)
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr || index < 0 || index >= MapManager::kObjectCount) return nullptr;
    return dynamic_cast<AnimalBaseObject*>(manager->GetObject(index));
}

// A bell event carries whole map pixels, so the fraction is cut off: 12.9 becomes 12. The y here
// is the second map axis and not a height.
BellEvent BellAt(const CharaServices::MapSpot& at)
{
    return {at.mapId, static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)};
}

// Null covers no manager, an empty horse slot and a slot holding something else, so callers need
// only this one check.
HorseObject* LiveHorseObject()
{
    MapManager* manager = MapManager::GetInstance();
    return manager != nullptr ? dynamic_cast<HorseObject*>(manager->GetObject(HorseObject::kHorseObject)) : nullptr;
}

} // namespace

bool LiveCharaServices::FindTalkObject(int32_t index, TalkObject& out) const
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr || index < 0 || index >= MapManager::kObjectCount) return false;
    const MapObject* object = manager->GetObject(index);
    if (object == nullptr) return false;
    // Cleared first because only characters fill in talkId and eventMoveDone. For any other object
    // those keep their defaults, and the call still returns true.
    out = {};
    out.eventControlled = object->IsEventControlled();
    if (const auto* character = dynamic_cast<const CharacterObject*>(object)) {
        out.talkId = character->GetTalkId();
        out.eventMoveDone = character->IsEventMoveDone();
    }
    return true;
}

void LiveCharaServices::QueueEventScript(int32_t script, int32_t param, int32_t queue)
{
    if (FarmMainMapManager_Implement* manager = livechara::RunningFarmManager()) manager->QueueEventScript({script, param}, queue);
}

// The return value says whether there is an answer at all, and shown holds the answer. On false,
// shown keeps what the caller had in it.
bool LiveCharaServices::GetPlayerCarryFlag(bool& shown) const
{
    MapManager* manager = MapManager::GetInstance();
    if (!HasMainGame() || manager == nullptr) return false;
    const auto* boy = dynamic_cast<const BoyObject*>(manager->GetObject(livechara::kPlayerIndex));
    if (boy == nullptr) return false;
    shown = boy->IsHeldShown() != 0;
    return true;
}

bool LiveCharaServices::IsMapObjectPresent(int32_t index) const
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr || index < 0 || index >= MapManager::kObjectCount) return false;
    const MapObject* object = manager->GetObject(index);
    // An object can exist in its slot without being on a map, so a non-null pointer alone does not
    // mean it is present.
    return object != nullptr && object->GetMapId() != MapObject::kNoMap;
}

void LiveCharaServices::ReleasePlayerEventControl()
{
    if (BoyObjectImplement* boy = livechara::LivePlayerObject()) boy->EndEventControl();
}

// Copies the player's world position back to the map object. It returns false without writing
// anything when there is no main game, manager or player object, or while the map is frozen.
bool LiveCharaServices::WritePlayerLocation(float x, float z, int32_t direction)
{
    MapManager* manager = MapManager::GetInstance();
    if (!HasMainGame() || manager == nullptr || IsMapFrozen()) return false;
    BoyObjectImplement* boy = livechara::LivePlayerObject();
    if (boy == nullptr) return false;
    // The object places the player at its pixel's corner: a sliver under
    // the pixel from the round trip through world units must not lose it.
    const MapPosition at = WorldToMapPos({x, 0.0f, z});
    // Adds a thousandth before rounding down: 41.9996 gives 42 where a bare floor would give 41,
    // while 41.5 still gives 41. Floor is used and not a plain cast so that negative values also
    // go down: -0.5 gives -1 and not 0.
    const auto pixel = [](float v) { return static_cast<int32_t>(std::floor(v + 1e-3f)); };
    boy->SetPosition(manager->GetMapId(), pixel(at.x), pixel(at.y));
    boy->SetDirection(direction);
    // Comes last, so that what the player carries is updated from the new position and direction
    // and not from the old ones.
    boy->UpdateCarriedPosition();
    return true;
}

void LiveCharaServices::AddPlayerStep()
{
    if (PlayerRecord* player = livechara::LivePlayer()) player->AddStep();
}

// Stricter than IsMapObjectPresent: the object must be on the map the manager is on, not merely on
// some map.
bool LiveCharaServices::IsMapObjectOnShownMap(int32_t index) const
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr || index < 0 || index >= MapManager::kObjectCount) return false;
    const MapObject* object = manager->GetObject(index);
    return object != nullptr && object->GetMapId() == manager->GetMapId();
}

void LiveCharaServices::EndHorseTalk()
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr) return;
    if (auto* horse = dynamic_cast<HorseObject*>(manager->GetObject(HorseObject::kHorseObject))) horse->EndTalk();
}

// Both checks must pass, since being in an action and being busy are separate states of the
// object. No player object means no talk.
bool LiveCharaServices::CanPlayerObjectTalk() const
{
    const BoyObjectImplement* boy = livechara::LivePlayerObject();
    return boy != nullptr && !boy->IsInAction() && !boy->IsBusy();
}

void LiveCharaServices::SetPlayerTalkIndex(int32_t index)
{
    if (BoyObjectImplement* boy = livechara::LivePlayerObject()) boy->SetTalkId(index);
}

int32_t LiveCharaServices::GetPlayerObjectCondition() const
{
    const BoyObjectImplement* boy = livechara::LivePlayerObject();
    return boy != nullptr ? boy->GetCondition() : 0;
}

void LiveCharaServices::SetPlayerObjectCondition(int32_t code)
{
    if (BoyObjectImplement* boy = livechara::LivePlayerObject()) boy->SetCondition(code);
}

// The namespace is spelled out because the bare name would find this member and recurse.
void LiveCharaServices::SetScriptVar(uint32_t id, int32_t value) { FARMMAIN::SetScriptVar(id, value); }

// Fills in the box for an object on another map as well, so the caller must look at onPlayerMap
// and excluded before colliding with it. On false, out is left unwritten.
bool LiveCharaServices::GetPushBox(int32_t index, PushBox& out) const
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr || index < 0 || index >= MapManager::kObjectCount) return false;
    const MapObject* object = manager->GetObject(index);
    if (object == nullptr) return false;
    out.onPlayerMap = object->GetMapId() == manager->GetMapId();
    // A villager running late walks through the player.
    const auto* human = dynamic_cast<const HumanBaseObject*>(object);
    out.excluded = human != nullptr && human->IsLate();
    // The medium rectangle becomes the outer box and the small one the inner box, both taken at
    // the same moment so that they belong to one position.
    const MapRect block = object->GetRectMedium();
    const MapRect inner = object->GetRectSmall();
    out.left = block.left;
    out.top = block.top;
    out.right = block.right;
    out.bottom = block.bottom;
    out.innerLeft = inner.left;
    out.innerTop = inner.top;
    out.innerRight = inner.right;
    out.innerBottom = inner.bottom;
    return true;
}

bool LiveCharaServices::IsMapObjectPushed(int32_t index) const
{
    const AnimalBaseObject* animal = PushableAt(index);
    return animal != nullptr && animal->IsPushed();
}

// The animals walk a push out for as long as their own rules say.
void LiveCharaServices::PushMapObject(int32_t index, int32_t direction, int32_t /*frames*/)
{
    if (AnimalBaseObject* animal = PushableAt(index)) animal->Push(direction);
}

int32_t LiveCharaServices::FindObjectInFront() const
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    const auto* boy = manager != nullptr ? dynamic_cast<const CharacterObject*>(manager->GetObject(livechara::kPlayerIndex))
                                         : nullptr;
    // kObjectCount is one past the last valid index, so it can stand for nobody. The index checks
    // in this code reject it, which makes it harmless to pass on.
    if (boy == nullptr) return MapManager::kObjectCount;
    MapPosition at;
    boy->GetPosition(at);
    // FrontRect takes 16.16 fixed point, so a position of 10.5 goes in as 688128. Positions have
    // to stay below 32768 to fit the 32-bit value.
    const MapRect16 front = FrontRect(static_cast<int32_t>(at.x * 65536.0f), static_cast<int32_t>(at.y * 65536.0f),
                                      boy->GetDirection());
    // Limits each edge before narrowing it to 16 bits. A plain cast would wrap 40000 round to
    // -25536 and turn the rectangle inside out; clamped, it stays at 32767.
    const auto clamp16 = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
    const MapRect rect{clamp16(front.x0), clamp16(front.z0), clamp16(front.x1), clamp16(front.z1)};
    return manager->FindObjectAt(at, rect);
}

void LiveCharaServices::AddMapObject(int32_t index)
{
    if (FarmMainMapManager_Implement* manager = livechara::RunningFarmManager()) manager->SpawnObject(index);
}

void LiveCharaServices::RemoveMapObject(int32_t index)
{
    if (FarmMainMapManager_Implement* manager = livechara::RunningFarmManager()) manager->DeleteObject(index);
}

void LiveCharaServices::NotifyShipping()
{
    if (FarmMainMapManager_Implement* manager = livechara::RunningFarmManager()) manager->NotifyShipping();
}

void LiveCharaServices::ShipItem(int32_t item, int32_t count, uint8_t variant)
{
    if (BoyObjectImplement* boy = livechara::LivePlayerObject()) boy->ShipItem(item, count, variant);
}

void LiveCharaServices::SetOffer(int32_t item, int32_t kind, uint8_t flag)
{
    if (BoyObjectImplement* boy = livechara::LivePlayerObject()) boy->SetOffer(item, kind, flag);
}

void LiveCharaServices::SetPlayerTalkMark()
{
    if (BoyObjectImplement* boy = livechara::LivePlayerObject()) boy->SetTalkMark();
}

void LiveCharaServices::SetPlayerAnimalIndex(int32_t index)
{
    // The player object keeps the index in one byte. Without this check 256 would be cut to 0 and
    // point at a different animal.
    if (index < 0 || index > 0xFF) return;
    if (BoyObjectImplement* boy = livechara::LivePlayerObject()) boy->SetAnimalIndex(static_cast<uint8_t>(index));
}

// Gives the position with its fraction, unlike BellAt, which cuts it off. The spot can therefore
// be passed straight to the call methods below.
bool LiveCharaServices::GetPlayerObjectSpot(MapSpot& out) const
{
    const auto* player = dynamic_cast<const CharacterObject*>(livechara::LiveObject(livechara::kPlayerIndex));
    if (player == nullptr) return false;
    MapLocation at;
    player->GetLocation(at);
    out = {at.mapId, at.x, at.y};
    return true;
}

void LiveCharaServices::CallDogObject(int32_t index, const MapSpot& at)
{
    // The cast drops the call when the index names anything but a dog.
    if (auto* dog = dynamic_cast<DogObject*>(livechara::LiveObject(index))) dog->CallDog(BellAt(at));
}

void LiveCharaServices::CallHorseObject(const MapSpot& at)
{
    if (auto* horse = dynamic_cast<HorseObject*>(livechara::LiveObject(HorseObject::kHorseObject))) horse->CallHorse(BellAt(at));
}

void LiveCharaServices::CallVillagerObject(int32_t index, const MapSpot& at)
{
    if (auto* villager = dynamic_cast<HumanBaseObject*>(livechara::LiveObject(index))) {
        // A villager gets the exact spot and not a bell event, so no fraction is cut off here. The
        // last field is simply given as 0.
        villager->ReactToPlayer(MapLocation{at.mapId, at.x, at.y, 0});
    }
}

bool LiveCharaServices::HasHorseObject() const { return LiveHorseObject() != nullptr; }

// Changes the horse's side only. The player's side is BeginPlayerRide, and neither calls the
// other, so the caller has to make both calls. Getting off is split the same way between
// DismountHorseObject and EndPlayerRide.
void LiveCharaServices::MountHorseObject()
{
    if (HorseObject* horse = LiveHorseObject()) horse->Mount();
}

void LiveCharaServices::DismountHorseObject()
{
    if (HorseObject* horse = LiveHorseObject()) horse->Dismount();
}

void LiveCharaServices::BeginPlayerRide()
{
    if (BoyObjectImplement* boy = livechara::LivePlayerObject()) boy->Mount();
}

void LiveCharaServices::EndPlayerRide()
{
    if (BoyObjectImplement* boy = livechara::LivePlayerObject()) boy->Dismount();
}

// Writes to the horse's record in the farm data and not to its map object, so it works even when
// no horse object is on hand. A farm without a horse is skipped.
void LiveCharaServices::MarkHorseRidden()
{
    FarmMainData* data = GetLiveFarmMainData();
    if (AnimalRecord* horse = data != nullptr ? data->farm.GetHorse() : nullptr) horse->SetRidden(1);
}

// The coordinates are handed over as they come, with no conversion from world units, so the caller
// must pass them in the object's own fixed form. World z becomes the map's y.
void LiveCharaServices::PlaceHorseObject(int32_t fixedX, int32_t fixedZ)
{
    HorseObject* horse = LiveHorseObject();
    if (horse == nullptr) return;
    horse->SetX(fixedX);
    horse->SetY(fixedZ);
    // The horse faces the way the player does. If there is no player object it is still moved and
    // keeps its old direction.
    if (const BoyObjectImplement* boy = livechara::LivePlayerObject()) horse->SetDirection(boy->GetDirection());
}

} // namespace FARMMAIN::MAP
