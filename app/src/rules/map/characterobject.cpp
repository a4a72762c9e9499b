// The facing, animated map character: its twin display, script walks and action requests.
#include "rules/map/characterobject.h"

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/field/ctaskbg.h"
#include "game/field/fieldmap.h"
#include "game/talk/cadvscene.h"
#include "rules/map/stagemap.h"
#include "rules/runtime/spriteanim.h"
#include "rules/state/livegame.h"

namespace FARMMAIN::MAP {

namespace {

constexpr int16_t kBalloonLayer = 2;
constexpr uint8_t kBalloonKind = 14;
constexpr int32_t kFarmMap = 2;
// This id and the one below are handled by PlayAnimation as a begin and end pair, ahead of the
// request table.
constexpr int32_t kBathPoseAnimation = 242;
constexpr int32_t kEndBathPoseAnimation = 2646;

// The whole-pixel part of a 16.16 coordinate kept, the fraction cleared.
int32_t SnapToPixel(int32_t fixed) { return static_cast<int32_t>(static_cast<uint32_t>(fixed) & 0xFFFF0000u); }

// The result can be null, so PlayAnimation and IsTwinRegistered test it before use.
CCharaMng* Registry() { return CCharaMng::GetInstance(); }

// Pairs of animation id and character code. Codes may repeat, as 1869 and 1894 both give 70, but
// the scan takes the first match, so a second entry for one animation would never be reached.
constexpr std::pair<int16_t, int8_t> kDummyCodes[] = {
    {708, 72},  {1869, 70}, {1894, 70}, {1963, 57}, {1995, 57}, {2354, 80}, {2406, 81}, {2639, 82}, {2640, 80},
    {2641, 74}, {2642, 76}, {2643, 78}, {2644, 71}, {2645, 68}, {2727, 58}, {2728, 59}, {2729, 60}, {2730, 61},
    {2731, 62}, {2732, 63}, {2733, 64}, {2734, 65}, {2735, 66}, {2736, 67},
};

// Several handheld animations can stand for one twin request. Request 0 must stay out of the
// table, because ActionRequestFor returns it for "none".
struct RequestRow {
    int8_t request;
    std::initializer_list<int16_t> animations;
};

// The first row that holds the animation wins; 338, for example, is found in the row of request 7.
const RequestRow kRequests[] = {
    {1, {190}},
    {2, {222}},
    {3, {58}},
    {4, {394}},
    {5, {502}},
    {6, {334, 350}},
    {7, {130, 338, 402, 635, 1028, 1112, 1196, 1280, 1364, 1448, 1532}},
    {8, {270}},
    {9, {8, 12, 398, 559, 587, 643, 687, 848, 892, 1706, 1746, 2051, 2136, 2192, 2265, 2391, 2538, 2675, 2715}},
    {10, {563, 591, 675, 691, 852, 1750, 2055, 2140, 2196, 2269, 2395, 2542, 2679, 2719}},
    {11, {567, 615, 671, 683, 695, 856, 1778, 2079, 2164, 2200, 2289, 2399, 2546, 2683, 2723}},
    {12, {510}},
    {13, {294}},
    {14, {539, 579, 655, 832, 1685, 1738, 1790, 2027, 2039, 2091, 2099, 2124, 2180, 2212, 2249, 2313, 2333, 2375,
          2522, 2608, 2655, 2695}},
    {15, {1755}},
    {16, {1754}},
    {17, {304, 1756}},
    {18, {78, 1702}},
    {19, {70}},
    {20, {2636}},
    {23, {2309, 2637}},
    {24, {2638}},
    {25, {262, 264}},
    {26, {258}},
    {27, {254}},
    {28, {250}},
    {29, {290}},
    {30, {286}},
    {31, {282, 679}},
    {32, {354}},
    {33, {414}},
    {35, {106}},
    {36, {114}},
    {37, {66}},
    {38, {876}},
    {39, {1693}},
    {40, {2064, 2274}},
    {41, {2063, 2065, 2273, 2275}},
    {43, {2168}},
    {44, {2132}},
    {45, {2133}},
    {46, {303}},
    {47, {302}},
    {49, {631}},
    {50, {627}},
};

// Only x and z come from the map. The caller supplies the height, which is 0 for a new dummy and
// otherwise based on the twin's present height.
CharaVector ToChara(const WorldPos& world, float y) { return {world.x, y, world.z, 1.0f}; }

} // namespace

int32_t CharacterObject::DummyCodeFor(int32_t animation)
{
    for (const auto& [id, code] : kDummyCodes) {
        if (id == animation) {
            return code;
        }
    }
    return -1;
}

int32_t CharacterObject::ActionRequestFor(int32_t animation)
{
    for (const RequestRow& row : kRequests) {
        // The entries are widened for the comparison, so an id beyond 16 bits matches nothing.
        if (std::find(row.animations.begin(), row.animations.end(), animation) != row.animations.end()) {
            return row.request;
        }
    }
    return 0;
}

// ---- display object ----

CharacterObject::DisplayObject::DisplayObject(CharacterObject* owner, int32_t spriteLayer, uint8_t kind, bool repeat,
                                              int32_t drawMode, int32_t keptA, int32_t keptB)
    : MapObject::DisplayObject(owner),
      m_body(owner->GetManager() != nullptr ? owner->GetManager()->GetSpriteFile0() : nullptr,
             owner->CurrentAnimation(), owner->GetManager(),
             spriteLayer, kind, repeat),
      m_balloonAnimator(owner->GetManager() != nullptr ? owner->GetManager()->GetSpriteFile4() : nullptr, 0,
                        owner->GetManager(), kBalloonLayer, kBalloonKind, false),
      m_drawMode(drawMode),
      m_keptA(keptA),
      m_keptB(keptB)
{
}

// The owner is read and changed here, so it must still be whole when its display is destroyed.
CharacterObject::DisplayObject::~DisplayObject()
{
    CharacterObject* owner = Owner();
    // The dummy flag is tested first because a dummy is also a bound twin and would otherwise only
    // be hidden, staying in the registry with no one to delete it.
    if (owner->m_dummyTwin) {
        // An event's dummy was made for this showing only.
        owner->DeleteTwin();
    } else if (owner->GetTwin() != nullptr) {
        // A twin the registry dropped is gone: only the owner's hold on it
        // is cleared.
        if (owner->IsTwinRegistered()) {
            owner->GetTwin()->SetShown(false);
        }
        // Letting go does not delete: a registered twin stays in the registry, hidden.
        owner->UnbindTwin();
    }
}

// The downcast holds because the constructor takes nothing but a CharacterObject as owner.
CharacterObject* CharacterObject::DisplayObject::Owner() const { return static_cast<CharacterObject*>(m_owner); }

void CharacterObject::DisplayObject::Update(const MapObjectContext* /*context*/) {}

void CharacterObject::DisplayObject::Draw(const MapObjectContext* /*context*/)
{
    const CharacterObject* owner = Owner();
    const MapManager* manager = owner->GetManager();
    // Without a manager the scroll counts as 0, and the screen place equals the map place.
    const int32_t scrollX = manager != nullptr ? manager->GetScrollX() : 0;
    const int32_t scrollY = manager != nullptr ? manager->GetScrollY() : 0;
    // A character at pixel 300 with the map scrolled by 120 lands at 180. The vertical offset
    // shifts the screen place alone, never the map position.
    m_screenX = owner->GetPixelX() - scrollX;
    m_screenY = owner->GetPixelY() - scrollY + m_verticalOffset;
}

int32_t CharacterObject::DisplayObject::GetLayer() const
{
    switch (m_drawMode) {
    case 0: return 0;
    case 2: return 2;
    case 3: return kNotDrawn;
    // Mode 1 and every unknown mode share the middle layer.
    default: return 1;
    }
}

// ---- character ----

CharacterObject::CharacterObject(MapManager* manager, const MapLocation& location, uint8_t kind,
                                 uint16_t animationBase)
    : MapObject(manager, MapPosition{location.mapId, location.x, location.y}),
      m_direction(location.direction),
      m_kind(kind),
      m_animationBase(animationBase)
{
    // This comes after the initialisers because CurrentAnimation adds the direction to the base.
    // It also gives the countdown its first length.
    SetSpriteAnimation(CurrentAnimation());
}

// The display goes while the character is whole: its destruction lets go
// of the twin through the owner. A dummy made without a display goes too.
CharacterObject::~CharacterObject()
{
    ReleaseDisplay();
    // If a display was destroyed just above, it has already let go of the twin and cleared this
    // flag, so the dummy is not deleted twice.
    if (m_dummyTwin) {
        DeleteTwin();
    }
}

MapRect CharacterObject::RectAround(int32_t left, int32_t top, int32_t right, int32_t bottom) const
{
    const int32_t x = GetPixelX();
    const int32_t y = GetPixelY();
    return {static_cast<int16_t>(x - left), static_cast<int16_t>(y - top), static_cast<int16_t>(x + right),
            static_cast<int16_t>(y + bottom)};
}

// At pixel 100 this reaches from 94 to 107, 13 pixels with the far edge left out, as the collision
// grid reads rectangles. The medium one is 15 pixels wide and the large one 19.
MapRect CharacterObject::GetRectSmall() const { return RectAround(6, 6, 7, 7); }

MapRect CharacterObject::GetRectMedium() const { return RectAround(7, 7, 8, 8); }

MapRect CharacterObject::GetRectLarge() const { return RectAround(9, 9, 10, 10); }

CharacterObject::DisplayObject* CharacterObject::GetCharacterDisplay() const
{
    // A missing display stays null through the cast, so callers test the result. Any display given
    // to a character must derive from this class's DisplayObject.
    return static_cast<DisplayObject*>(GetDisplay());
}

void CharacterObject::StepAnimationCountdown()
{
    if (m_animationCountdown != 0) {
        --m_animationCountdown;
    } else {
        // The reload takes a call of its own: a length of 3 runs 3, 2, 1, 0, 3, so a round lasts
        // four calls.
        m_animationCountdown = m_animationLength;
    }
}

void CharacterObject::Update(const MapObjectContext* context)
{
    StepAnimationCountdown();
    MapObject::Update(context);
}

void CharacterObject::StepWalk()
{
    // Speed 0 is the one sign of a finished walk; target and axis keep their old values and mean
    // nothing then.
    if (m_walkSpeed == 0) {
        return;
    }
    int32_t& p = m_walkAxis == 0 ? m_x : m_y;
    const int32_t pixel = WholePixel(p);
    const int32_t distance = m_walkTarget - pixel;
    if (distance == 0) {
        m_walkSpeed = 0;
        return;
    }
    const uint32_t step = static_cast<uint32_t>(m_walkSpeed);
    // The sum is done unsigned so that an extreme speed wraps instead of overflowing a signed
    // value.
    const auto moved = static_cast<int32_t>(distance > 0 ? static_cast<uint32_t>(p) + step : static_cast<uint32_t>(p) - step);
    const int32_t newPixel = WholePixel(moved);
    // A slow walk may need several calls to leave a pixel, and until it does it cannot have
    // arrived.
    if (newPixel != pixel) {
        const int32_t remaining = m_walkTarget - newPixel;
        // The walk ends on the target or once past it, seen by the change of sign. From pixel 10
        // to target 12 at three pixels a call it lands on 13, the rest is -1, and it stops there.
        if (remaining == 0 || (remaining > 0) != (distance > 0)) {
            m_walkSpeed = 0;
        }
    }
    p = moved;
}

void CharacterObject::UpdateEventControlled(const MapObjectContext* context)
{
    // The walk moves the map object first, then the display is updated, and last the twin is
    // steered to the position just reached.
    StepAnimationCountdown();
    StepWalk();
    if (GetDisplay() != nullptr) {
        GetDisplay()->Update(context);
    }
    // The registry test must come before the calls on m_twin, since a twin the registry dropped
    // leaves a pointer that may not be followed.
    if (m_mapId == kNoMap || !IsTwinRegistered() || !m_twin->IsShown() || m_twin->IsPaused()) {
        return;
    }
    const int32_t twinDirection = DirectionCode(AngleToDirectionBits(m_twin->GetYaw()));
    if (m_walkSpeed != 0) {
        // The twin keeps its own height; the walk steers it in the plane only.
        m_twin->SetTargetPosition(ToChara(MapToWorldPosCur(GetPixelX(), GetPixelY()), m_twin->GetPosition().y));
    }
    // The free direction imposes no facing, so a turn asked for earlier is withdrawn.
    if (m_direction == kDirectionFree) {
        m_twin->ReleaseTargetYaw();
    } else if (twinDirection != m_direction) {
        m_twin->SetTargetYaw(DirectionAngle(m_direction), false);
    }
    // The twin is updated after its targets are set, so that they count in this same call.
    m_twin->Update(0.0f);
}

void CharacterObject::PlayAnimation(int32_t animation)
{
    if (m_twin == nullptr) {
        const int32_t code = DummyCodeFor(animation);
        CCharaMng* registry = Registry();
        // An animation without a dummy code does nothing when there is no twin.
        if (code < 0 || registry == nullptr) {
            return;
        }
        const WorldPos world = MapToWorldPosCur(GetPixelX(), GetPixelY());
        if (CCharaBase* dummy = registry->SpawnChara(code, 0, kDummyCharaType, ToChara(world, 0.0f), 0.0f)) {
            BindTwin(dummy);
            // The flag decides the twin's end: the display's destructor deletes a dummy but only
            // hides any other twin. If the spawn fails nothing is bound, and a later call may try
            // again.
            m_dummyTwin = true;
            m_twin->SetMapObjectIndex(m_tableIndex);
        }
        return;
    }
    // A twin that was bound and then dropped by the registry is not replaced by a dummy here; the
    // request is ignored until the twin is unbound.
    if (!IsTwinRegistered()) {
        return;
    }
    if (animation == kBathPoseAnimation) {
        m_twin->BeginBathPose();
    } else if (animation == kEndBathPoseAnimation) {
        m_twin->EndBathPose();
    } else if (const int32_t request = ActionRequestFor(animation); request != 0) {
        m_twin->RequestAction(request);
    }
}

// False can also mean that there is no registered twin, so it does not prove that an action is
// still running.
bool CharacterObject::IsActionDone() const { return IsTwinRegistered() && m_twin->IsActionMotionDone(); }

void CharacterObject::GetLocation(MapLocation& out) const
{
    MapPosition position;
    GetPosition(position);
    out.mapId = position.mapId;
    out.x = position.x;
    out.y = position.y;
    out.direction = m_direction;
}

void CharacterObject::SetLocation(const MapLocation& location)
{
    m_direction = location.direction;
    SetSpriteAnimation(CurrentAnimation());
    const int32_t x = TruncateToInt32(location.x);
    const int32_t y = TruncateToInt32(location.y);
    SetPosition(location.mapId, x, y);
    if (IsTwinRegistered() && CTaskBG::GetInstance() != nullptr) {
        // The stage by the display season: in winter the maps that settle
        // in the other seasons show stages that do not.
        const FarmMainData* live = GetLiveFarmMainData();
        // Without a live game there is no season to go by, and the map's plain area kind is used.
        const int32_t stage = live != nullptr ? GetStageMapId(location.mapId, *live) : GetMapAreaKind(location.mapId);
        if (stage == 12 || stage == 14) {
            const CharaVector& at = m_twin->GetPosition();
            m_twin->PlaceAtPoint(ToChara(MapToWorldPos(stage, x, y), at.y));
        }
    }
    if (IsTwinRegistered()) {
        const WorldPos world = MapToWorldPosCur(GetPixelX(), GetPixelY());
        // The height is read after PlaceAtPoint, so a height changed there is carried into the
        // final position.
        const float height = m_twin->GetPosition().y;
        m_twin->SetPosition(ToChara(world, height + world.y));
        m_twin->SetYaw(DirectionAngle(m_direction));
        m_twin->SetTalkFlag(false);
    }
    // A walk left running would pull the character from its new place towards the old target.
    m_walkSpeed = 0;
}

void CharacterObject::SetDirection(int32_t direction)
{
    m_direction = direction;
    SetSpriteAnimation(CurrentAnimation());
}

void CharacterObject::SetAnimationBase(uint16_t base)
{
    m_animationBase = base;
    SetSpriteAnimation(CurrentAnimation());
}

void CharacterObject::SetSpriteAnimation(uint32_t animation)
{
    // Only the sprite restart needs a display; the length below is measured without one too, so
    // event timing does not depend on it.
    if (DisplayObject* display = GetCharacterDisplay()) {
        display->GetBody().Restart(animation);
    }
    const ObjClasses::cObjFileAbstract* file = m_manager != nullptr ? m_manager->GetSpriteFile0() : nullptr;
    SpriteAnim frames;
    frames.animation = file != nullptr ? file->GetAnimation(animation) : ObjClasses::AnimationRef{};
    uint16_t length = 0;
    for (uint32_t i = 0; i < frames.animation.stepCount; ++i) {
        // Steps of 4, 6 and 4 give a length of 14. The sum is kept in 16 bits.
        length = static_cast<uint16_t>(length + frames.StepDuration(i));
    }
    m_animationCountdown = length;
    m_animationLength = length;
}

void CharacterObject::StartEventMove(int32_t axis, int32_t target, int32_t speed)
{
    int32_t& p = axis == 0 ? m_x : m_y;
    // The fraction is dropped even when no walk follows, so a scripted walk begins on a whole
    // pixel.
    p = SnapToPixel(p);
    if (speed != 0 && target != WholePixel(p)) {
        m_walkTarget = static_cast<int16_t>(target);
        m_walkAxis = axis;
        // The lowest 32-bit value has no positive counterpart and abs on it is undefined, so the
        // highest value takes its place.
        m_walkSpeed = speed == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max()
                                                                   : std::abs(speed);
    } else {
        // With no speed or no distance the move counts as done at once, and a walk already running
        // is stopped.
        m_walkSpeed = 0;
    }
}

void CharacterObject::ShowBalloon(int32_t icon, int32_t kind, int32_t extra)
{
    DisplayObject* display = GetCharacterDisplay();
    if (display == nullptr) {
        return;
    }
    display->GetBalloonAnimator().Restart(static_cast<uint32_t>(icon));
    // The shift by one keeps 0 free for "no balloon", so kind 0 is stored as 1.
    display->SetBalloon(static_cast<uint8_t>(static_cast<uint32_t>(kind) + 1u));
    if (IsTwinRegistered()) {
        if (CAdvScene* scene = CAdvScene::GetInstance()) {
            scene->ShowMoodIcon(m_twin, icon, kind, extra);
        }
    }
}

void CharacterObject::HideBalloon()
{
    DisplayObject* display = GetCharacterDisplay();
    if (display == nullptr) {
        return;
    }
    // The balloon's animator is left as it is, because ShowBalloon restarts it anyway.
    display->SetBalloon(0);
    if (IsTwinRegistered()) {
        if (CAdvScene* scene = CAdvScene::GetInstance()) {
            scene->HideCharaMoodIcon(m_twin);
        }
    }
}

void CharacterObject::SetDisplayMode(int32_t mode)
{
    if (DisplayObject* display = GetCharacterDisplay()) {
        display->SetDrawMode(mode);
    }
}

int32_t CharacterObject::FarmAreaValue(int32_t mapId, int32_t x, int32_t y)
{
    if (mapId != kFarmMap) {
        return 0;
    }
    // The far edges are outside: x runs from 272 to 959 and y from 176 to 591. In 8-pixel cells
    // the corner is 34, 22, where BuildFarmTileMap starts the field.
    return x >= 272 && x < 960 && y >= 176 && y < 592 ? 1 : 2;
}

void CharacterObject::BindTwin(CCharaBase* twin)
{
    m_twin = twin;
    // The key is copied so that GetTwinId can answer without touching the twin. An earlier twin is
    // neither hidden nor deleted here, and the dummy flag is left to the caller.
    m_twinId = twin != nullptr ? twin->GetCharaKey() : 0;
}

void CharacterObject::UnbindTwin()
{
    m_twin = nullptr;
    m_twinId = 0;
    m_dummyTwin = false;
}

void CharacterObject::DeleteTwin()
{
    if (IsTwinRegistered()) {
        // The conversation scene must not keep an icon over a deleted twin.
        if (CAdvScene* scene = CAdvScene::GetInstance()) {
            scene->HideCharaMoodIcon(m_twin);
        }
        Registry()->DeleteChara(m_twin);
    }
    // This runs for an unregistered twin too, so no stale pointer is left behind.
    UnbindTwin();
}

bool CharacterObject::IsTwinRegistered() const
{
    const CCharaMng* registry = Registry();
    // The pointer is only looked up, not followed, which is why this test also serves for a twin
    // that no longer exists.
    return m_twin != nullptr && registry != nullptr && registry->Contains(m_twin);
}

} // namespace FARMMAIN::MAP
