// The ground attributes under and ahead of the player: what button 7 does
// there, what standing there starts, and the action guide that tells it.

#include <algorithm>
#include <array>
#include <cmath>

#include "game/chara/cplayer.h"
#include "game/chara/services/animalhouses.h"
#include "game/chara/services/animals.h"
#include "game/chara/services/fieldwork.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/rucksack.h"
#include "game/chara/services/types.h"
#include "sys/input/cperipheral.h"

namespace {

// Button 7 and the action guide both pass over these and go on to the next point, so such a cell
// ahead does not hide one underfoot. The search is linear, so the order of the values carries no
// meaning.
constexpr std::array<int32_t, 39> kQuietAttributes = {
    253, 254, 258, 269, 275, 284, 287, 297, 304, 311, 350, 360, 401, 419, 420, 423, 446, 450, 455, 470,
    493, 501, 515, 547, 567, 568, 576, 579, 597, 602, 603, 604, 617, 727, 735, 747, 748, 758, 761};

// The attributes that queue their own script and nothing else.
constexpr std::array<int32_t, 11> kScriptAttributes = {326, 391, 511, 514, 517, 518, 521, 522, 541, 610, 725};

// World units along one side of a cell. CellOf divides by this to go from world to grid, while
// GuidePosition goes the other way through map pixels, so the two scales must describe the same
// grid.
constexpr float kGroundCellSize = 5.0f;
constexpr float kGroundMapPixelsPerCell = 8.0f;
constexpr float kWaterReach = 20.0f;
constexpr int32_t kWaterArea = 9;

constexpr int32_t kFodder = 375;
constexpr int32_t kChickenFeed = 376;
constexpr int32_t kCrop = 6;
// The crop store is offered only when there is room for one whole portion: integer division turns
// a room of 29 into 0 and a room of 30 into 1.
constexpr int32_t kCropPortion = 30;

// The guide messages.
enum Guide : int32_t {
    kGuideAny = 21000000,
    kGuideTalk = 21000001,
    kGuideDoor = 21000002,
    kGuideThrow = 21000019,
    kGuideFish = 21000021,
    kGuideOffer = 21000022,
    kGuideBell = 21000023,
    kGuideMount = 21000024,
    kGuidePutDown = 21000026,
    kGuideEnter = 21000027,
};

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// 698 lies inside the overall span but is not a riding script.
bool IsRidingScript(int32_t a) { return InRange(a, 679, 697) || a == 699; }

// Barn troughs: 630 is slot 0, 638..645 are 1..8, 631..637 are 9..15.
int32_t BarnTroughSlot(int32_t a)
{
    // Callers must pass 630 to 645 only. Nothing is checked here, and 629 would come out as slot
    // 7. The numbering is not continuous: 637 gives 15 and the next attribute, 638, gives 1.
    if (a == 630) return 0;
    if (a <= 637) return a - 631 + 9;
    return a - 638 + 1;
}

// The grid cell of a world point, by the current map's origin.
bool CellOf(const CharaMapQueries& mapQueries, const Eigen::Vector3f& point, int32_t& column, int32_t& row)
{
    float ox = 0.0f;
    float oz = 0.0f;
    if (!mapQueries.GetMapOrigin(ox, oz)) return false;
    // The offset is cut to whole units before the division and the quotient is cut again, so an
    // offset of 12.9 becomes 12, then 2.4, then column 2. Cutting goes toward zero: -4.9 still
    // gives column 0, while -5 gives -1 and is refused below.
    column = static_cast<int32_t>(std::trunc(std::trunc(point.x() - ox) / kGroundCellSize));
    row = static_cast<int32_t>(std::trunc(std::trunc(point.z() - oz) / kGroundCellSize));
    // Only the lower edges are tested here; the far edges are left to the result of GetGroundCell.
    // The column and row are already written when this returns false, so use them only after true.
    return column >= 0 && row >= 0;
}

// The cell may be read only after a true result. A missing map origin, a negative index and a
// failed cell lookup all come back as the same false.
bool ReadCell(const CharaMapQueries& mapQueries, const Eigen::Vector3f& point, CharaMapQueries::GroundCell& out,
              int32_t& column, int32_t& row)
{
    return CellOf(mapQueries, point, column, row) && mapQueries.GetGroundCell(column, row, out);
}

bool ReadCell(const CharaMapQueries& mapQueries, const Eigen::Vector3f& point, CharaMapQueries::GroundCell& out)
{
    int32_t column = 0;
    int32_t row = 0;
    return ReadCell(mapQueries, point, out, column, row);
}

// A cell that cannot be read counts as action 0. GuidePosition relies on this to end a run, which
// works because its caller has already skipped cells whose action is 0.
uint16_t ActionAt(const CharaMapQueries& mapQueries, int32_t column, int32_t row)
{
    CharaMapQueries::GroundCell cell;
    return mapQueries.GetGroundCell(column, row, cell) ? cell.action : 0;
}

// The middle of the runs of equal cells through (column, row), in world
// units at the height.
bool GuidePosition(const CharaMapQueries& mapQueries, int32_t column, int32_t row, uint16_t action, float height,
                   CharaServiceTypes::Point3& out)
{
    // The runs are followed only along the cell's own row and its own column, not over the whole
    // patch, so an L-shaped patch can give different middles from different cells.
    int32_t width = 0;
    int32_t depth = 0;
    if (!mapQueries.GetGroundGridSize(width, depth)) return false;
    int32_t left = column;
    int32_t right = column;
    int32_t top = row;
    int32_t bottom = row;
    while (left > 0 && ActionAt(mapQueries, left - 1, row) == action) --left;
    while (right + 1 < width && ActionAt(mapQueries, right + 1, row) == action) ++right;
    while (top > 0 && ActionAt(mapQueries, column, top - 1) == action) --top;
    while (bottom + 1 < depth && ActionAt(mapQueries, column, bottom + 1) == action) ++bottom;
    // Halving as a float keeps half cells: columns 4 to 6 give 5 and pixel 40, columns 4 to 7 give
    // 5.5 and pixel 44.
    const float px = static_cast<float>(left + right) / 2.0f * kGroundMapPixelsPerCell;
    const float pz = static_cast<float>(top + bottom) / 2.0f * kGroundMapPixelsPerCell;
    if (!mapQueries.MapPixelToWorld(px, pz, out.x, out.z)) return false;
    out.y = height;
    return true;
}

// The guide of an attribute on foot; 0 for none.
int32_t FootGuide(int32_t a)
{
    // A result of 0 is not the end for the caller: it then tests the quiet list and, failing that,
    // shows kGuideAny. Attributes with special conditions, such as 318 and 519, are handled before
    // this table is asked.
    switch (a) {
    case 314:
    case 315: return kGuideBell;
    case 320: return 21000016;
    case 510: return 21000012;
    case 511: return 21000009;
    case 512: return 21000010;
    case 513: return 21000014;
    case 514: return 21000007;
    case 517: return 21000008;
    case 518: return 21000013;
    case 521: return 21000006;
    case 522: return 21000004;
    case 537: return 21000015;
    case 541: return 21000005;
    case 652: return 21000003;
    case 1442: return 21000018;
    case 1444: return 21000017;
    default: return 0;
    }
}

} // namespace

