// The wild animals of map 0 and the forest over the record's spawn slots.
#include "rules/map/wildanimals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "game/chara/ccharamng.h"
#include "game/chara/cwildanimal.h"
#include "rules/map/aobanimator.h"
#include "rules/map/collisiongrid.h"
#include "rules/map/mapprops.h"
#include "rules/map/objectspawner.h"
#include "rules/runtime/crand.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::MAP {

namespace {

constexpr int32_t kOnePixel = 0x10000;
constexpr int32_t kBodyLayer = 3;
constexpr uint8_t kBodyKind = 27;
constexpr int32_t kShadowLayer = 2;
constexpr uint8_t kShadowKind = 15;
constexpr uint32_t kShadowAnimation = 2403;
// The look-ahead of the collision probe, the same for every walker and separate from the speed it
// really moves at.
constexpr int32_t kProbeSpeed = 32;
constexpr int32_t kProbeHalf = 8;
// Renewed in each frame the player is near, so an unblocked walker keeps its flight direction for
// 60 more updates after the player is out of range.
constexpr int16_t kFleeFrames = 60;
constexpr std::size_t kMaxEntries = 3;

// A saved direction outside the four ways is taken as down.
int32_t CheckedDirection(int32_t direction) { return direction >= 0 && direction <= 3 ? direction : 0; }

// Built once, on the first call. A full turn is 256 entries and the amplitude is 256, so entry 32
// is 181 and entry 64 is 256. Truncation goes toward zero, which keeps both halves symmetric:
// entry 224 is -181.
const std::array<int16_t, 256>& SineTable()
{
    static const std::array<int16_t, 256> table = [] {
        std::array<int16_t, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            const double angle = 2.0 * std::numbers::pi * static_cast<double>(i) / 256.0;
            t[i] = static_cast<int16_t>(std::trunc(256.0 * std::sin(angle)));
        }
        return t;
    }();
    return table;
}

struct SpotPoint {
    int16_t x;
    int16_t y;
};
// Whole map pixels. The order matters: a cicada flies from each spot to the next index and from
// the last back to the first.
constexpr std::array<SpotPoint, 4> kCicadaSpots{{{180, 428}, {164, 652}, {420, 668}, {252, 628}}};

// --- entries ---------------------------------------------------------------

class WildAnimalEntry {
public:
    // The animation passed in must already include the direction, since m_body is built from it
    // before m_direction is set. The slot supplies only whole pixels, so the 16.16 position starts
    // without a fraction.
    WildAnimalEntry(MapManager* manager, int32_t kind, uint16_t animation, const WildSpawnSlot& slot, bool shadow)
        : m_manager(manager),
          m_kind(kind),
          m_animation(animation),
          m_body(File(manager), animation, manager, kBodyLayer, kBodyKind, false),
          m_shadow(shadow ? std::make_unique<AOBFrameShower>(File(manager), kShadowAnimation, manager, kShadowLayer,
                                                             kShadowKind)
                          : nullptr),
          m_direction(CheckedDirection(slot.direction)),
          m_fixedX(PixelsToFixed(slot.x)),
          m_fixedY(PixelsToFixed(slot.y))
    {
        SyncPixels();
    }
    virtual ~WildAnimalEntry() = default;

    WildAnimalEntry(const WildAnimalEntry&) = delete;
    WildAnimalEntry& operator=(const WildAnimalEntry&) = delete;

    virtual void Update() = 0;
    virtual void Draw() {}
    // Writes whole pixels, so the fraction of the 16.16 position is dropped. The kind written is
    // the entry's own, not the one it was built from: a slot that came in as 13 is saved as 1.
    virtual void Save(WildSpawnSlot& slot) const
    {
        slot.kind = m_kind;
        slot.direction = m_direction;
        slot.x = m_x;
        slot.y = m_y;
    }

    virtual WildEntryState State() const
    {
        WildEntryState s;
        s.kind = m_kind;
        s.animation = m_animation;
        s.direction = m_direction;
        s.x = m_x;
        s.y = m_y;
        s.countdown = m_countdown;
        s.shadow = m_shadow != nullptr;
        return s;
    }

protected:
    // Static, because the constructor calls it while the members are still being initialised.
    static const ObjClasses::cObjFileAbstract* File(MapManager* manager)
    {
        return manager != nullptr ? manager->GetSpriteFile0() : nullptr;
    }

