// The chicken fight's rules: the ring, turns, attack cones and who won.
#include <cstdlib>

#include "rules/runtime/handheld.h"
#include "rules/runtime/keyrecord.h"
#include "rules/scenes/minigame/fightcokebody.h"
#include "sys/sound/soundids.h"

namespace {

using FcFighter = CokeFighter;

// Centre in whole pixels. Fighter positions are 8.8 fixed point, so this column is 0x7800 in a
// fighter's x.
constexpr int32_t kFcRingCentreX = 120;
constexpr int32_t kFcRingCentreY = 76;
// Highest raw value that still counts as the rim. It is 79 * 2304 - 1, so a fighter 39 pixels
// straight above the centre scores 182016 and is just clear of the rim.
constexpr int32_t kFcRimBandTop = 182015;
constexpr int32_t kFcFullTurn = 0x10000;
constexpr uint16_t kFcPixel = 0x100;

// The first four values equal the number of right quarter turns needed to face the other fighter.
// RelativeDirection casts a difference straight to them and MoveStep indexes its turn tables with
// them, so their order must stay.
enum FcClass : uint8_t {
    kFcAhead,
    kFcRight,
    kFcBehind,
    kFcLeft,
    kFcAheadRight,
    kFcBehindRight,
    kFcBehindLeft,
    kFcAheadLeft,
};

int32_t FcPixel(uint16_t v) { return v >> 8; }

// The mask wraps the sum, so a turn of 3 is one quarter to the left: direction 0 becomes 3, and 3
// becomes 2.
void FcTurn(FcFighter& f, int32_t by) { f.dir = (f.dir + by) & 3; }

// A turn of the moving plan's table: the turn for p in [from, to].
struct FcTurnBand {
    uint8_t from;
    uint8_t to;
    int32_t by;
};

// Both ends of a band are included and the first match wins. A p that falls in no band gives no
// turn. A band whose from is above its to, such as {1, 0, 0}, cannot match and just fills a row.
int32_t FcTurnFor(const FcTurnBand* bands, int count, uint32_t p)
{
    for (int i = 0; i < count; ++i) {
        if (p >= bands[i].from && p <= bands[i].to) {
            return bands[i].by;
        }
    }
    return 0;
}

// The plan table's bounds by strength band and unbeaten.
struct FcPlanBounds {
    // Exclusive upper limits in rising order: p below move picks plan 0, below poseA plan 1, below
    // poseB plan 2, and the rest plan 3.
    uint8_t move;
    uint8_t poseA;
    uint8_t poseB;
};

} // namespace

// Tests the position against an ellipse 48 pixels wide and 40 high on each side of the centre,
// scaled by 1600 * 2304 to stay in integers. Positive is inside, zero is the rim, negative is out;
// the centre gives 3686400.
int32_t FightCoke::Implement::RingValue(uint16_t x, uint16_t y)
{
    const int32_t dx = FcPixel(x) - kFcRingCentreX;
    const int32_t dy = FcPixel(y) - kFcRingCentreY;
    const int32_t v = (1600 - dy * dy) * 2304 - dx * dx * 1600;
    // Small positive values collapse to 0 so that callers can test for the rim with one
    // comparison. At 47 pixels to the side the raw value is 152000, which becomes 0; at 46 it is
    // 300800 and is kept.
    return v >= 1 && v <= kFcRimBandTop ? 0 : v;
}