bool IsQuietGroundAttribute(int32_t attribute)
{
    return std::find(kQuietAttributes.begin(), kQuietAttributes.end(), attribute) != kQuietAttributes.end();
}

bool CPlayer::CanReachWaterAhead()
{
    // The probe bit is set before the two map queries and cleared only when they fail, so a true
    // result leaves it set. UpdateActionGuide calls this as well, so drawing the guide also
    // changes the bit.
    SetStateBit(kBitActionProbe);
    const float yaw = GetYaw();
    // The point lies 20 units away along the yaw; yaw 0 looks along +z, so x stays the same and z
    // grows by 20.
    const float x = m_position.x + kWaterReach * std::sin(yaw);
    const float z = m_position.z + kWaterReach * std::cos(yaw);
    const CharaMapQueries* mapQueries = GetCharaMapQueries();
    if (mapQueries->IsAreaFree(x, z) && mapQueries->FindAreaValue(x, z) == kWaterArea) return true;
    ClearStateBit(kBitActionProbe);
    return false;
}

// Returns true when the press or the standing cell has been used up, even if nothing was started,
// as with a trough that is already full. False means that no action was taken here.
bool CPlayer::CheckGroundAttribute()
{
    if (IsPaused()) return false;
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaAnimalHouses* houses = GetCharaAnimalHouses();
    SetStateBit(kBitActionProbe);
    // Either of these bits blocks button 7. It also sends a rider past the riding branch to the
    // standing check below, since that branch needs both bits clear.
    const bool held = TestStateBit(kBitSlowWalk) || TestStateBit(kBitRunHeld);
    const bool pressed = pel::IsButtonTrigger(kButtonAction);
    const Eigen::Vector3f position(m_position.x, m_position.y, m_position.z);
    CharaMapQueries::GroundCell cell;

    // On the horse only the riding scripts ahead.
    if (TestStateBit(kBitRiding) && !held) {
        // The order of the tests matters: the cell is filled by ReadCell, so its action may be
        // looked at only after that call succeeds.
        if (!pressed || !ReadCell(*mapQueries, m_frontPoint, cell) || !IsRidingScript(cell.action)) return false;
        StopMoving();
        mapObjects->QueueEventScript(cell.action, 0, 0);
        PlayIdleMotion(0.1f);
        ChangePlayerState(&CPlayer::MessageWaitState);
        return true;
    }
    // Standing on a cell.
    if (!pressed || held || !TestStateBit(kBitFrontPointValid)) {
        // Standing triggers come from the cell's step value, not its action, and start without a
        // press. This branch also takes a press made while the front point is not valid, so button
        // 7 needs a valid point ahead even for what lies underfoot.
        if (ReadCell(*mapQueries, position, cell) && (cell.step == 1441 || cell.step == 1443) &&
            mapQueries->IsFieldPhase()) {
            mapObjects->QueueEventScript(cell.step, 0, 0);
            PlayIdleMotion(0.1f);
            return true;
        }
        ClearStateBit(kBitActionProbe);
        return false;
    }

    // Button 7: ahead, then underfoot.
    const bool carrying = TestStateBit(kBitCarrying);
    const int32_t item = m_heldItemId;
    const auto carries = [&](int32_t lo, int32_t hi) { return carrying && InRange(item, lo, hi); };
    const auto enter = [&](StateFunction state) {
        ChangePlayerState(state);
        return true;
    };
    // The target is stored before the state changes so that it is in place when FillFeedPlaceState
    // runs. Of the first two numbers one is a slot and the other is -1 for unused; the kind tells
    // the places apart: 0 barn trough, 1 barn box, 2 coop trough, 3 coop box, 4 nest.
    const auto fill = [&](int16_t a, int16_t b, int16_t kind) {
        m_feedTarget = {a, b, kind};
        return enter(&CPlayer::FillFeedPlaceState);
    };
    int32_t previous = 0;
    for (const Eigen::Vector3f& point : {m_frontPoint, position}) {
        if (!ReadCell(*mapQueries, point, cell)) continue;
        // An underfoot cell with action 0 takes over the attribute read ahead; if both are 0 the
        // loop ends without a match.
        const int32_t a = cell.action != 0 ? cell.action : previous;
        previous = a;
        // Set by the cases whose special action does not apply. They then share the ending after
        // the switch, which queues the attribute's own script and waits for its message.
        bool plain = false;
        switch (a) {
        case 0: continue;
        case 314:
        case 315:
            StartBellAction(a == 314 ? 1 : 0);
            return true;
        case 318:
            // Without water the search stops here and the underfoot cell is not tried.
            // CanReachWaterAhead has already cleared the probe bit.
            if (!CanReachWaterAhead()) return false;
            StopMoving();
            mapObjects->QueueEventScript(a, 0, 0);
            return true;
        case 341:
            // The wrong item, empty hands or too little room all lead to the attribute's script
            // instead.
            if (carries(kCrop, kCrop) && houses->GetFeedRoom(CharaAnimalHouses::kCoop) / kCropPortion >= 1) {
                return enter(&CPlayer::FeedCropToStoreState);
            }
            plain = true;
            break;
        case 385:
        case 646: {
            // 385 is the coop's chicken feed store and 646 the barn's fodder store; both follow
            // the same rules with their own building, item and states.
            const int32_t building = a == 385 ? CharaAnimalHouses::kCoop : CharaAnimalHouses::kBarn;
            const int32_t feed = a == 385 ? kChickenFeed : kFodder;
            const int32_t stock = houses->GetFeedStock(building);
            // With something in the hands the press is used up in either case, but the store state
            // starts only for the matching feed and while the stock is below the cap. Empty hands
            // take feed if there is stock, and an empty store runs its script.
            if (carrying) {
                if (item == feed && houses->GetFeedCap(building) - stock > 0) {
                    return enter(a == 385 ? &CPlayer::StoreChickenFeedState : &CPlayer::StoreFodderState);
                }
                return true;
            }
            if (stock > 0) return enter(a == 385 ? &CPlayer::TakeChickenFeedState : &CPlayer::TakeFodderState);
            plain = true;
            break;
        }
        case 386:
            // A nest already counting takes up one place in the building beforehand. With a
            // capacity of 8 and 7 occupants, a counting nest makes 8, which is not below 8, so the
            // item is refused and the script runs.
            if (carries(23, 28) &&
                (houses->IsNestCounting(0) ? 1 : 0) + houses->CountBuildingOccupied(true) <
                    houses->GetBuildingCapacity(true) &&
                !houses->GetNestFlag(0)) {
                return fill(0, -1, 4);
            }
            plain = true;
            break;
        case 387:
            if (carries(kChickenFeed, kChickenFeed)) {
                // A box that is already filled uses up the press in silence; the script is for a
                // player who does not carry the feed.
                if (!houses->IsBoxFeedFilled(CharaAnimalHouses::kCoop, 0)) return fill(-1, 0, 3);
                return true;
            }
            plain = true;
            break;
        case 388:
            if (carries(23, 28)) {
                StartMakerState(a);
                return true;
            }
            plain = true;
            break;
        case 628:
        case 629:
            if (carries(36, 41)) {
                StartMakerState(a);
                return true;
            }
            plain = true;
            break;
        case 647:
        case 648:
            if (carries(kFodder, kFodder)) {
                // 647 is box 0 and 648 is box 1. The box goes in the second number of the feed
                // target, unlike the trough slots.
                const int16_t slot = static_cast<int16_t>(a - 647);
                if (!houses->IsBoxFeedFilled(CharaAnimalHouses::kBarn, slot)) return fill(-1, slot, 1);
                return true;
            }
            plain = true;
            break;
        case 651:
            if (carries(262, 279)) {
                StartMakerState(a);
                return true;
            }
            plain = true;
            break;
        case 652:
            if (!carrying) {
                StopMoving();
                mapObjects->QueueEventScript(a, 0, 0);
                return true;
            }
            // Shipping does not start in the air, and the underfoot cell is not tried either.
            if (TestStateBit(kBitAirborne)) return false;
            return enter(&CPlayer::ShipItemState);
        default:
            // These stop the player and queue the script but leave the player state alone, whereas
            // the shared ending below also enters MessageWaitState.
            if (std::find(kScriptAttributes.begin(), kScriptAttributes.end(), a) != kScriptAttributes.end()) {
                StopMoving();
                mapObjects->QueueEventScript(a, 0, 0);
                return true;
            }
            if (InRange(a, 377, 384)) {
                if (carries(kChickenFeed, kChickenFeed)) {
                    // 377 to 384 map straight to slots 0 to 7, with none of the reordering the
                    // barn troughs need.
                    const int16_t slot = static_cast<int16_t>(a - 377);
                    if (!houses->IsFeedSlotFilled(CharaAnimalHouses::kCoop, slot)) return fill(slot, -1, 2);
                    return true;
                }
            } else if (InRange(a, 523, 528)) {
                continue;
            } else if (InRange(a, 630, 645)) {
                if (carries(kFodder, kFodder)) {
                    const int16_t slot = static_cast<int16_t>(BarnTroughSlot(a));
                    if (!houses->IsFeedSlotFilled(CharaAnimalHouses::kBarn, slot)) return fill(slot, -1, 0);
                    return true;
                }
            }
            plain = true;
            break;
        }
        // A quiet attribute ahead still lets the underfoot cell answer; any other ends the search
        // below.
        if (!plain || IsQuietGroundAttribute(a)) continue;
        ClearMoveRequests();
        mapObjects->QueueEventScript(a, 0, 0);
        PlayIdleMotion(0.1f);
        ChangePlayerState(&CPlayer::MessageWaitState);
        return true;
    }
    ClearStateBit(kBitActionProbe);
    return false;
}