    // Restarts the body only on a real change, so callers may ask for the same animation again and
    // again without throwing it back to its start.
    void SetAnimation(uint16_t animation)
    {
        if (animation != m_animation) {
            m_animation = animation;
            m_body.Restart(animation);
        }
    }

    // The 16.16 position is the one that moves; m_x and m_y are derived from it. Probes, the flee
    // test, State and Save read the whole pixels, so an update that changes the fixed position
    // must end with this call.
    void SyncPixels()
    {
        m_x = static_cast<int16_t>(MapObject::WholePixel(m_fixedX));
        m_y = static_cast<int16_t>(MapObject::WholePixel(m_fixedY));
    }

    MapManager* m_manager; // not owned
    int32_t m_kind;
    uint16_t m_animation;
    AOBAnimator m_body;
    std::unique_ptr<AOBFrameShower> m_shadow;
    int32_t m_direction;
    int16_t m_x = 0;
    int16_t m_y = 0;
    int32_t m_fixedX;
    int32_t m_fixedY;
    // Updates left in the current phase. Each kind counts it in its own way, and most phases end
    // when it drops below zero.
    int16_t m_countdown = 0;
};

// How one kind of walker looks and goes.
struct WalkerKind {
    // standing and moving are the first of four consecutive animations, one per direction: a
    // squirrel with direction 2 stands with 2573 and moves with 2577. startsMoving picks only the
    // first animation. Walking itself begins when the countdown first runs out, and as that starts
    // at 0, this is the first Update.
    int32_t kind;
    uint16_t standing;
    uint16_t moving;
    int32_t speed; // 16.16 pixels a frame
    bool startsMoving;
    bool flees;
};

class Walker : public WildAnimalEntry {
public:
    // The direction is checked here again because m_direction doesn't exist before the base is
    // built. The kind is kept by reference, so it must outlive the walker, as the constants below
    // do.
    Walker(MapManager* manager, const WildSpawnSlot& slot, const WalkerKind& kind)
        : WildAnimalEntry(manager, kind.kind,
                          static_cast<uint16_t>((kind.startsMoving ? kind.moving : kind.standing) +
                                                CheckedDirection(slot.direction)),
                          slot, true),
          m_walker(kind)
    {
    }

    void Update() override
    {
        // Fleeing comes first, so the direction and countdown it sets already apply to this
        // frame's step.
        if (m_walker.flees) {
            Flee();
        }
        MoveProbe probe = BuildProbe();
        if (m_moving) {
            Walk(probe);
        }
        // A blocked step leaves the countdown at 0, and this takes it to -1, so a walker that hits
        // something turns in the same update instead of waiting out its time.
        --m_countdown;
        SyncPixels();
        if (m_countdown >= 0) {
            return;
        }
        m_moving = true;
        // A new stretch: the turn is drawn first, relative to the current direction, then the
        // length. The animation is set last because it depends on the new direction.
        m_direction = RotateDirection(m_direction, RandomInt(3));
        m_countdown = static_cast<int16_t>(RandomInt(31) + 16);
        SetAnimation(static_cast<uint16_t>(m_walker.moving + m_direction));
    }

    WildEntryState State() const override
    {
        WildEntryState s = WildAnimalEntry::State();
        s.moving = m_moving;
        return s;
    }

private:
    // Always over map 0's grid, also for the forest's walkers.
    MoveProbe BuildProbe() const
    {
        MoveProbe probe;
        if (m_manager != nullptr) {
            probe.view = m_manager->GetMapData(WildAnimals::kMap);
        }
        // A square of 16 pixels around the position: at (100, 50) it runs from 92 to 108 and from
        // 42 to 58. It uses the whole pixels of the last sync, so it must be built before the
        // step.
        probe.rect = {static_cast<int16_t>(m_x - kProbeHalf), static_cast<int16_t>(m_y - kProbeHalf),
                      static_cast<int16_t>(m_x + kProbeHalf), static_cast<int16_t>(m_y + kProbeHalf)};
        probe.speed = kProbeSpeed;
        return probe;
    }