// Says where the other fighter lies as seen from self's own facing. Screen y grows downward, so dy
// is taken as self minus other to make up positive.
uint8_t FightCoke::Implement::RelativeDirection(int self, int other) const
{
    const FcFighter& s = fighters[static_cast<std::size_t>(self)];
    const FcFighter& o = fighters[static_cast<std::size_t>(other)];
    const int32_t dx = int32_t{o.x} - int32_t{s.x};
    const int32_t dy = int32_t{s.y} - int32_t{o.y};
    const int32_t ax = std::abs(dx);
    const int32_t ay = std::abs(dy);
    const int32_t facing = s.dir & 3;
    int32_t compass = -1;
    // The larger axis decides the compass side. Comparisons are strict and use the full 8.8
    // positions, so only an exact tie of both distances falls through to the diagonal tables.
    if (dy > 0 && ax < dy) {
        compass = FcFighter::kUp;
    } else if (dx > 0 && ay < dx) {
        compass = FcFighter::kRight;
    } else if (dy < 0 && ax < -dy) {
        compass = FcFighter::kDown;
    } else if (dx < 0 && ay < -dx) {
        compass = FcFighter::kLeft;
    }
    if (compass >= 0) {
        // Directions run clockwise from up, so the difference is the turn needed. With the other
        // to the right (1) and self facing down (2), (1 - 2) & 3 is 3, the fighter's left.
        return static_cast<uint8_t>((compass - facing) & 3);
    }
    // Reached on a tie, so a zero here means both stand on the same spot; it counts as ahead.
    if (ax == 0) {
        return kFcAhead;
    }
    // Diagonals, by facing up, right, down, left.
    static constexpr uint8_t kUpRight[4] = {kFcAheadRight, kFcAheadLeft, kFcBehindLeft, kFcBehindRight};
    static constexpr uint8_t kDownRight[4] = {kFcBehindRight, kFcAheadRight, kFcAheadLeft, kFcBehindLeft};
    static constexpr uint8_t kDownLeft[4] = {kFcBehindLeft, kFcBehindRight, kFcAheadRight, kFcAheadLeft};
    static constexpr uint8_t kUpLeft[4] = {kFcAheadLeft, kFcBehindLeft, kFcBehindRight, kFcAheadRight};
    if (dx > 0) {
        return dy > 0 ? kUpRight[facing] : kDownRight[facing];
    }
    return dy > 0 ? kUpLeft[facing] : kDownLeft[facing];
}

// True when the other is within reach, edge included, and strictly within halfAngle of the facing.
// Distance is compared squared to avoid a root, and positions are cut to whole pixels first.
bool FightCoke::Implement::InAttackCone(int32_t facing, uint16_t selfX, uint16_t selfY, uint16_t otherX,
                                        uint16_t otherY, int32_t reach, int32_t halfAngle)
{
    const int32_t dx = FcPixel(otherX) - FcPixel(selfX);
    const int32_t dy = FcPixel(selfY) - FcPixel(otherY);
    if (dx * dx + dy * dy > reach * reach) {
        return false;
    }
    const int32_t a = ArcTan2(dx, dy);
    // Angles start at 0 for right, so this cone straddles the wrap from 0xFFFF to 0 and needs two
    // open ranges joined by an or. The other three facings have a centre away from the wrap.
    if ((facing & 3) == FcFighter::kRight) {
        return a < halfAngle || a > kFcFullTurn - halfAngle;
    }
    static constexpr int32_t kCentres[4] = {0x4000, 0, 0xC000, 0x8000};
    const int32_t centre = kCentres[facing & 3];
    return centre - halfAngle < a && a < centre + halfAngle;
}

// Uses the ground position y, not displayY, so a jump's drawn height does not change who can be
// reached.
bool FightCoke::Implement::HasInCone(int self, int other) const
{
    const FcFighter& s = fighters[static_cast<std::size_t>(self)];
    const FcFighter& o = fighters[static_cast<std::size_t>(other)];
    return InAttackCone(s.dir, s.x, s.y, o.x, o.y, tuning.attackReach, tuning.attackHalfAngle);
}

// A fighter on the rim has the value 0 and still counts as in. With both out the player has not
// won.
bool FightCoke::Implement::PlayerWon() const { return fighters[0].ringValue >= 0 && fighters[1].ringValue < 0; }

