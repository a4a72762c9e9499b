// A saved game hands the dogs and the horse any record, and the player and
// the clock any call at any time: the pets must never overflow, read past
// their tables or touch a twin the registry no longer holds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzzbytes/fuzzbytes.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cpets.h"
#include "mapfakes/quietmapmanager.h"
#include "rules/map/dogobject.h"
#include "rules/map/horseobject.h"
#include "rules/state/animalrecord.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

namespace {

using Reader = pel_fuzz::ByteReader;

// Shows one map, every map on one grid, the player as object 0.
class Field : public mapfakes::QuietMapManager {
public:
    // The cells start zeroed; shownMap belongs to the base class, so it is set in the body rather
    // than in the initializer list.
    Field() : cells(std::size_t{64} * 48 * FARMMAIN::MAP::MapCell::kSize) { shownMap = 2; }
    // The view borrows a bare pointer, so 64 and 48 must stay equal to the dimensions used to size
    // cells.
    FARMMAIN::MAP::CollisionMapView GetMapData(int32_t) override { return {cells.data(), nullptr, 64, 48, 0}; }
    FARMMAIN::MAP::MapObject* GetObject(int index) override { return index == 0 ? player : nullptr; }
    std::vector<uint8_t> cells;
    // Null until the player exists, because the player's constructor needs the field first.
    FARMMAIN::MAP::MapObject* player = nullptr;
};

// Gives the pets a player with a location but no display object.
class StandIn : public FARMMAIN::MAP::CharacterObject {
public:
    StandIn(FARMMAIN::MAP::MapManager* m, const FARMMAIN::MapLocation& at) : CharacterObject(m, at, 0, 0) {}
    DisplayObject* CreateDisplayObject() override { return nullptr; }
};

} // namespace

// Builds a live game, a field, a player, a dog and a horse from the input, then runs up to 512
// operations on them. The pets hold pointers to the field and to their records, so all of these
// are declared earlier and outlive them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CCharaMng::Create();
    CCharaMng* mng = CCharaMng::GetInstance();
    mng->SetFactory([](int32_t code, int32_t) -> std::unique_ptr<CCharaBase> {
        // Code 57 yields a horse and any other code a dog, so the twin's class follows from the
        // code asked for.
        if (code == 57) {
            return std::make_unique<CPetHorse>();
        }
        return std::make_unique<CPetDog>();
    });
    Reader r{data, size};
    auto game = std::make_unique<FARMMAIN::FarmMainData>();
    FARMMAIN::ScopedLiveGame live(game.get());
    Field field;
    for (std::size_t i = 0; i < field.cells.size(); i += FARMMAIN::MAP::MapCell::kSize) {
        // Takes one input byte per cell, 3072 in all, and sets the cell's first byte to 1 when the
        // low three bits are zero: 0x10 gives 1, 0x11 gives 0. The cell's other bytes stay zero.
        field.cells[i] = (r.U8() & 7) == 0 ? 1 : 0;
    }
    // The remainder keeps its sign, so x runs from -599 to 599 and the player may start at
    // negative coordinates.
    StandIn player(&field, {2, static_cast<float>(r.I32() % 600), static_cast<float>(r.I32() % 400), 0});
    field.player = &player;

    std::vector<uint32_t> words(FARMMAIN::AnimalRecord::kDogWordCount);
    for (uint32_t& w : words) {
        w = static_cast<uint32_t>(r.I32());
    }
    FARMMAIN::AnimalRecord dogRecord;
    dogRecord.FromWords(words);
    FARMMAIN::AnimalRecord horseRecord;
    // The horse reads a prefix of the dog's words, which needs kHorseWordCount to be no larger
    // than kDogWordCount.
    horseRecord.FromWords(std::span<const uint32_t>(words.data(), FARMMAIN::AnimalRecord::kHorseWordCount));
    auto dog = std::make_unique<FARMMAIN::MAP::DogObject>(&field, &dogRecord);
    auto horse = std::make_unique<FARMMAIN::MAP::HorseObject>(&field, &horseRecord);

    for (int steps = 0; r.More() && steps < 512; ++steps) {
        const uint8_t op = r.U8();
        // Read on every step, even for operations that ignore it, so the input advances before the
        // switch. Three selector bytes in four keep the event on the shown map 2.
        const FARMMAIN::MAP::BellEvent at{r.U8() % 4 == 0 ? r.I32() : 2, r.I32() % 1024, r.I32() % 1024};
        switch (op % 20) {
        case 0: dog->CallDog(at); break;
        case 1: dog->OnBallThrown(at); break;
        case 2: dog->Strike(); break;
        case 3: dog->HoldStill(r.I32()); break;
        // Bit 0x20 of the operation byte doubles as the flag: 4 and 44 both land here, but only 44
        // (0x2C) passes true.
        case 4: dog->React(at, (op & 0x20) != 0); break;
        case 5: dog->HoldForEvent(); break;
        case 6: dog->RefreshDisplay(); break;
        // The dog stays alive without its twin, so the following operations meet a dropped one.
        case 7: mng->DeleteChara(dog->GetTwin()); break;
        case 8: horse->Mount(); break;
        case 9: horse->Dismount(); break;
        case 10: horse->CallHorse(at); break;
        case 11: horse->Push(r.I32()); break;
        case 12: horse->Brush(); horse->EndPush(); break;
        case 13: horse->SendHome(); break;
        case 14: horse->RefreshDisplay(); break;
        case 15:
            game->calendar.hour = static_cast<uint8_t>(r.U8() % 24);
            game->calendar.minute = static_cast<uint8_t>(r.U8() % 60);
            break;
        case 16: dog->UpdateEventControlled(nullptr); horse->UpdateEventControlled(nullptr); break;
        case 17: player.SetLocation({r.U8() % 2 == 0 ? 2 : r.I32(), static_cast<float>(r.I32() % 1024), 100.0f, 0}); break;
        default:
            // Counting down to zero inclusive gives 1 to 64 rounds, so this case always updates
            // both pets at least once.
            for (int n = r.U8() % 64; n >= 0; --n) {
                dog->Update(nullptr);
                horse->Update(nullptr);
            }
            break;
        }
    }
    // The pets go first, while the registry, field and records they use still exist.
    dog.reset();
    horse.reset();
    mng->SetFactory({});
    return 0;
}