    void Flee()
    {
        // Turns the walker away while the player is near. Without a manager or a player it changes
        // nothing, and the walker goes on at random.
        const MapObject* player = m_manager != nullptr ? m_manager->GetObject(ObjectIndex::kPlayer) : nullptr;
        if (player == nullptr) {
            return;
        }
        const int32_t px = player->GetPixelX();
        const int32_t py = player->GetPixelY();
        // The range is a square, not a circle: both axes must be closer than the limit, and a
        // distance equal to it is already out of range.
        if (std::abs(px - m_x) >= WildAnimals::kFleeDistance || std::abs(py - m_y) >= WildAnimals::kFleeDistance) {
            return;
        }
        // This probe is separate from the one Update gives to Walk, so results left in one don't
        // reach the other.
        MoveProbe probe = BuildProbe();
        const int32_t direction = FleeDirection(m_x, m_y, px, py, probe, m_direction);
        // A walker that was standing needs its moving animation even when the direction stays the
        // same.
        if (direction != m_direction || !m_moving) {
            SetAnimation(static_cast<uint16_t>(m_walker.moving + direction));
        }
        m_direction = direction;
        m_moving = true;
        m_countdown = kFleeFrames;
    }

    // Moves one step if the probe reports at least 2 pixels of room, and otherwise sets the
    // countdown to 0 so that Update picks a new direction. Room to the right and down is positive,
    // to the left and up negative, so the four tests ask the same: a moveLeft of -2 lets it go, -1
    // stops it.
    void Walk(MoveProbe& probe)
    {
        const int32_t s = m_walker.speed;
        switch (m_direction) {
        case kGridDown:
            probe.ProbeDown();
            if (probe.moveDown < 2) {
                m_countdown = 0;
            } else {
                m_fixedY = AddFixed(m_fixedY, s);
            }
            break;
        case kGridUp:
            probe.ProbeUp();
            if (probe.moveUp < -1) {
                m_fixedY = AddFixed(m_fixedY, -s);
            } else {
                m_countdown = 0;
            }
            break;
        case kGridLeft:
            probe.ProbeLeft();
            if (probe.moveLeft < -1) {
                m_fixedX = AddFixed(m_fixedX, -s);
            } else {
                m_countdown = 0;
            }
            break;
        case kGridRight:
            probe.ProbeRight();
            if (probe.moveRight > 1) {
                m_fixedX = AddFixed(m_fixedX, s);
                // The right side has a limit of its own besides the grid. The position is put back
                // on the edge and the stretch ends, so the walker turns in this update.
                if (MapObject::WholePixel(m_fixedX) > WildAnimals::kRightEdge) {
                    m_fixedX = PixelsToFixed(WildAnimals::kRightEdge);
                    m_countdown = 0;
                }
            } else {
                m_countdown = 0;
            }
            break;
        default:
            break;
        }
    }

    const WalkerKind& m_walker;
    bool m_moving = false;
};

// Speeds are 16.16: 0x8000 is half a pixel a frame, 0x4000 a quarter, 0x2000 an eighth and 0x10000
// a whole one. Kinds with equal standing and moving numbers look the same at rest and on the way.
constexpr WalkerKind kSquirrel{1, 2571, 2575, 0x8000, false, false};
constexpr WalkerKind kBee{2, 16, 16, 0x8000, false, false};
constexpr WalkerKind kDragonfly{3, 1023, 1023, 0x4000, false, false};
constexpr WalkerKind kLadybug{4, 2103, 2103, 0x2000, false, false};
constexpr WalkerKind kMonkey{7, 2228, 2232, 0x8000, true, false};
constexpr WalkerKind kFox{8, 1660, 1664, 0x8000, true, false};
constexpr WalkerKind kRabbit{9, 2354, 2358, 0x8000, true, true};
constexpr WalkerKind kSnake{10, 2558, 2558, 0x10000, false, false};