// Resets both fighters for a bout, places them 24 pixels apart in one column facing each other,
// and rolls the rival's strength by bout number. It must run before the fight loop reads any timer
// or plan.
void FightCoke::Implement::StartBout()
{
    for (int i = 0; i < 2; ++i) {
        FcFighter& f = fighters[static_cast<std::size_t>(i)];
        f.shouting = 0;
        f.jumping = 0;
        f.jumpTimer = 0;
        f.hitTick = 0;
        f.x = 120 * kFcPixel;
        f.y = static_cast<uint16_t>((58 + 24 * i) * kFcPixel);
        f.displayY = f.y;
        f.resultPending = 0;
        f.speed = tuning.normalSpeed;
        f.unbeaten = 0;
        f.ready = 1;
        f.action = FcFighter::kPoseA;
        f.shownAction = FcFighter::kPoseA;
        f.framesDirty = 1;
        // Plan 3 acts only on a fresh roll, so the fighter holds its opening pose until thinkTimer
        // passes thinkInterval.
        f.plan = 3;
        f.result = FcFighter::kNoResult;
        f.resultTimer = 0;
        f.thinkTimer = 0;
        f.shoutTimer = 0;
        // This and stepCount start at their limits, so the first MoveStep rolls a turn and picks a
        // step at once rather than waiting.
        f.moveTimer = tuning.moveInterval;
        f.stepCount = 2;
        f.priority = 1;
        f.hurtShown = 0;
    }
    fighters[0].dir = FcFighter::kDown;
    fighters[0].shownDir = FcFighter::kLeft;
    fighters[1].dir = FcFighter::kUp;
    fighters[1].shownDir = FcFighter::kRight;
    CreateFighterSprite(0);
    CreateFighterSprite(1);
    face = {1, 1};
    banner = 0;

    FcFighter& rival = fighters[1];
    const bool strong = strongOpponents != 0;
    // The range climbs with the bout. A strong opponent draws 0 to 127 in bout 0 and 171 to 255
    // from bout 2 on; an ordinary one draws 0 to 85 in bout 0 and 0 to 170 in bout 1.
    switch (bout) {
    case 0: rival.strength = static_cast<uint8_t>(Minigame::RandBelow(strong ? 128 : 86)); break;
    case 1: rival.strength = strong ? Minigame::Rand8() : static_cast<uint8_t>(Minigame::RandBelow(171)); break;
    default:
        rival.strength = strong ? static_cast<uint8_t>(171 + Minigame::RandBelow(85)) : Minigame::Rand8();
        break;
    }
    fighters[0].strength = playerStrength;
    rivalRollCounter = 0;
}

// Does nothing unless the fighter stands or walks, so a pose cannot turn into a jump. Clearing
// ready takes the fighter away from ChoosePlan and hands it to ResolveJump and ApplyResult until
// the outcome has played out.
void FightCoke::Implement::StartJump(int i, bool withSound)
{
    FcFighter& f = fighters[static_cast<std::size_t>(i)];
    if (f.action != FcFighter::kStand && f.action != FcFighter::kWalk) {
        return;
    }
    f.ready = 0;
    f.jumpTimer = 0;
    f.jumping = 1;
    f.action = FcFighter::kJump;
    if (withSound) {
        PlaySound(kActionPlayer, SE_SUMO_STEP);
    }
}

// Covers two fighters, two hit effects and the two HUD pieces after the ornaments. A rate of 0
// freezes them during a pause while drawing goes on.
void FightCoke::Implement::SetSixRates(int16_t rate)
{
    for (int i = 0; i < 2; ++i) {
        fighterSprites[static_cast<std::size_t>(i)].SetRate(rate);
        hitEffects[static_cast<std::size_t>(i)].SetRate(rate);
    }
    hud[kOrnamentCount].SetRate(rate);
    hud[kOrnamentCount + 1].SetRate(rate);
}