// The sources are tried in order of priority and the first that applies decides the guide. The
// ground tests follow those of CheckGroundAttribute, so a change to what button 7 does there
// usually needs the same change here.
void CPlayer::UpdateActionGuide()
{
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    CharaAnimals* animals = GetCharaAnimals();
    if (TestStateBit(kBitSlowWalk) || TestStateBit(kBitRunHeld)) {
        hud->ClearActionGuide();
        return;
    }
    const bool riding = TestStateBit(kBitRiding);
    // 1. The trigger faced.
    if (CharaMapQueries::FacedTrigger trigger; mapQueries->FindPlayerTrigger(trigger)) {
        const int32_t map = trigger.targetMap;
        int32_t guide = 0;
        if (!riding) {
            // The three maps get the enter guide whatever the trigger's shape; elsewhere only
            // shape 2 counts as a door. A rider gets a guide for map 328 alone. A trigger without
            // a guide does not end the search.
            if (map == 334 || map == 330 || map == 251) guide = kGuideEnter;
            else if (trigger.shape == 2) guide = kGuideDoor;
        } else if (map == 328) {
            guide = kGuideDoor;
        }
        if (guide != 0) {
            hud->ShowActionGuideAt(guide, trigger.at.x, trigger.at.y, trigger.at.z);
            return;
        }
    }
    // 2. A character ahead, or what the carried item could be thrown at.
    if (!riding) {
        if (const CCharaBase* target = FindTalkTarget()) {
            // The key picks both the kind of character and its index: 53 to 57 are pets 0 to 4, 60
            // to 67 coop animals 0 to 7, and 68 to 83 barn animals 0 to 15. If a name lookup
            // fails, no HUD call is made, yet the search still ends.
            const int32_t key = target->GetMapObjectIndex();
            std::u16string name;
            if (InRange(key, 53, 57)) {
                if (animals->GetPetName(key - 53, name)) hud->ShowActionGuideName(name, key);
            } else if (key == kHorseKey) {
                // A horse that is not grown shows its name. A grown one offers mounting, but only
                // to empty hands.
                if (bool grown = false; animals->GetPendingHorse(grown, name)) {
                    if (!grown) hud->ShowActionGuideName(name, key);
                    else if (!TestStateBit(kBitCarrying)) hud->ShowActionGuide(kGuideMount, key);
                    else hud->ClearActionGuide();
                }
            } else if (InRange(key, 60, 67)) {
                if (animals->GetCoopAnimalName(key - 60, name)) hud->ShowActionGuideName(name, key);
            } else if (InRange(key, 68, 83)) {
                if (animals->GetBarnAnimalName(key - 68, name)) hud->ShowActionGuideName(name, key);
            } else if (key == 98 || key == 99) {
                hud->ClearActionGuide();
            } else {
                hud->ShowActionGuide(kGuideTalk, key);
            }
            return;
        }
        // Answers other than 1, 2 and 4 fall through to the ground attributes.
        const int32_t answer = CanThrow();
        if (answer == 2) {
            hud->ShowActionGuide(kGuideOffer, 0);
            return;
        }
        if (answer == 1 || answer == 4) {
            hud->ShowActionGuide(kGuideThrow, 0);
            return;
        }
    }
    // 3. The attributes ahead and underfoot.
    const Eigen::Vector3f position(m_position.x, m_position.y, m_position.z);
    for (const Eigen::Vector3f& point : {m_frontPoint, position}) {
        CharaMapQueries::GroundCell cell;
        int32_t column = 0;
        int32_t row = 0;
        if (!ReadCell(*mapQueries, point, cell, column, row) || cell.action == 0) continue;
        const int32_t a = cell.action;
        CharaServiceTypes::Point3 at;
        // Placing can fail when the grid size or the pixel conversion is not available; the guide
        // is then shown without a position.
        const bool placed = GuidePosition(*mapQueries, column, row, cell.action, m_position.y, at);
        const auto show = [&](int32_t guide) {
            if (placed) hud->ShowActionGuideAt(guide, at.x, at.y, at.z);
            else hud->ShowActionGuide(guide, 0);
        };
        if (riding) {
            if (!IsRidingScript(a)) continue;
            show(kGuideAny);
            return;
        }
        if (a == 318) {
            if (CanReachWaterAhead()) hud->ShowActionGuide(kGuideFish, 0);
            else hud->ClearActionGuide();
            return;
        }
        if (a == 519) {
            int32_t kind = 0;
            int32_t item = kNoItem;
            rucksack->GetHandsSlot(kind, item);
            // The defaults above mean that hands left unfilled by the lookup give the second
            // message.
            show(kind == 1 && item == 335 ? 21000025 : 21000020);
            return;
        }
        if (InRange(a, 523, 534)) {
            const int32_t map = mapQueries->GetRuleMapId();
            // The placing tests use the point ahead even when the attribute was found underfoot.
            const Eigen::Vector3f& f = m_frontPoint;
            bool ok = false;
            if (TestStateBit(kBitCarrying)) {
                // Both checks must agree before putting down is offered, while with empty hands
                // either a placed item or a ground item nearby is enough. If neither case holds,
                // the guide is cleared and the search ends.
                ok = fieldWork->CanPlaceItem(map, f.x(), f.z(), m_heldItemId) == 2 &&
                     fieldWork->CanPlaceGroundItem(m_heldItemId, f.x(), f.y(), f.z(), false) != 0;
                if (ok) show(kGuidePutDown);
            } else {
                ok = fieldWork->PeekPlacedItem(map, f.x(), f.z()).item != kNoItem ||
                     fieldWork->FindGroundItemNear(f.x(), f.z(), m_position.x, m_position.z, false) != kNoItem;
                if (ok) show(kGuideAny);
            }
            if (!ok) hud->ClearActionGuide();
            return;
        }
        if (const int32_t guide = FootGuide(a); guide != 0) {
            show(guide);
            return;
        }
        if (IsQuietGroundAttribute(a)) continue;
        show(kGuideAny);
        return;
    }
    hud->ClearActionGuide();
}