class SQUIRREL final : public Walker {
public:
    SQUIRREL(MapManager* m, const WildSpawnSlot& slot) : Walker(m, slot, kSquirrel) {}
};
class BEE final : public Walker {
public:
    BEE(MapManager* m, const WildSpawnSlot& slot) : Walker(m, slot, kBee) {}
};
class DRAGONFLY final : public Walker {
public:
    DRAGONFLY(MapManager* m, const WildSpawnSlot& slot) : Walker(m, slot, kDragonfly) {}
};
class LADYBUG final : public Walker {
public:
    LADYBUG(MapManager* m, const WildSpawnSlot& slot) : Walker(m, slot, kLadybug) {}
};
class MONKEY final : public Walker {
public:
    MONKEY(MapManager* m, const WildSpawnSlot& slot) : Walker(m, slot, kMonkey) {}
};
class FOX final : public Walker {
public:
    FOX(MapManager* m, const WildSpawnSlot& slot) : Walker(m, slot, kFox) {}
};
class RABIT final : public Walker {
public:
    RABIT(MapManager* m, const WildSpawnSlot& slot) : Walker(m, slot, kRabbit) {}
};
class SNAKE final : public Walker {
public:
    SNAKE(MapManager* m, const WildSpawnSlot& slot) : Walker(m, slot, kSnake) {}
};

// State 0 draws what comes next, state 1 flies and state 2 sinks and rests. The countdown ends
// either phase and leads back to state 0, so a choice costs one update of its own.
class BUTTERFLY final : public WildAnimalEntry {
public:
    static constexpr int32_t kKind = 5;
    static constexpr uint16_t kAnimation = 514;
    static constexpr int32_t kMaxHeight = 8 * kOnePixel;
    static constexpr int32_t kHeightStep = 8192;

    BUTTERFLY(MapManager* m, const WildSpawnSlot& slot) : WildAnimalEntry(m, kKind, kAnimation, slot, true) {}

    void Update() override
    {
        switch (m_state) {
        case 0: {
            const int r = RuntimeRand();
            // One bit of the draw decides between resting and flying. The countdown set here is
            // already lowered once at the end of this same update.
            if ((r & 0x100) != 0) {
                m_state = 2;
                m_countdown = static_cast<int16_t>(RandomInt(2) * 60 + 180);
            } else {
                m_state = 1;
                m_countdown = static_cast<int16_t>(RandomInt(4) * 256 + 256);
                // The flight starts at phase 0 or half a turn later at 2048, so it sets off to the
                // right or to the left.
                m_phase = static_cast<int16_t>(((RuntimeRand() >> 8) & 1) * 2048);
            }
            m_phaseStep = static_cast<int16_t>((RandomInt(2) + 3) * 4);
            break;
        }
        case 1: {
            // The mask drops the low four bits and any whole turns, so a phase of 0x1805 falls in
            // band 0x800. The two bands are where the horizontal movement changes sign: 516 goes
            // with leftward flight and 517 with rightward.
            const int32_t band = m_phase & 0xFF0;
            if (band == 0x800) {
                SetAnimation(516);
            } else if (band == 0) {
                SetAnimation(517);
            }
            const std::array<int16_t, 256>& sine = SineTable();
            // A full turn is 4096 phase units, 16 to a table entry. The peak is 256 * 64 = 16384,
            // a quarter of a pixel a frame.
            m_fixedX = AddFixed(m_fixedX, sine[static_cast<std::size_t>((m_phase >> 4) & 0xFF)] * 64);
            // The vertical step is a cosine at twice the horizontal rate: the index doubles within
            // each half turn, and 64 is a quarter turn ahead. Table positions 0, 32, 64 and 96
            // give 256, 0, -256 and 0. Each sideways sweep thus holds a full down and up cycle,
            // and the path is a figure of eight.
            m_fixedY = AddFixed(m_fixedY,
                                sine[static_cast<std::size_t>(((((m_phase >> 4) & 0x7F) * 2) + 64) & 0xFF)] * 64);
            // Added as unsigned so that it wraps at 65536. That is a multiple of the 4096-unit
            // turn, so the sine index carries on without a jump.
            m_phase = static_cast<int16_t>(static_cast<uint16_t>(m_phase) + static_cast<uint16_t>(m_phaseStep));
            // Rises an eighth of a pixel a frame, so it takes 64 frames from the ground to the
            // full 8 pixels. The height is kept apart from the map position.
            m_height = std::min(m_height + kHeightStep, kMaxHeight);
            break;
        }
        default:
            // The resting state: it sinks at the rate it rose and stops at 0, while its map
            // position stays put.
            if (m_height > 0) {
                m_height = std::max(m_height - kHeightStep, 0);
            }
            break;
        }
        --m_countdown;
        if (m_countdown < 0) {
            m_state = 0;
        }
        SyncPixels();
    }