// Runs one bout, frame by frame, until a fighter leaves the ring. The order within a frame
// matters: jumps are started, results and plans settled, the ring tested, and only then are
// fighters moved, so a step out of the ring is noticed on the next frame.
void FightCoke::Implement::RunFight()
{
    CreatePauseSign();
    CreateHud(hudTileBase);
    StartBout();
    while (state == kFight) {
        NextFrame();
        const KeySet repeated = GetRepeatedKeys();
        const KeySet triggered = GetTriggeredKeys();
        if (triggered.start != 0) {
            PlaySound(kPausePlayer, SE_PAUSE);
            paused = paused != 0 ? 0 : 1;
            SetSixRates(paused != 0 ? 0 : kRunning);
        }
        if (paused == 0) {
            FcFighter& player = fighters[0];
            // The jump is the player's one command; ChoosePlan steers this fighter otherwise. The
            // shout starts even when StartJump refuses because of a pose.
            if (repeated.a != 0 && player.ready != 0) {
                player.shouting = 1;
                StartJump(0, true);
            }
            // The counter stands still while the rival is not ready. With an interval of 30, a
            // roll comes on the 30th ready frame.
            if (fighters[1].ready != 0 && ++rivalRollCounter > tuning.rivalJumpInterval - 1) {
                rivalRollCounter = 0;
                RollRivalJump();
            }
            for (int i = 0; i < 2; ++i) {
                FcFighter& f = fighters[static_cast<std::size_t>(i)];
                if (f.shouting != 0) {
                    face[static_cast<std::size_t>(i)] = 2;
                    if (++f.shoutTimer > 60) {
                        face[static_cast<std::size_t>(i)] = 1;
                        f.shouting = 0;
                        f.shoutTimer = 0;
                    }
                }
            }
            for (int i = 0; i < 2; ++i) {
                FcFighter& f = fighters[static_cast<std::size_t>(i)];
                f.ringValue = RingValue(f.x, f.y);
                if (f.ready == 0) {
                    // A jump resolved here may set resultPending, so its result starts in the same
                    // frame. When fighter 0 hits, fighter 1 also reacts this frame; when fighter 1
                    // hits, fighter 0 reacts on the next.
                    if (f.jumping != 0 && f.resultPending == 0) {
                        ResolveJump(i, 1 - i);
                    }
                    if (f.resultPending != 0) {
                        ApplyResult(i);
                    }
                    // ApplyResult may have just made the fighter ready again, in which case it
                    // goes on to plan in this same frame.
                    if (f.ready == 0) {
                        continue;
                    }
                }
                ChoosePlan(i);
                // Both timers advance for each fighter that plans, so they rise by two a frame
                // when both are free and by one when one is busy.
                ++fighters[0].thinkTimer;
                ++fighters[1].thinkTimer;
            }
            // Fighter 0 is tested first: out together, it loses.
            for (int i = 0; i < 2; ++i) {
                FcFighter& f = fighters[static_cast<std::size_t>(i)];
                if (f.ringValue >= 0) {
                    continue;
                }
                if (FcPixel(f.y) < 72) {
                    f.priority = 2;
                }
                f.y = static_cast<uint16_t>(f.y + 3 * kFcPixel);
                state = kResult;
                face = i == 0 ? std::array<int32_t, 2>{0, 3} : std::array<int32_t, 2>{3, 1};
                banner = 1;
                break;
            }
            StepMotion();
        } else {
            pauseSign.AppendCells(GetSpriteList());
        }
        DrawHud(hudTileBase);
        DrawFightersByDepth();
        DrawHitEffects();
        DrawShadows();
    }
}

// Rolls a new plan once thinkTimer passes the interval, otherwise carries on with the old one.
// Plan 0 works on each call; the others act only on the frame of the roll.
void FightCoke::Implement::ChoosePlan(int i)
{
    FcFighter& f = fighters[static_cast<std::size_t>(i)];
    bool fresh = false;
    if (f.thinkTimer > tuning.thinkInterval) {
        const uint32_t p = Minigame::RandBelow(100);
        // Strength 0-80, 81-240, 241-255; unbeaten first.
        static constexpr FcPlanBounds kPlans[3][2] = {
            {{35, 55, 75}, {30, 45, 60}},
            {{40, 55, 70}, {35, 45, 55}},
            {{45, 55, 65}, {40, 45, 50}},
        };
        // The second index is 0 when unbeaten is 0. Strength 100 with unbeaten 0 reads {40, 55,
        // 70}: 40 in 100 move, 15 take pose A, 15 pose B and 30 face the other.
        const int band = f.strength <= 80 ? 0 : (f.strength <= 240 ? 1 : 2);
        const FcPlanBounds& b = kPlans[band][f.unbeaten != 0 ? 1 : 0];
        f.plan = p < b.move ? 0 : (p < b.poseA ? 1 : (p < b.poseB ? 2 : 3));
        f.thinkTimer = 0;
        fresh = true;
    }
    switch (f.plan) {
    case 0:
        PlaySoundMode1(kActionPlayer, SE_SUMO_STEP);
        MoveStep(i);
        break;
    case 1:
        if (fresh) {
            f.action = FcFighter::kPoseA;
            f.dir = static_cast<int32_t>(Minigame::RandBelow(4));
        }
        break;
    case 2:
        if (fresh) {
            f.action = FcFighter::kPoseB;
            f.dir = static_cast<int32_t>(Minigame::RandBelow(4));
        }
        break;
    default:
        if (fresh) {
            FaceOther(i);
        }
        break;
    }
}

