// How villagers walk their schedules: choosing the plan, timed and paced routes, steps.
#include <algorithm>
#include <cstdint>

#include "game/chara/ccharabase.h"
#include "game/chara/cnpcbase.h"
#include "rules/map/boyobject.h"
#include "rules/map/humanbaseobject.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/villagertable.h"

namespace FARMMAIN::MAP {

namespace {

constexpr int32_t kPlayerIndex = 0;
// Step tests look at objects 0..44, this last one included.
constexpr int32_t kLastStepTestIndex = 44;
constexpr int32_t kFramesPerMinute = 25;
// Half a pixel a frame in 16.16; the points of a paced route scale it.
constexpr int32_t kPacedSpeed = 0x8000;
constexpr float kNearWalkMotion = 1.5f;
constexpr float kWalkMotion = 2.0f;

bool IsStanding(const ScheduleStop& route) { return route.path == nullptr || route.pointCount == 0; }

// Gives the whole pixel, rounded down: 0x58000 (5.5) gives 5 and -0x8000 gives -1. Route targets
// are in the same unit.
int32_t Tile(int32_t fixed) { return fixed >> 16; }

// One frame's move along one axis: the position and velocity as read, the
// moving axis's pair, where it would go and the tiles it crosses; Store
// writes them back.
struct AxisMove {
    AxisMove(const CharacterObject& object, bool onX)
        : px(object.GetX()), py(object.GetY()), vx(object.GetVelocityX()), vy(object.GetVelocityY()),
          p(onX ? px : py), v(onX ? vx : vy), moved(AddFixed(p, v)), oldTile(Tile(p)), newTile(Tile(moved))
    {
    }
    // Both axes are written; the one not moving gets back the values it was read with.
    void Store(CharacterObject& object) const
    {
        object.SetX(px);
        object.SetY(py);
        object.SetVelocity(vx, vy);
    }
    int32_t TileDelta() const { return newTile - oldTile; }