    WildEntryState State() const override
    {
        WildEntryState s = WildAnimalEntry::State();
        s.state = m_state;
        s.height = m_height;
        return s;
    }

private:
    uint8_t m_state = 0;
    int16_t m_phase = 0;
    int16_t m_phaseStep = 0;
    int32_t m_height = 0;
};

// Moves between the four spots in a cycle: state 0 starts a rest, state 1 waits, state 2 sets up
// the flight and state 3 flies until the landing returns to 0. The spot, not the saved position,
// says where it is.
class CICADA final : public WildAnimalEntry {
public:
    static constexpr int32_t kKind = 6;
    static constexpr uint16_t kAnimation = 699;
    static constexpr uint16_t kRestAnimation = 700;
    static constexpr uint16_t kFlyAnimation = 705;
    static constexpr int32_t kRestOffset = 248;
    static constexpr int32_t kFlyOffset = 8;
    static constexpr int16_t kChirpFrames = 360;
    static constexpr uint8_t kNoSpot = 255;

    CICADA(MapManager* m, const WildSpawnSlot& slot)
        : WildAnimalEntry(m, kKind, kAnimation, slot, true), m_nextSpot(slot.cicadaNextSpot)
    {
        // A spot past the four is chosen like a negative one.
        m_spot = slot.cicadaSpot >= 0 && slot.cicadaSpot < static_cast<int8_t>(kCicadaSpots.size())
                     ? slot.cicadaSpot
                     : static_cast<int8_t>(RandomInt(3));
        // The spot's coordinates replace the position the base took from the slot, so the pixels
        // must be synced again.
        const SpotPoint& at = kCicadaSpots[static_cast<std::size_t>(m_spot)];
        m_fixedX = PixelsToFixed(at.x);
        m_fixedY = PixelsToFixed(at.y);
        SyncPixels();
    }

    void Update() override
    {
        switch (m_state) {
        case 0:
            m_state = 1;
            // The first chirp counter is 0, so the first waiting update draws at once.
            m_countdown = static_cast<int16_t>(RandomInt(2) * 60 + 1800);
            m_chirp = 0;
            break;
        case 1:
            --m_countdown;
            if (m_countdown < 0) {
                m_state = 2;
            } else if (m_countdown > kChirpFrames) {
                // Chirps are drawn only while more than 360 frames remain, which leaves the end of
                // the rest quiet. A rest of 1800 draws when the countdown is 1799, 1439, 1079 and
                // 719; at 359 the branch is no longer taken.
                --m_chirp;
                if (m_chirp <= 0) {
                    m_chirp = kChirpFrames;
                    // The chirp is a sound of the handheld layer, which
                    // plays nothing; only its draw is kept.
                    static_cast<void>((RuntimeRand() & 0x30) != 0);
                }
            }
            break;
        case 2:
            // StartFlight sets state 3 and the flight's first step follows in the same update.
            StartFlight();
            Fly();
            break;
        default:
            Fly();
            break;
        }
        SyncPixels();
    }

    void Save(WildSpawnSlot& slot) const override
    {
        WildAnimalEntry::Save(slot);
        // m_spot changes only on landing, so a cicada saved in flight is rebuilt at the spot it
        // left.
        slot.cicadaSpot = m_spot;
        slot.cicadaNextSpot = m_nextSpot;
    }