// Turns toward the other with a chance of strength in 256, so strength 128 does so half the time
// and strength 0 does not. It ends standing either way, which allows a jump again.
void FightCoke::Implement::FaceOther(int i)
{
    FcFighter& f = fighters[static_cast<std::size_t>(i)];
    const uint16_t r = Minigame::Rand16();
    if ((r >> 8) < f.strength) {
        const bool c = Minigame::RandBelow(2) != 0;
        switch (RelativeDirection(i, 1 - i)) {
        case kFcAhead: break;
        case kFcRight: FcTurn(f, 1); break;
        case kFcBehind: FcTurn(f, 2); break;
        case kFcLeft: FcTurn(f, 3); break;
        // On a diagonal two facings are equally near, so the coin picks one of them.
        case kFcAheadRight: FcTurn(f, c ? 1 : 0); break;
        case kFcBehindRight: FcTurn(f, c ? 1 : 2); break;
        case kFcBehindLeft: FcTurn(f, c ? 3 : 2); break;
        default: FcTurn(f, c ? 3 : 0); break;
        }
    }
    f.action = FcFighter::kStand;
}

// Two counters pace this: a turn is considered each moveInterval calls, and standing, walking or
// jumping is chosen on every second call. The choice follows the turn, so the cone is tested with
// the new facing.
void FightCoke::Implement::MoveStep(int i)
{
    FcFighter& f = fighters[static_cast<std::size_t>(i)];
    const int o = 1 - i;
    const uint16_t r = Minigame::Rand16();
    if (f.moveTimer > tuning.moveInterval - 1) {
        f.moveTimer = 0;
        const uint32_t p = Minigame::RandBelow(100);
        const uint8_t cls = RelativeDirection(i, o);
        static constexpr FcTurnBand kWeak[4][3] = {
            {{75, 79, 2}, {80, 89, 3}, {90, 99, 1}},
            {{10, 19, 2}, {20, 24, 3}, {25, 99, 1}},
            {{5, 79, 2}, {80, 89, 3}, {90, 99, 1}},
            {{10, 19, 2}, {20, 94, 3}, {95, 99, 1}},
        };
        // Rows follow the class: ahead, right, behind, left. With the other to the right, p from 0
        // to 89 turns right to face it, 90 to 94 keeps the facing and 95 to 99 turns about.
        static constexpr FcTurnBand kStrong[4][3] = {
            {{90, 94, 3}, {95, 99, 1}, {1, 0, 0}},
            {{0, 89, 1}, {95, 99, 2}, {1, 0, 0}},
            {{0, 89, 2}, {90, 94, 3}, {95, 99, 1}},
            {{0, 89, 3}, {95, 99, 2}, {1, 0, 0}},
        };
        // Diagonal classes have no table row, so the facing stays, though the timer has already
        // restarted.
        if (cls < 4) {
            const bool weak = (r >> 8) > f.strength;
            FcTurn(f, FcTurnFor(weak ? kWeak[cls] : kStrong[cls], 3, p));
        }
    }
    if (f.stepCount > 1) {
        f.stepCount = 0;
        if (HasInCone(i, o)) {
            if (f.strength >= 240 && Minigame::Rand7() > 120) {
                StartJump(i, true);
            } else {
                f.action = FcFighter::kStand;
            }
        } else if (f.ringValue != 0 || (Minigame::Rand7() >= f.strength && Minigame::Rand7() > 110)) {
            // Off the rim the fighter walks freely. On the rim it needs two lucky draws, the first
            // at least its strength, so one of strength 128 or more will not walk on from there by
            // choice.
            f.action = FcFighter::kWalk;
        } else {
            f.action = FcFighter::kStand;
        }
    }
    ++f.stepCount;
    ++f.moveTimer;
}

// Picks jump odds by whether the rival has the player in its cone, ahead, elsewhere, or is itself
// in a pose. Weak and strong compare the draw in opposite directions, so one threshold number
// means different odds for the two.
void FightCoke::Implement::RollRivalJump()
{
    FcFighter& rival = fighters[1];
    const uint8_t d = Minigame::Rand7();
    const bool weak = rival.strength <= 80;
    const bool free = rival.action == FcFighter::kStand || rival.action == FcFighter::kWalk;
    bool jump = false;
    if (free && HasInCone(1, 0)) {
        jump = weak ? d > tuning.jumpOddsInCone.weak : d < tuning.jumpOddsInCone.strong;
    } else if (free && RelativeDirection(1, 0) == kFcAhead) {
        jump = weak ? d > tuning.jumpOddsAhead.weak : d < tuning.jumpOddsAhead.strong;
    } else if (free) {
        jump = weak ? d < tuning.jumpOddsElsewhere.weak : d > tuning.jumpOddsElsewhere.strong;
    } else {
        jump = weak ? d > tuning.jumpOddsBusy.weak : d < tuning.jumpOddsBusy.strong;
    }
    // In a pose StartJump refuses, so a successful roll then gives a shout without a jump.
    if (jump) {
        rival.shouting = 1;
        StartJump(1, false);
    }
}