    // Members are initialised in this order, and it matters: the references need the values above
    // them, and moved and the tiles are worked out through the references.
    int32_t px;
    int32_t py;
    int32_t vx;
    int32_t vy;
    // Refers to px or py of this same object, so a copied AxisMove would still write into the one
    // it was copied from.
    int32_t& p;
    int32_t& v;
    const int32_t moved;
    const int32_t oldTile;
    const int32_t newTile;
};

// The slowed step is worked in floats and truncated, as the clock's
// catch-up relies on.
int32_t SlowStep(int32_t p, int32_t v, float factor)
{
    // A float holds 24 significant bits, so from 256 pixels (2^24 in 16.16) on the lowest bits of
    // the position are rounded.
    return TruncateToInt32(static_cast<double>(static_cast<float>(v) * factor + static_cast<float>(p)));
}

// delta pixels over the minutes of a leg, as 16.16 pixels a frame.
int32_t LegVelocity(int32_t delta, int32_t minutes)
{
    // Static tables never hold a leg of no minutes; such a leg is walked
    // in one frame instead of dividing by zero.
    const int64_t frames = std::max<int64_t>(int64_t{minutes} * kFramesPerMinute, 1);
    // Thirty pixels in two minutes are 50 frames: 30 * 65536 / 50 = 39321, cut towards zero. The
    // product is 64 bits wide so that it cannot overflow before the division.
    const int64_t v = int64_t{delta} * 65536 / frames;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Between or on either end.
bool Reaches(int32_t oldTile, int32_t newTile, int32_t target)
{
    // A fast step may jump over the target, so the pixels in between count too: from 10 to 13
    // reaches 12.
    return oldTile == target || newTile == target || (oldTile < target && target < newTile) ||
           (newTile < target && target < oldTile);
}

MapRect Moved(const MapRect& r, int32_t dx, int32_t dy)
{
    return {static_cast<int16_t>(r.left + dx), static_cast<int16_t>(r.top + dy), static_cast<int16_t>(r.right + dx),
            static_cast<int16_t>(r.bottom + dy)};
}

bool FaceOpposite(int32_t a, int32_t b)
{
    // The directions pair up as 0 with 1 and 2 with 3; equal or crossing facings give false.
    return (a == 0 && b == 1) || (a == 1 && b == 0) || (a == 2 && b == 3) || (a == 3 && b == 2);
}

bool IsRidingPlayer(const MapObject* player)
{
    const auto* boy = dynamic_cast<const BoyObject*>(player);
    return boy != nullptr && boy->IsRiding();
}

// The one-pixel leading edge of `r` moved by the step.
MapRect LeadingEdge(const MapRect& r, int32_t dx, int32_t dy)
{
    // For a rectangle from 10 to 20 and a step of 1 to the right, the moved one spans 11 to 21 and
    // the edge 20 to 21. Without a step the whole rectangle is returned.
    MapRect edge = Moved(r, dx, dy);
    if (dx < 0) {
        edge.right = static_cast<int16_t>(edge.left + 1);
    } else if (dx > 0) {
        edge.left = static_cast<int16_t>(edge.right - 1);
    } else if (dy < 0) {
        edge.bottom = static_cast<int16_t>(edge.top + 1);
    } else if (dy > 0) {
        edge.top = static_cast<int16_t>(edge.bottom - 1);
    }
    return edge;
}

} // namespace

bool RectsOverlap(const MapRect& a, const MapRect& b)
{
    // The comparisons are strict, so rectangles that merely touch, one ending at 20 and the other
    // starting there, do not overlap.
    return a.left < b.right && a.top < b.bottom && b.left < a.right && b.top < a.bottom;
}

uint8_t FindScheduleSegment(const ScheduleVariant& variant, int32_t minute)
{
    if (variant.entries == nullptr) {
        return 0xFF;
    }
    const ScheduleEntry* begin = variant.entries;
    const ScheduleEntry* end = begin + variant.entryCount;
    // The entries must be sorted by start. The search finds the first one starting after the
    // minute, and the one before it is current: starts 0, 120 and 300 at minute 120 give 1. Before
    // the first start, -1 becomes 0xFF, the same answer as for no entries.
    const ScheduleEntry* it =
        std::upper_bound(begin, end, minute, [](int32_t m, const ScheduleEntry& e) { return m < int32_t{e.start}; });
    return static_cast<uint8_t>((it - begin) - 1);
}

bool IsNearPlayer(const CharacterObject& villager, MapManager* manager, int32_t margin)
{
    const MapObject* player = manager != nullptr ? manager->GetObject(kPlayerIndex) : nullptr;
    if (player == nullptr || player->GetMapId() != villager.GetMapId()) {
        return false;
    }
    // The margin is added on all four sides of the villager's small rectangle and the player's is
    // left as it is.
    const MapRect own = villager.GetRectSmall();
    const MapRect grown{static_cast<int16_t>(own.left - margin), static_cast<int16_t>(own.top - margin),
                        static_cast<int16_t>(own.right + margin), static_cast<int16_t>(own.bottom + margin)};
    return RectsOverlap(player->GetRectSmall(), grown);
}

bool IsStepClear(MapManager* manager, int32_t index, const MapRect& rect, bool axisIsX, int32_t tileDelta)
{
    // Without a manager, or when the index holds no character, there is nothing to test against
    // and the step counts as clear.
    if (manager == nullptr) {
        return true;
    }
    const auto* self = dynamic_cast<const CharacterObject*>(manager->GetObject(index));
    if (self == nullptr) {
        return true;
    }
    const int32_t dx = axisIsX ? tileDelta : 0;
    const int32_t dy = axisIsX ? 0 : tileDelta;
    const MapRect moved = Moved(rect, dx, dy);
    bool verdict = true;
    for (int32_t j = 0; j <= kLastStepTestIndex; ++j) {
        const MapObject* other = j == index ? nullptr : manager->GetObject(j);
        if (other == nullptr || other->GetMapId() != self->GetMapId()) {
            continue;
        }
        if (j == kPlayerIndex) {
            // A riding player never holds a villager up. Otherwise only the strip newly entered is
            // tested, so a player overlapping the villager from behind does not stop it.
            if (!IsRidingPlayer(other) && RectsOverlap(LeadingEdge(rect, dx, dy), other->GetRectMedium())) {
                verdict = false;
            }
            continue;
        }
        const MapRect q = other->GetRectSmall();
        // An object already overlapped is passed over, so a villager standing inside another can
        // still walk out.
        if (RectsOverlap(rect, q) || !RectsOverlap(moved, q)) {
            continue;
        }
        // A character facing the other way counts as clear, which lets two villagers who meet
        // head-on walk through each other.
        const auto* character = dynamic_cast<const CharacterObject*>(other);
        verdict = character != nullptr && FaceOpposite(self->GetDirection(), character->GetDirection());
    }
    return verdict;
}

// ---- choosing ----

int32_t HumanBaseObject::GetScheduleTime() const
{
    if (m_data == nullptr) {
        return 0;
    }
    // A saved clock may hold anything: the sum is widened and kept inside
    // the day.
    const int64_t hour = m_data->calendar.hour;
    const int64_t minute = m_data->calendar.minute;
    // The schedule day starts at 06:00: that is minute 0, midnight is 18 * 60 = 1080, and 05:59 is
    // 23 * 60 + 59 = 1439.
    const int64_t t = (hour >= 6 ? hour - 6 : hour + 18) * 60 + minute;
    return static_cast<int32_t>(std::clamp<int64_t>(t, 0, 1439));
}

const ScheduleVariant* HumanBaseObject::GetVariant() const
{
    // The stored index comes from a save: one past the table is no variant.
    if (m_schedule == nullptr || m_schedule->variants == nullptr || m_variant >= m_schedule->variantCount) {
        return nullptr;
    }
    return m_schedule->variants[m_variant];
}

bool HumanBaseObject::IsNextSegmentDue(const ScheduleVariant& variant, int32_t now) const
{
    // Widened before adding, so a segment of 0xFF gives 256 and does not wrap round to the first
    // entry.
    const uint32_t next = uint32_t{m_segment} + 1;
    return variant.entries != nullptr && next < variant.entryCount && now >= int32_t{variant.entries[next].start};
}

// Leaves a villager without a usable plan idle and facing down. From reason 2 on it is also taken
// off the map and that is stored; reason 1 keeps it where it stands.
void HumanBaseObject::Fallback(int32_t reason)
{
    if (reason >= 2) {
        Remove();
        StoreLocation();
    }
    SetDirection(kDirectionDown);
    SetVelocity(0, 0);
    if (GetAnimationBase() != m_idleBase) {
        SetAnimationBase(m_idleBase);
    }
    m_variant = 0;
    m_segment = 0;
    m_step = 0;
    m_lag = 0.0f;
}

// The reason says how much is worked out afresh. 1 sets only heading and velocity for the current
// step, 2 also sets and stores the position, and 3 first chooses variant, segment and step from
// the game data and the clock. The step functions return these same numbers.
void HumanBaseObject::ChooseSchedule(int32_t reason)
{
    if (reason < 1) {
        return;
    }
    if (m_schedule == nullptr) {
        Fallback(reason);
        return;
    }
    if (reason >= 3) {
        m_variant = static_cast<uint8_t>(m_schedule->selector != nullptr ? m_schedule->selector(*m_data) : 0);
    }
    const ScheduleVariant* variant = GetVariant();
    if (variant == nullptr) {
        Fallback(reason);
        return;
    }
    const int32_t now = GetScheduleTime();
    if (reason >= 3) {
        m_segment = FindScheduleSegment(*variant, now);
        m_step = 0;
    }
    // Also catches the 0xFF that FindScheduleSegment gives before the first start.
    if (variant->entries == nullptr || m_segment >= variant->entryCount) {
        Fallback(reason);
        return;
    }
    const ScheduleEntry& segment = variant->entries[m_segment];
    const ScheduleStop* route = segment.stop;
    if (route == nullptr) {
        Fallback(reason);
        return;
    }
    bool moving = false;
    if (IsStanding(*route)) {
        if (reason >= 2) {
            SetPosition(route->mapId, route->x, route->y);
        }
        SetDirection(route->direction);
        SetVelocity(0, 0);
        if (IsTwinRegistered() && route->direction != kDirectionDown) {
            GetTwin()->SetTargetYaw(DirectionAngle(route->direction), true);
        }
    } else {
        if (m_step >= route->pointCount) {
            Fallback(reason);
            return;
        }
        // Begins at the route's start; the functions below carry it along the points already
        // passed, so that it ends where the current leg begins.
        int32_t x0 = route->x;
        int32_t y0 = route->y;
        int32_t d = route->direction;
        // FinishRoute can enter a segment before its start minute; the time elapsed is then held
        // at 0.
        const int32_t elapsed = std::max(0, now - int32_t{segment.start});
        if (route->pathKind == 0 || route->pathKind == 1) {
            ChooseTimed(*route, reason, elapsed, x0, y0, d, moving);
        } else {
            ChoosePaced(*route, reason, x0, y0, d, moving);
        }
        if (reason >= 2) {
            SetPosition(route->mapId, x0, y0);
        }
        SetDirection(d);
    }
    if (reason >= 2) {
        StoreLocation();
    }
    // Under event control the idle animation is kept even when the route has the villager moving.
    const uint16_t base = moving && !IsEventControlled() ? m_walkBase : m_idleBase;
    if (GetAnimationBase() != base) {
        SetAnimationBase(base);
    }
}

void HumanBaseObject::ChooseTimed(const ScheduleStop& route, int32_t reason, int32_t elapsed, int32_t& x0,
                                  int32_t& y0, int32_t& d, bool& moving)
{
    const uint16_t count = route.pointCount;
    const TimedAxisPoint* axisPoints = route.TimedAxisPath();
    const TimedPoint* linePoints = route.TimedPath();
    if (axisPoints == nullptr && linePoints == nullptr) {
        return;
    }
    auto minuteOf = [&](uint32_t i) {
        return int32_t{axisPoints != nullptr ? axisPoints[i].minute : linePoints[i].minute};
    };
    if (reason >= 3) {
        uint32_t passed = 0;
        // Counts the points whose minute has passed: minutes 10 and 25 with 12 elapsed give step
        // 1. The result stops at the last point, so a route already over is placed on its end. The
        // caller has ruled out a count of 0.
        while (passed < count && minuteOf(passed) <= elapsed) {
            ++passed;
        }
        m_step = static_cast<uint8_t>(std::min<uint32_t>(passed, count - 1u));
    }
    int32_t t0 = 0;
    // Replays the points before the current step to find where the leg begins, with t0 as its
    // starting minute.
    for (uint32_t i = 0; i < m_step; ++i) {
        t0 = minuteOf(i);
        if (axisPoints != nullptr) {
            const TimedAxisPoint& p = axisPoints[i];
            int32_t& c = p.axis == 0 ? x0 : y0;
            // A point whose target is the present coordinate is a timed wait: it changes neither
            // place nor facing.
            if (p.target != c) {
                if (p.axis == 0) {
                    d = p.target > c ? kDirectionRight : kDirectionLeft;
                } else {
                    d = p.target > c ? kDirectionDown : kDirectionUp;
                }
                c = p.target;
            }
        } else {
            x0 = linePoints[i].x;
            y0 = linePoints[i].y;
        }
    }
    const int32_t targetMinute = minuteOf(m_step);
    int32_t vx = 0;
    int32_t vy = 0;
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t tx = x0;
    int32_t ty = y0;
    if (axisPoints != nullptr) {
        const TimedAxisPoint& target = axisPoints[m_step];
        const bool onX = target.axis == 0;
        const int32_t delta = target.target - (onX ? x0 : y0);
        if (delta != 0) {
            // The speed spreads the leg over the minutes since the previous point. During a pause
            // it is 0, but the facing is still set; ending the pause runs this again with reason
            // 1.
            const int32_t v = m_pause == 0 ? LegVelocity(delta, targetMinute - t0) : 0;
            (onX ? vx : vy) = v;
            (onX ? dx : dy) = delta;
            (onX ? tx : ty) = target.target;
            d = onX ? (delta < 0 ? kDirectionLeft : kDirectionRight) : (delta < 0 ? kDirectionUp : kDirectionDown);
            moving = m_pause == 0;
        }
    } else {
        const TimedPoint& target = linePoints[m_step];
        // Line points may lead diagonally, so the facing is given by the point and not worked out
        // from the movement.
        d = target.direction;
        dx = target.x - x0;
        dy = target.y - y0;
        tx = target.x;
        ty = target.y;
        if (dx != 0 || dy != 0) {
            if (m_pause == 0) {
                vx = LegVelocity(dx, targetMinute - t0);
                vy = LegVelocity(dy, targetMinute - t0);
            }
            moving = m_pause == 0;
        }
    }
    SetVelocity(vx, vy);
    if (reason >= 3) {
        m_lag = 0.0f;
        // Places the villager part of the way along the leg. One minute into a leg at 39321 a
        // frame is 25 frames: 25 * 39321 >> 16 = 14 pixels, rounded down.
        const int64_t frames = int64_t{elapsed - t0} * kFramesPerMinute;
        auto place = [&](int32_t& c, int32_t delta, int32_t v, int32_t target) {
            if (delta == 0) {
                return;
            }
            // This happens on the last point, where the step stops even when its minute is over.
            if (elapsed >= targetMinute) {
                c = target;
            } else {
                c = static_cast<int32_t>(c + ((frames * v) >> 16));
            }
        };
        place(x0, dx, vx, tx);
        place(y0, dy, vy, ty);
    } else if (reason == 2) {
        // The villager is put at the start of the leg, so the time already gone becomes lag: two
        // minutes are 50 frames. Reason 1 leaves the lag alone, so a delay carries over from point
        // to point.
        m_lag = static_cast<float>(int64_t{elapsed - t0} * kFramesPerMinute);
    }
}

void HumanBaseObject::ChoosePaced(const ScheduleStop& route, int32_t reason, int32_t& x0, int32_t& y0, int32_t& d,
                                  bool& moving)
{
    const LoopPoint* points = route.LoopPath();
    const LoopPointF* scaled = route.LoopPathF();
    if (points == nullptr && scaled == nullptr) {
        return;
    }
    auto axisOf = [&](uint32_t i) { return points != nullptr ? points[i].axis : scaled[i].axis; };
    auto targetOf = [&](uint32_t i) { return int32_t{points != nullptr ? points[i].target : scaled[i].target}; };
    for (uint32_t i = 0; i < m_step; ++i) {
        (axisOf(i) == 0 ? x0 : y0) = targetOf(i);
    }
    float wait = 0.0f;
    // On a paced route m_lag counts the frames of a wait. Reason 1 must keep it, because that is
    // how StepPaced starts a wait; every other reason begins without one.
    if (reason == 1) {
        wait = m_lag;
    } else {
        m_lag = 0.0f;
    }
    const bool onX = axisOf(m_step) == 0;
    int32_t& c = onX ? x0 : y0;
    const int32_t target = targetOf(m_step);
    const int32_t delta = target - c;
    // Waiting and having no way to go are treated alike: the villager stands on the target with
    // the facing the point gives.
    if (wait != 0.0f || delta == 0) {
        SetVelocity(0, 0);
        d = points != nullptr ? points[m_step].direction : scaled[m_step].direction;
        c = target;
        return;
    }
    int32_t speed = m_pause == 0 ? kPacedSpeed : 0;
    if (scaled != nullptr) {
        // A factor of 0 or less leaves the plain half pixel a frame, as 0 does in the whole-number
        // points below.
        if (scaled[m_step].speed > 0.0f) {
            speed = TruncateToInt32(static_cast<double>(static_cast<float>(speed) * scaled[m_step].speed));
        }
    } else if (points[m_step].speed != 0) {
        // A factor of 3 gives 0x18000, one and a half pixels a frame.
        speed *= points[m_step].speed;
    }
    const int32_t v = delta < 0 ? -speed : speed;
    SetVelocity(onX ? v : 0, onX ? 0 : v);
    d = onX ? (delta < 0 ? kDirectionLeft : kDirectionRight) : (delta < 0 ? kDirectionUp : kDirectionDown);
    moving = m_pause == 0;
}

// ---- stepping ----

bool HumanBaseObject::IsPlayerOnMyMap() const
{
    const MapObject* player = m_manager != nullptr ? m_manager->GetObject(kPlayerIndex) : nullptr;
    return player != nullptr && player->GetMapId() == GetMapId();
}

void HumanBaseObject::SetLate(bool late)
{
    // Replaces the high byte with 1 or 0 and keeps the low byte.
    SetSubclassWord(static_cast<uint16_t>((GetSubclassWord() & 0x00FF) | (late ? 0x0100 : 0)));
}

void HumanBaseObject::SetTwinWalkSpeed(bool near)
{
    if (!IsTwinRegistered()) {
        return;
    }
    if (auto* npc = dynamic_cast<CNpcBase*>(GetTwin())) {
        npc->SetWalkSpeed(near ? kNearWalkMotion : kWalkMotion);
    }
}

// Returns 1 in the frame the pause ends, which makes ScheduleStep run ChooseSchedule(1) and give
// the villager its velocity back. A release ends the pause at once, whatever is left of it.
int32_t HumanBaseObject::CountDownPause(bool release)
{
    if (m_pause == 0) {
        return 0;
    }
    if (release) {
        m_pause = 0;
        return 1;
    }
    return --m_pause == 0 ? 1 : 0;
}

bool HumanBaseObject::StepAllowed(bool paused, bool untested, bool axisIsX, int32_t tileDelta)
{
    // The step test may overturn a pause's refusal; a paused villager has
    // no velocity, so it still stands.
    if (!untested && tileDelta != 0 && IsPlayerOnMyMap()) {
        return IsStepClear(m_manager, GetTableIndex(), GetRectSmall(), axisIsX, tileDelta);
    }
    return !paused;
}

int32_t HumanBaseObject::FinishRoute(const ScheduleVariant& variant)
{
    // After the last segment the step stays at the point count, and ScheduleStep then leaves the
    // villager standing there. Otherwise the next segment begins on arrival, even ahead of its
    // start minute.
    if (uint32_t{m_segment} + 1 >= variant.entryCount) {
        return 0;
    }
    m_step = 0;
    ++m_segment;
    return 2;
}

void HumanBaseObject::ScheduleStep()
{
    if (IsEventControlled() || m_schedule == nullptr) {
        return;
    }
    const ScheduleVariant* variant = GetVariant();
    if (variant == nullptr || variant->entries == nullptr || m_segment >= variant->entryCount) {
        return;
    }
    const ScheduleStop* route = variant->entries[m_segment].stop;
    if (route == nullptr) {
        return;
    }
    const int32_t now = GetScheduleTime();
    const bool nextDue = IsNextSegmentDue(*variant, now);
    if (IsStanding(*route)) {
        // A standing stop has no end of its own; it lasts until the next entry is due. Segment and
        // step must be set before ChooseSchedule(2), which reads both.
        if (nextDue) {
            ++m_segment;
            m_step = 0;
            ChooseSchedule(2);
        }
        return;
    }
    if (m_step >= route->pointCount) {
        return;
    }
    int32_t result = 0;
    switch (route->pathKind) {
    case 0: result = StepTimedAxis(*variant, *route); break;
    case 1: result = StepTimedLine(*variant, *route); break;
    case 2:
    case 3: result = StepPaced(*route, nextDue); break;
    default: return;
    }
    // The result is the reason to choose again: 0 for nothing new, 1 for a new heading, 2 for a
    // new position as well.
    if (result != 0) {
        ChooseSchedule(result);
    }
}

int32_t HumanBaseObject::StepTimedAxis(const ScheduleVariant& variant, const ScheduleStop& route)
{
    const TimedAxisPoint* points = route.TimedAxisPath();
    if (points == nullptr) {
        return 0;
    }
    const TimedAxisPoint& target = points[m_step];
    const bool onX = target.axis == 0;
    AxisMove move(*this, onX);
    int32_t& p = move.p;
    int32_t& v = move.v;
    const bool late = m_lag >= kLateFrames;
    SetLate(late);

    // Read before the countdown, so in the frame a pause runs out the villager is still treated as
    // paused.
    const bool paused = m_pause != 0;
    int32_t result = CountDownPause(late);
    if (!StepAllowed(paused, late, onX, move.TileDelta())) {
        // Each frame held up adds one to the lag. At kLateFrames the villager counts as late: it
        // drops its pause, skips the step test and no longer slows down near the player.
        m_lag += 1.0f;
        return result;
    }
    if (Reaches(move.oldTile, move.newTile, target.target)) {
        ++m_step;
        // Set exactly on the target, so the fraction of an overshoot is not carried into the next
        // leg.
        p = PixelsToFixed(target.target);
        v = 0;
        if (m_step < route.pointCount) {
            result = 1;
        } else {
            result = FinishRoute(variant);
        }
    } else {
        const bool near = IsNearPlayer(*this, m_manager, m_nearMargin);
        if (near && !late) {
            p = SlowStep(p, v, m_slowFactor);
            // Slowing down near the player costs a quarter of a frame of lag for each frame.
            m_lag += 0.25f;
        } else {
            p = move.moved;
        }
        SetTwinWalkSpeed(near);
    }
    // Stored before the caller runs ChooseSchedule, which sets the velocity of the next leg;
    // stored later, the 0 from the arrival would overwrite it.
    move.Store(*this);
    return result;
}

int32_t HumanBaseObject::StepTimedLine(const ScheduleVariant& variant, const ScheduleStop& route)
{
    const TimedPoint* points = route.TimedPath();
    if (points == nullptr) {
        return 0;
    }
    const TimedPoint& target = points[m_step];
    const int32_t newX = AddFixed(GetX(), GetVelocityX());
    const int32_t newY = AddFixed(GetY(), GetVelocityY());
    const int32_t oldTileX = Tile(GetX());
    const int32_t oldTileY = Tile(GetY());
    const int32_t newTileX = Tile(newX);
    const int32_t newTileY = Tile(newY);
    const int32_t dx = newTileX - oldTileX;
    const int32_t dy = newTileY - oldTileY;
    const bool late = m_lag >= kLateFrames;
    SetLate(late);

    const bool pausedAtStart = m_pause != 0;
    const int32_t result = CountDownPause(late);
    bool blocked = false;
    // On a line only the player can block, and only when the step would begin an overlap.
    // IsPlayerOnMyMap has made sure that the manager and the player exist.
    if (!late && (dx != 0 || dy != 0) && IsPlayerOnMyMap()) {
        const MapRect own = GetRectSmall();
        const MapRect player = m_manager->GetObject(kPlayerIndex)->GetRectSmall();
        blocked = !RectsOverlap(own, player) && RectsOverlap(Moved(own, dx, dy), player);
    }
    if (blocked || pausedAtStart) {
        m_lag += 1.0f;
        return result;
    }
    auto arrivedOn = [](int32_t oldTile, int32_t newTile, int32_t goal) {
        // One pixel to either side is close enough, because the two speeds are cut separately and
        // the axes may not arrive in the same frame. For a goal of 100 a new pixel of 99 to 101
        // will do.
        return oldTile == goal || newTile == goal || (newTile - goal >= -1 && newTile - goal <= 1);
    };
    if (arrivedOn(oldTileX, newTileX, target.x) && arrivedOn(oldTileY, newTileY, target.y)) {
        ++m_step;
        SetX(PixelsToFixed(target.x));
        SetY(PixelsToFixed(target.y));
        SetVelocity(0, 0);
        return m_step < route.pointCount ? 1 : FinishRoute(variant);
    }
    const bool near = IsNearPlayer(*this, m_manager, m_nearMargin);
    if (near && !late) {
        SetX(SlowStep(GetX(), GetVelocityX(), m_slowFactor));
        SetY(SlowStep(GetY(), GetVelocityY(), m_slowFactor));
    } else {
        SetX(newX);
        SetY(newY);
    }
    SetTwinWalkSpeed(near);
    return result;
}

int32_t HumanBaseObject::StepPaced(const ScheduleStop& route, bool nextDue)
{
    const LoopPoint* points = route.LoopPath();
    const LoopPointF* scaled = route.LoopPathF();
    if (points == nullptr && scaled == nullptr) {
        return 0;
    }
    SetLate(false);
    // Off the shown map the villager changes to the next segment at once. On it, the leg under way
    // is walked to its end first, so the player sees no jump in the middle of it.
    if (nextDue && (m_manager == nullptr || GetMapId() != m_manager->GetMapId())) {
        ++m_segment;
        m_step = 0;
        return 2;
    }
    const int32_t wait = points != nullptr ? points[m_step].wait : scaled[m_step].wait;
    const bool onX = (points != nullptr ? points[m_step].axis : scaled[m_step].axis) == 0;
    const int32_t target = points != nullptr ? points[m_step].target : scaled[m_step].target;

    // Past the last point the route starts over from its beginning, or the next segment begins if
    // it is due. Both return 2, so the villager is placed at that route's start.
    auto nextPoint = [&]() {
        ++m_step;
        if (m_step < route.pointCount) {
            return 1;
        }
        m_step = 0;
        if (nextDue) {
            ++m_segment;
        }
        return 2;
    };

    // The wait counts from the 1 set on arrival. With a wait of 3 the next two frames stay, and
    // the third brings it to 4 and moves on. A due segment cuts the wait short.
    if (m_lag != 0.0f) {
        if (!nextDue) {
            m_lag += 1.0f;
            if (m_lag <= static_cast<float>(wait)) {
                return 0;
            }
        }
        m_lag = 0.0f;
        return nextPoint();
    }

    AxisMove move(*this, onX);
    int32_t& p = move.p;
    int32_t& v = move.v;

    const bool paused = m_pause != 0;
    // The due next segment plays the part that being late plays on timed routes: it ends the
    // pause, skips the step test and prevents the slowing down.
    int32_t result = CountDownPause(nextDue);
    if (!StepAllowed(paused, nextDue, onX, move.TileDelta())) {
        return result;
    }
    if (Reaches(move.oldTile, move.newTile, target)) {
        p = PixelsToFixed(target);
        v = 0;
        if (nextDue || wait == 0) {
            result = nextPoint();
        } else {
            // A lag other than 0 marks the wait as running. Result 1 then lets ChoosePaced stop
            // the villager and turn it to the facing of the point.
            m_lag = 1.0f;
            result = 1;
        }
    } else {
        const bool near = IsNearPlayer(*this, m_manager, m_nearMargin);
        p = near && !nextDue ? SlowStep(p, v, m_slowFactor) : move.moved;
        SetTwinWalkSpeed(near);
    }
    move.Store(*this);
    return result;
}

} // namespace FARMMAIN::MAP