    WildEntryState State() const override
    {
        WildEntryState s = WildAnimalEntry::State();
        s.state = m_state;
        s.spot = m_spot;
        s.nextSpot = m_nextSpot;
        s.verticalOffset = m_verticalOffset;
        return s;
    }

private:
    void StartFlight()
    {
        // The mask wraps the index, so spot 3 leads to spot 0.
        m_nextSpot = static_cast<uint8_t>((m_spot + 1) & 3);
        const SpotPoint& to = kCicadaSpots[m_nextSpot];
        m_targetX = to.x;
        m_targetY = to.y;
        m_targetFixedX = PixelsToFixed(to.x);
        m_targetFixedY = PixelsToFixed(to.y);
        const int32_t dx = m_targetX - m_x;
        const int32_t dy = m_targetY - m_y;
        // Half the longer distance in frames, so the longer axis moves about 2 pixels a frame.
        // From spot 0 to spot 1, dx is -16 and dy is 224: n is 112, the vertical step is 131072 (2
        // pixels) and the horizontal one -9362. The minimum of 1 keeps the divisions below from
        // dividing by zero.
        const int32_t n = std::max(std::max(std::abs(dx), std::abs(dy)) / 2, 1);
        m_stepX = (m_targetFixedX - m_fixedX) / n;
        m_stepY = (m_targetFixedY - m_fixedY) / n;
        m_countdown = static_cast<int16_t>(n);
        // The direction follows the longer axis; equal distances count as vertical.
        if (std::abs(dx) > std::abs(dy)) {
            m_direction = dx > 0 ? kGridRight : kGridLeft;
        } else {
            m_direction = dy > 0 ? kGridDown : kGridUp;
        }
        SetAnimation(kFlyAnimation);
        m_verticalOffset = kFlyOffset;
        m_state = 3;
    }

    void Fly()
    {
        m_fixedX = AddFixed(m_fixedX, m_stepX);
        m_fixedY = AddFixed(m_fixedY, m_stepY);
        --m_countdown;
        if (m_countdown > 0) {
            return;
        }
        m_spot = static_cast<int8_t>(m_nextSpot & 3);
        // The divided steps lose their remainders, so the last step can fall just short. Taking
        // the target exactly keeps the error from building up over many flights.
        m_fixedX = m_targetFixedX;
        m_fixedY = m_targetFixedY;
        // The marker for no flight under way; StartFlight works out the next index afresh from
        // m_spot.
        m_nextSpot = kNoSpot;
        m_state = 0;
        m_verticalOffset = kRestOffset;
        SetAnimation(kRestAnimation);
    }

    uint8_t m_state = 0;
    int8_t m_spot = 0;
    uint8_t m_nextSpot;
    int16_t m_targetX = 0;
    int16_t m_targetY = 0;
    int32_t m_targetFixedX = 0;
    int32_t m_targetFixedY = 0;
    int32_t m_stepX = 0;
    int32_t m_stepY = 0;
    int32_t m_verticalOffset = kRestOffset;
    int16_t m_chirp = 0;
};

// Stays where the slot put it, so it needs no pixel sync. State 0 draws and sets the wait, state 1
// counts it down. With a countdown of 360 the next draw comes 362 updates later, as the count runs
// to -1 and state 0 takes an update itself.
class RINGBUG final : public WildAnimalEntry {
public:
    static constexpr int32_t kKind = 11;
    static constexpr uint16_t kAnimation = 2362;

    RINGBUG(MapManager* m, const WildSpawnSlot& slot) : WildAnimalEntry(m, kKind, kAnimation, slot, true) {}

    void Update() override
    {
        if (m_state == 0) {
            // A sound of the handheld layer, which plays nothing.
            static_cast<void>((RuntimeRand() & 0x30) != 0);
            m_state = 1;
            m_countdown = static_cast<int16_t>(RandomInt(2) * 60 + 360);
            return;
        }
        --m_countdown;
        if (m_countdown < 0) {
            m_state = 0;
        }
    }

    WildEntryState State() const override
    {
        WildEntryState s = WildAnimalEntry::State();
        s.state = m_state;
        return s;
    }

private:
    uint8_t m_state = 0;
};

// A still entry: no shadow, no movement, and its countdown stays 0.
class BEETLE final : public WildAnimalEntry {
public:
    static constexpr int32_t kKind = 12;
    static constexpr uint16_t kAnimation = 21;

    BEETLE(MapManager* m, const WildSpawnSlot& slot) : WildAnimalEntry(m, kKind, kAnimation, slot, false) {}

    void Update() override {}
};