// Advances a jump by one frame and ends it in one of three ways: a hit, a clash of two jumps, or a
// miss. It records the outcome and leaves its playing out to ApplyResult.
void FightCoke::Implement::ResolveJump(int attacker, int other)
{
    FcFighter& a = fighters[static_cast<std::size_t>(attacker)];
    FcFighter& o = fighters[static_cast<std::size_t>(other)];
    ++a.hitTick;
    ++a.jumpTimer;
    if (a.hitTick >= tuning.hitCheckTick && HasInCone(attacker, other)) {
        a.result = FcFighter::kLanded;
        o.result = FcFighter::kWasHit;
        hitEffects[static_cast<std::size_t>(other)].SetAnimation(2);
        o.hurtShown = 1;
        a.resultPending = 1;
        a.unbeaten = 1;
        a.jumping = 0;
        o.jumping = 0;
        o.resultPending = 1;
        o.ready = 0;
        // ApplyResult leaves this timer at 1, and the victim's first stage is chosen at 0, so it
        // has to be cleared here.
        o.resultTimer = 0;
        return;
    }
    if (a.hitTick < tuning.hitCheckTick && o.action == FcFighter::kJump && HasInCone(other, attacker) &&
        HasInCone(attacker, other)) {
        a.jumping = 0;
        o.jumping = 0;
        a.resultPending = 1;
        o.resultPending = 1;
        o.ready = 0;
        a.resultTimer = 0;
        o.resultTimer = 0;
        const uint32_t p = Minigame::RandBelow(100);
        const bool playerStronger = fighters[0].strength > fighters[1].strength;
        // The stronger fighter wins 90 clashes in 100. Equal strength counts against the player: p
        // from 0 to 89 then makes fighter 0 lose.
        const bool playerLoses = playerStronger ? p > 89 : p < 90;
        const int loser = playerLoses ? 0 : 1;
        fighters[static_cast<std::size_t>(loser)].result = FcFighter::kLostClash;
        fighters[static_cast<std::size_t>(1 - loser)].result = FcFighter::kWonClash;
        hitEffects[static_cast<std::size_t>(loser)].SetAnimation(2);
        fighters[static_cast<std::size_t>(loser)].hurtShown = 1;
        for (FcFighter& f : fighters) {
            f.unbeaten = f.result != FcFighter::kLostClash ? 1 : 0;
        }
        return;
    }
    // Keeps the tick cycling between 1 and 2, so with a hitCheckTick of 2 hits are tested on one
    // frame and clashes on the next.
    if (a.hitTick > 1) {
        a.hitTick = 0;
    }
    if (a.jumpTimer > 59) {
        a.jumpTimer = 0;
        a.result = FcFighter::kMissed;
        a.resultPending = 1;
        a.unbeaten = 0;
        a.jumping = 0;
        PlaySound(kResultPlayer, SE_CHEER);
    }
}

