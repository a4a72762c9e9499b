// A save hands a townsperson any place, schedule position, lag and held
// animation, and the clock may stand anywhere: following the schedule must
// never read past a table, divide by zero or overflow.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzzbytes/fuzzbytes.h"
#include "game/chara/ccharamng.h"
#include "mapfakes/quietfarmmapmanager.h"
#include "rules/map/humanobjects.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/villagerschedule.h"
#include "rules/state/villagertable.h"

namespace {

using namespace FARMMAIN;

// Places one townsperson, chosen and filled from the input, in a small object table beside a
// player and lets a random clock, schedule position and lag act on it. The townsperson follows
// either its own schedule or the fixed plan below, which gathers awkward cases such as a null stop
// and a null variant. Operations run only if the created object really is a HumanBaseObject, but
// the cleanup of object, twins and factory is reached either way.
class Table : public mapfakes::QuietFarmMapManager {
public:
    MapObject* GetObject(int index) override
    {
        // The range check comes before the cast, so a negative index gives null instead of a huge
        // offset.
        return index >= 0 && index < kObjectCount ? objects[static_cast<std::size_t>(index)] : nullptr;
    }
    MapObject* objects[kObjectCount] = {};
};

class Figure : public MAP::CharacterObject {
public:
    Figure(MAP::MapManager* m, const MapLocation& at) : CharacterObject(m, at, 2, 0) {}
    DisplayObject* CreateDisplayObject() override { return nullptr; }
};

// Selects the variant for kPlan straight from an input value: -1 becomes 4294967295, far beyond
// the three variants, so whoever calls it must bound the result.
uint32_t Any(const FarmMainData& game) { return static_cast<uint32_t>(game.weatherTomorrow); }

// Every kind of route, a leg of no minutes and a variant that starts late.
constexpr TimedAxisPoint kAxis[] = {{2, 40, 0}, {2, 10, 1}, {9, -30, 0}};
constexpr TimedPoint kLine[] = {{1, 30, 30, 5}, {5, -20, 200, 4}};
constexpr LoopPoint kLoop[] = {{60, 0, 3, 1, 1}, {20, 65535, 0, 2, 0}, {0, 1, 2, 3, 1}};
constexpr LoopPointF kLoopF[] = {{50, 0.2f, 1, 0, 0}, {0, -3.0f, 0, 1, 0}};
// In these stops the fourth argument changes with the point type, 0 for kAxis, 1 for kLine, 2 for
// kLoop and 3 for kLoopF, so keep each pair together.
constexpr ScheduleStop kAxisRoute(2, 0, 0, 0, kAxis);
constexpr ScheduleStop kLineRoute(2, 0, 0, 1, kLine);
constexpr ScheduleStop kLoopRoute(3, 0, 0, 2, kLoop);
constexpr ScheduleStop kLoopFRoute(2, 0, 0, 3, kLoopF);
constexpr ScheduleStop kStand(2, 244, 171, 5);
// Start values ascend, and the entry at 60 has no stop at all, so a clock between 60 and 90 must
// be handled without a route.
constexpr ScheduleEntry kDay[] = {
    {0, &kAxisRoute}, {30, &kLineRoute}, {60, nullptr}, {90, &kLoopRoute}, {120, &kLoopFRoute}, {150, &kStand}};
// Nothing starts before 200, so an earlier clock finds no entry that has begun.
constexpr ScheduleEntry kLateDay[] = {{200, &kStand}, {210, &kAxisRoute}};
constexpr ScheduleVariant kVariant(kDay);
constexpr ScheduleVariant kLateVariant(kLateDay);
constexpr const ScheduleVariant* kVariants[] = {nullptr, &kVariant, &kLateVariant};
// The 3 must match the length of kVariants, whose first element is null.
constexpr VillagerSchedule kPlan{Any, 3, kVariants};

using Reader = pel_fuzz::ByteReader;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CCharaMng::Create();
    CCharaMng* mng = CCharaMng::GetInstance();
    std::vector<CCharaBase*> made;
    mng->SetFactory([&made](int32_t, int32_t) {
        auto chara = std::make_unique<CCharaBase>();
        made.push_back(chara.get());
        return chara;
    });
    Reader r{data, size};
    auto game = std::make_unique<FarmMainData>();
    // Any byte is let through, so the clock may read 255:255.
    game->calendar.hour = r.U8();
    game->calendar.minute = r.U8();
    game->weatherTomorrow = r.I32();
    // Gives 1 to 38; index 0 is kept for the player.
    const int32_t index = 1 + r.U8() % 38;
    if (r.U8() & 1) {
        game->villagers.CreateChild({0, 0});
    }
    // The child is created on one bit only, so its record can be asked for when there is none; a
    // null record skips the overwriting.
    if (VillagerRecord* record = index == kChildId ? game->villagers.GetChildRecord() : game->villagers.GetVillager(index)) {
        record->location = MapLocation{r.I32() % 8 == 0 ? 2 : r.I32(), r.F32(), r.F32(), r.I32()};
        record->scheduleVariant = static_cast<uint32_t>(r.I32());
        record->scheduleEntry = static_cast<uint32_t>(r.I32());
        record->pathIndex = static_cast<uint32_t>(r.I32());
        record->pathProgress = r.I32();
        record->heldAnimation = static_cast<uint16_t>(r.I32());
        // The id is replaced for one byte value in 256, so nearly every run keeps the id that
        // belongs to the record.
        record->villagerId = r.U8() == 0 ? r.I32() : record->villagerId;
    }
    Table manager;
    manager.shownMap = 2;
    Figure player(&manager, {2, r.F32(), r.F32(), r.I32()});
    manager.objects[0] = &player;
    std::unique_ptr<MAP::MapObject> object = MAP::CreateVillagerObject(index, &manager, game.get());
    auto* villager = dynamic_cast<MAP::HumanBaseObject*>(object.get());
    if (villager != nullptr) {
        villager->SetTableIndex(index);
        // Registers the townsperson under its own index, so that GetObject finds it as it finds
        // the player at 0.
        manager.objects[index] = villager;
        if (r.U8() & 1) {
            villager->SetSchedule(&kPlan);
        }
        villager->RefreshDisplay();
        const MAP::MapObjectContext context;
        for (int steps = 0; r.More() && steps < 512; ++steps) {
            switch (r.U8() % 10) {
            case 0: villager->ChooseSchedule(r.U8() % 5); break;
            // An even value aims the event at the townsperson's current map, which may differ from
            // the shown map 2.
            case 1: villager->ReactToPlayer({r.I32() % 2 == 0 ? villager->GetMapId() : 2, r.F32(), r.F32(), 0}); break;
            case 2: game->calendar.minute = r.U8(); game->calendar.hour = r.U8(); break;
            case 3: villager->SetSchedulePosition(r.U8(), r.U8(), r.U8()); break;
            case 4: villager->SetLagTimer(r.F32()); villager->SetPause(r.U8()); break;
            // Moves the player between map 2 and map 3, the same two that case 8 can show, so the
            // player may be on or off the shown map.
            case 5: player.SetPosition(r.U8() & 1 ? 2 : 3, r.I32() % 600, r.I32() % 600); break;
            case 6: villager->BeginEventControl(); break;
            case 7: villager->EndEventControl(); break;
            case 8: manager.shownMap = r.U8() & 1 ? 2 : 3; villager->RefreshDisplay(); break;
            default:
                // Runs 1 to 64 updates, since the count includes zero.
                for (int i = r.U8() % 64; i >= 0; --i) {
                    villager->Update(&context);
                }
                break;
            }
        }
    }
    // The townsperson must go before the twins it may still point to.
    object.reset();
    for (CCharaBase* twin : made) {
        mng->DeleteChara(twin);
    }
    // The factory captured made by reference, so it may not outlast this call.
    mng->SetFactory({});
    return 0;
}