// The entry of a slot's kind; null for kinds no holder builds.
std::unique_ptr<WildAnimalEntry> MakeEntry(MapManager* m, const WildSpawnSlot& slot)
{
    // Kinds 13, 14 and 15 build the same classes as 1, 2 and 3. The holder's Builds has already
    // decided which kinds reach this point.
    switch (slot.kind) {
    case 1:
    case 13:
        return std::make_unique<SQUIRREL>(m, slot);
    case 2:
    case 14:
        return std::make_unique<BEE>(m, slot);
    case 3:
    case 15:
        return std::make_unique<DRAGONFLY>(m, slot);
    case 4:
        return std::make_unique<LADYBUG>(m, slot);
    case 5:
        return std::make_unique<BUTTERFLY>(m, slot);
    case 6:
        return std::make_unique<CICADA>(m, slot);
    case 7:
        return std::make_unique<MONKEY>(m, slot);
    case 8:
        return std::make_unique<FOX>(m, slot);
    case 9:
        return std::make_unique<RABIT>(m, slot);
    case 10:
        return std::make_unique<SNAKE>(m, slot);
    case 11:
        return std::make_unique<RINGBUG>(m, slot);
    case 12:
        return std::make_unique<BEETLE>(m, slot);
    default:
        return nullptr;
    }
}

// --- holders ---------------------------------------------------------------

class WildHolder : public MapObject {
public:
    class DisplayObject : public MapObject::DisplayObject {
    public:
        using MapObject::DisplayObject::DisplayObject;

        void Update(const MapObjectContext*) override
        {
            // Entries update in the order of their slots, which also fixes the order of their
            // random draws.
            for (const auto& entry : entries) {
                entry->Update();
            }
        }
        void Draw(const MapObjectContext*) override
        {
            for (const auto& entry : entries) {
                entry->Draw();
            }
        }

        std::vector<std::unique_ptr<WildAnimalEntry>> entries; // at most three
    };

    // data is dereferenced at once, so it must not be null; CreateWildAnimalsObject checks that.
    // The slots pointer leads into the record, which must outlive the holder because the
    // destructor writes to it.
    WildHolder(MapManager* manager, FarmMainData* data, int32_t map)
        : MapObject(manager, {map, 0.0f, 0.0f}), m_slots(data->wildSpawns.data()), m_data(data), m_map(map)
    {
    }

    ~WildHolder() override
    {
        // Entries go back by their place in the list, not their original slot: if only slot 2 was
        // built, it is saved to slot 0. Without a display the slots are left as they are.
        if (const auto* display = static_cast<DisplayObject*>(m_display)) {
            for (std::size_t i = 0; i < display->entries.size() && i < kMaxEntries; ++i) {
                display->entries[i]->Save(m_slots[i]);
            }
        }
        DeleteCreature();
    }

    // A refresh with nothing shown yet keeps the holder fresh, so its first
    // display still takes the slots. Each display makes its own creature,
    // so the creature goes with it.
    void ReleaseDisplay() override
    {
        if (m_display == nullptr) {
            return;
        }
        MapObject::ReleaseDisplay();
        // With this flag down, later displays get no entries but can still spawn a creature.
        m_fresh = false;
        DeleteCreature();
    }

    void Remove() override
    {
        SetMap(kNoMap);
        CCharaMng* registry = CCharaMng::GetInstance();
        // The registry owns the creature and may have dropped it already, so Contains must come
        // before the cast, which reads the object. The creature is only marked here;
        // DeleteCreature takes it out of the registry.
        if (m_creature != nullptr && registry != nullptr && registry->Contains(m_creature)) {
            if (auto* wild = dynamic_cast<CWildAnimal*>(m_creature)) {
                wild->SetRemoved(true);
            }
        }
    }

    MapObject::DisplayObject* CreateDisplayObject() override
    {
        auto* display = new DisplayObject(this);
        // The slots are taken once. Each one is emptied, including those whose kind this holder
        // doesn't build, so the list of entries is then the only copy until the destructor saves
        // it.
        if (m_fresh) {
            for (std::size_t i = 0; i < FarmMainData::kWildSpawnSlotCount; ++i) {
                WildSpawnSlot& slot = m_slots[i];
                if (Builds(slot.kind) && display->entries.size() < kMaxEntries) {
                    if (auto entry = MakeEntry(m_manager, slot)) {
                        display->entries.push_back(std::move(entry));
                    }
                }
                slot.kind = 0;
            }
        }
        // Runs for every display, fresh or not.
        SpawnCreature();
        return display;
    }

    // Splits the kinds between the two holders: 8 and 14 belong to the forest, the rest of 1 to 15
    // to map 0.
    virtual bool Builds(int32_t kind) const = 0;