// Plays out a stored result one frame per call, using resultTimer as its clock. It sets action and
// speed; StepMotion does the moving. Returning early keeps the result pending, while leaving the
// switch frees the fighter.
void FightCoke::Implement::ApplyResult(int i)
{
    FcFighter& f = fighters[static_cast<std::size_t>(i)];
    const FcFighter& o = fighters[static_cast<std::size_t>(1 - i)];
    uint8_t& t = f.resultTimer;
    // A fighter caught in mid-air finishes its jump first, so its result's own clock waits until
    // it has landed.
    if (f.action == FcFighter::kJump && f.jumpTimer >= 1 && f.jumpTimer <= 59) {
        if (++f.jumpTimer == 60) {
            f.jumpTimer = 0;
            PlaySound(kResultPlayer, SE_CHEER);
        }
        return;
    }
    switch (f.result) {
    case FcFighter::kNoResult:
        ++t;
        f.ready = 1;
        f.resultPending = 0;
        return;
    case FcFighter::kMissed:
        if (t < tuning.missDuration) {
            f.speed = tuning.speedAfterMiss;
            ++t;
            f.action = FcFighter::kWalk;
            return;
        }
        break;
    case FcFighter::kLanded:
        // With a hitDuration of 100, the attacker walks while t is below 40, and its victim is
        // pushed while t runs from 60 to 99.
        if (t < tuning.hitDuration - 60) {
            f.speed = tuning.speedAfterHit;
            ++t;
            f.action = FcFighter::kWalk;
            return;
        }
        break;
    case FcFighter::kWonClash:
        if (t < 60) {
            // Moving past 60 makes this second hop happen once. The jump branch above runs it to
            // its end, and the winner's walk then starts from 61.
            t = 61;
            f.action = FcFighter::kJump;
            f.jumpTimer = 1;
            return;
        }
        if (t < tuning.clashWinDuration) {
            f.speed = tuning.clashWinnerSpeed;
            ++t;
            f.action = FcFighter::kWalk;
            return;
        }
        break;
    case FcFighter::kWasHit:
        if (t < 60) {
            // The speed depends on what the fighter was doing, so it must be read before action
            // becomes a stagger. One caught jumping keeps its speed.
            if (t == 0) {
                if (f.action == FcFighter::kStand || f.action == FcFighter::kWalk) {
                    f.speed = tuning.hitVictimSpeed;
                } else if (f.action == FcFighter::kPoseA || f.action == FcFighter::kPoseB) {
                    f.speed = tuning.clashWinnerSpeed;
                }
            }
            ++t;
            f.action = FcFighter::kStagger;
            return;
        }
        if (t < tuning.hitDuration) {
            // After the stagger the victim takes the attacker's facing once and walks that way,
            // which pushes it away from the blow.
            if (t == 60) {
                f.dir = o.dir;
            }
            ++t;
            f.action = FcFighter::kWalk;
            return;
        }
        f.hurtShown = 0;
        break;
    case FcFighter::kLostClash:
        if (t < 30) {
            ++t;
            f.action = FcFighter::kStagger;
            return;
        }
        if (t < tuning.clashLossDuration - 60) {
            if (t == 30) {
                f.dir = o.dir;
                f.speed = tuning.clashLoserSpeed;
            }
            ++t;
            f.action = FcFighter::kWalk;
            return;
        }
        f.hurtShown = 0;
        break;
    default: break;
    }
    t = 0;
    f.result = FcFighter::kNoResult;
    f.ready = 1;
    f.resultPending = 0;
    f.speed = tuning.normalSpeed;
    // One past the interval, so the next ChoosePlan rolls a fresh plan at once.
    f.thinkTimer = static_cast<uint8_t>(tuning.thinkInterval + 1);
    t = 1;
}

// Moves walkers by speed in 1/256 pixel, so a speed of 0x80 covers half a pixel a frame. Jumpers
// keep their ground position and change only displayY.
void FightCoke::Implement::StepMotion()
{
    for (FcFighter& f : fighters) {
        if (f.action == FcFighter::kWalk) {
            switch (f.dir & 3) {
            case FcFighter::kUp: f.y = static_cast<uint16_t>(f.y - f.speed); break;
            case FcFighter::kRight: f.x = static_cast<uint16_t>(f.x + f.speed); break;
            case FcFighter::kDown: f.y = static_cast<uint16_t>(f.y + f.speed); break;
            default: f.x = static_cast<uint16_t>(f.x - f.speed); break;
            }
        } else if (f.action == FcFighter::kJump) {
            // Heights in 8.8 pixels: 3.3125, 6 and 8.
            constexpr uint16_t kLow = 0x350;
            constexpr uint16_t kMiddle = 0x600;
            constexpr uint16_t kTop = 0x800;
            const uint8_t t = f.jumpTimer;
            // Between these ticks displayY keeps its last value, so the jump goes in steps: up at
            // 9, 19 and 29, down at 39, 49 and 57. jumpTimer must therefore not skip a number.
            if (t <= 2 || t >= 57) {
                f.displayY = f.y;
            } else if (t == 9 || t == 49) {
                f.displayY = static_cast<uint16_t>(f.y - kLow);
            } else if (t == 19 || t == 39) {
                f.displayY = static_cast<uint16_t>(f.y - kMiddle);
            } else if (t == 29) {
                f.displayY = static_cast<uint16_t>(f.y - kTop);
            }
        }
    }
}