    WildAnimalsState State() const
    {
        WildAnimalsState s;
        s.fresh = m_fresh;
        s.creature = m_creature;
        if (const auto* display = static_cast<const DisplayObject*>(m_display)) {
            s.hasDisplay = true;
            for (const auto& entry : display->entries) {
                s.entries.push_back(entry->State());
            }
        }
        return s;
    }

private:
    void SpawnCreature()
    {
        // Only the holder of the map now shown gets a creature. Season and hour are read at this
        // moment, so a creature already spawned isn't changed by this class when the hour moves
        // on.
        if (m_manager == nullptr || m_manager->GetMapId() != m_map) {
            return;
        }
        const CalendarRecord& calendar = m_data->calendar;
        const std::optional<int32_t> code = WildAnimals::CreatureCode(m_map, calendar.season, calendar.hour);
        CCharaMng* registry = CCharaMng::GetInstance();
        if (!code || registry == nullptr) {
            return;
        }
        m_creature = registry->SpawnChara(*code, 0, CWildAnimal::kType, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
    }

    void DeleteCreature()
    {
        CCharaMng* registry = CCharaMng::GetInstance();
        if (m_creature != nullptr && registry != nullptr && registry->Contains(m_creature)) {
            registry->DeleteChara(m_creature);
        }
        // Cleared in either case, so the destructor may call this again after ReleaseDisplay
        // without deleting twice.
        m_creature = nullptr;
    }

    WildSpawnSlot* m_slots; // the record's three, not owned
    FarmMainData* m_data;   // not owned
    int32_t m_map;
    bool m_fresh = true;
    CCharaBase* m_creature = nullptr; // the registry's
};

class WildAnimalsObject final : public WildHolder {
public:
    WildAnimalsObject(MapManager* manager, FarmMainData* data) : WildHolder(manager, data, WildAnimals::kMap) {}
    bool Builds(int32_t kind) const override
    {
        return (kind >= 1 && kind <= 7) || (kind >= 9 && kind <= 13) || kind == 15;
    }
};

class WildAnimalsObject_Forest final : public WildHolder {
public:
    WildAnimalsObject_Forest(MapManager* manager, FarmMainData* data)
        : WildHolder(manager, data, WildAnimals::kForestMap)
    {
    }
    bool Builds(int32_t kind) const override { return kind == 8 || kind == 14; }
};

} // namespace

std::unique_ptr<MapObject> CreateWildAnimalsObject(MapManager* manager, FarmMainData* data, int32_t index)
{
    // Both holders read the record in their constructor, so without one there is no object. An
    // index other than the two wild ones also gives null.
    if (data == nullptr) {
        return nullptr;
    }
    if (index == ObjectIndex::kFirstWild) {
        return std::make_unique<WildAnimalsObject>(manager, data);
    }
    if (index == ObjectIndex::kFirstWild + 1) {
        return std::make_unique<WildAnimalsObject_Forest>(manager, data);
    }
    return nullptr;
}

std::optional<int32_t> WildAnimals::CreatureCode(int32_t holderMap, int32_t season, int32_t hour)
{
    // Both ends count, so a range of 12 to 15 still holds at 15:59. Ranges for the same map and
    // season don't overlap, so the order of the tests has no effect.
    const auto within = [hour](int32_t first, int32_t last) { return hour >= first && hour <= last; };
    if (holderMap == kMap) {
        if (season == 0 && within(10, 15)) {
            return 83;
        }
        if (season == 0 && within(20, 23)) {
            return 85;
        }
        if (season == 1 && within(12, 15)) {
            return 87;
        }
    } else if (holderMap == kForestMap) {
        if (season == 1 && within(12, 15)) {
            return 86;
        }
        if (season == 3 && within(12, 19)) {
            return 84;
        }
    }
    return std::nullopt;
}

// The 8-bit index covers exactly the table's 256 entries, so it needs no range check.
int16_t WildAnimals::Sine(uint8_t i) { return SineTable()[i]; }

std::optional<WildAnimalsState> InspectWildAnimals(const MapObject& object)
{
    // The cast accepts either holder; other map objects give an empty result.
    if (const auto* holder = dynamic_cast<const WildHolder*>(&object)) {
        return holder->State();
    }
    return std::nullopt;
}

} // namespace FARMMAIN::MAP
