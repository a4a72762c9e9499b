/*
 * Follows items dropped in the field from their fall, through the flight to the player, to the
 * rucksack. An item is a spring box whose probe asks the field sweep for ground or walls while it
 * falls, and looks for the player once it has settled. When the flight ends, the piece is stored
 * in live game data, shown in the item bar, noted and heard, or dropped again if there is no slot.
 * The fixture wires all of this through process-wide pointers, scripts the sweep's answers and
 * runs frames in the object manager's order. Eggs and money go through the same path with their
 * own exceptions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include <Eigen/Geometry>

#include "game/chara/ccharamng.h"
#include "game/chara/chit.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/cobjabsorbableitem.h"
#include "game/field/cobjmng.h"
#include "game/field/fieldsweep.h"
#include "game/field/scenegamestate.h"
#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainruckitem.h"
#include "game/scenes/hud/cmainscene.h"
#include "geom/collision/ctcollider.h"
#include "rules/map/livecharaservices.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/itemtable.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "rules/state/livescenestate.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/gamestateview.h"
#include "zem/zemwriter.h"

namespace absorbtest {

namespace zw = pel::zemw;
using Vec3 = Eigen::Vector3f;

// Two different ids, so that a rucksack filled with one has no stack that the other could join.
constexpr int32_t kItem = 100;
constexpr int32_t kOther = 200;

// A model of box (-1, -1, -1)..(1, 1, 1) and the given model-data scale.
zw::Bytes ItemImage(float dataScale)
{
    zw::NodeDesc root;
    root.name = "root";
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    return zw::Image({zw::Version(3, dataScale), modl});
}

// The hit registry as the field objects sweep it: each query is noted and
// answered by the script (which fills the shape's hit record).
class ScriptedHits {
public:
    struct Query {
        uint32_t query = 0;
        uint32_t groups = 0;
        uint32_t type = 0;
        float radius = 0.0f;
    };
    using Answer = std::function<bool(uint32_t query, pel::CTCollider& shape)>;

    ScriptedHits()
    {
        // The lambda keeps this object's address, so the destructor has to take the sweep away
        // before the object goes.
        SetFieldSweep([this](uint32_t query, pel::CTCollider& shape, int, uint32_t groups) -> CHit* {
            pel::CTGeom* geom = shape.GetWorldShape();
            queries.push_back({query, groups, shape.GetType(), geom != nullptr ? geom->GetRadius() : 0.0f});
            // The record is cleared before the script runs, so a miss cannot leave the last hit
            // behind. With no script set, every query is a miss.
            shape.GetHitResult().Reset();
            return answer && answer(query, shape) ? &m_hit : nullptr;
        });
    }
    ~ScriptedHits() { SetFieldSweep({}); }

    // Flat ground at `height`: rays reach 1.2 down, capsules by their
    // radius below their lower end.
    static Answer Ground(float height)
    {
        return [height](uint32_t, pel::CTCollider& shape) {
            pel::CTGeom* geom = shape.GetWorldShape();
            pel::CTHitResult& hit = shape.GetHitResult();
            float low = 0.0f;
            if (shape.GetType() == pel::kCTRay) {
                low = static_cast<pel::CTRay*>(geom)->origin.y() - 1.2f;
            } else {
                const auto* c = static_cast<pel::CTCapsule*>(geom);
                // The lowest point is the lower end of the axis less the radius. With a start at
                // 5, a delta of -2 and a radius of 1.7 it is 1.3; for an axis that points up the
                // start itself is the lower end.
                low = c->axis.start.y() + std::min(0.0f, c->axis.delta.y()) - c->radius;
            }
            // Touching counts as a hit: only a shape that ends above the height misses.
            if (low > height) return false;
            hit.point = pel::CTVector(0, height, 0, 1);
            hit.normal = pel::CTVector(0, 1, 0, 0);
            hit.group = 0;
            hit.found = true;
            return true;
        };
    }

    size_t Count(uint32_t query, uint32_t type) const
    {
        size_t n = 0;
        for (const Query& q : queries) n += q.query == query && q.type == type ? 1 : 0;
        return n;
    }

    Answer answer;
    std::vector<Query> queries;

private:
    CHit m_hit{0};
};

class HeardSounds : public pel::CCrossSound {
public:
    // It is the sound system from construction to destruction, and it notes the sound ids alone.
    HeardSounds() { pel::SetSoundSystem(this); }
    ~HeardSounds() override { pel::SetSoundSystem(nullptr); }
    uint32_t Play(uint32_t soundId, int, uint8_t) override
    {
        played.push_back(soundId);
        return 1;
    }
    std::vector<uint32_t> played;
};

class Hud : public CMainScene {
public:
    CMainItemBar* GetItemBar() override { return &bar; }
    CMainItemBar bar;
};

// The live view, noting what the mine floor's records are told.
class NotingView : public FARMMAIN::LiveSceneGameState {
public:
    void RecordObtainedItem(int32_t item) override
    {
        // The item is noted first and then passed on, so the live view still does its own work.
        recorded.push_back(item);
        LiveSceneGameState::RecordObtainedItem(item);
    }
    std::vector<int32_t> recorded;
};

std::vector<FARMMAIN::ItemRow> Rows()
{
    std::vector<FARMMAIN::ItemRow> rows(static_cast<size_t>(FARMMAIN::kItemCount));
    // The item's kind takes no variant, which the test with an odd variant depends on.
    rows[size_t(kItem)].graded = 0;
    return rows;
}

class ItemRoad : public testing::Test {
protected:
    ItemRoad()
    {
        // The table, views and services are set before the player is created, as the player is
        // active from then on and runs against them.
        FARMMAIN::ItemTable::Use(&table);
        SetSceneGameState(&view);
        SetGameStateView(&states);
        SetCharaServices(&services);
        ResetGameSoundState();
        player.emplace();
        hud.bar.SetCount(8, true, false);
    }
    ~ItemRoad() override
    {
        // The player goes before the services and views are cleared, in the reverse of the set-up.
        player.reset();
        SetCharaServices(nullptr);
        SetGameStateView(nullptr);
        SetSceneGameState(nullptr);
        FARMMAIN::ItemTable::Use(nullptr);
        ResetGameSoundState();
    }

    CPlayer& Player() { return *player->get(); }
    void PlacePlayer(const Vec3& at) { Player().SetPosition(CharaVector{at.x(), at.y(), at.z(), 1.0f}); }

    template <class T = CObjAbsorbableItem>
    std::unique_ptr<T> Make(int32_t item, const Vec3& at, bool settled, int32_t variant = -1)
    {
        auto made = std::make_unique<T>(image);
        made->SetItemId(item);
        made->SetVariant(variant);
        // The place has to be in the transforms before the physics starts, because the spring box
        // is put where the model stands at that moment. The item id and variant are set earlier
        // still.
        made->m_root.m_translation = at;
        made->UpdateTransformsFromParent(true);
        made->StartPhysics(settled);
        return made;
    }

    // One frame as the object manager runs it.
    static void Frame(CObjAbsorbableItem& item)
    {
        item.Update(1.0f / 60.0f);
        // The transforms follow the update so that the drawn place matches the new state, and the
        // sound history moves on once a frame.
        item.UpdateTransforms(nullptr, true);
        UpdateUiSeHistory();
    }

    // Frames until the item is collected; false when it never is.
    static bool RunToCollection(CObjAbsorbableItem& item)
    {
        // A flight takes 21 frames with the one that starts it, so 60 leaves room and still ends
        // when the item is never collected.
        for (int i = 0; i < 60 && !item.pendingRemoval; ++i) Frame(item);
        return item.pendingRemoval;
    }

    int32_t Count(int32_t slot) const { return data->player.rucksack.GetItemSlot(slot).count; }
    int32_t ItemIn(int32_t slot) const { return data->player.rucksack.GetItemSlot(slot).itemId; }
    void Fill(int32_t item, int32_t slots)
    {
        // Nine is a full stack, so each call takes up a whole slot.
        for (int32_t i = 0; i < slots; ++i) data->player.rucksack.AddItem(item, 9, false);
    }
    // The bar can start at a later cell, so a rucksack slot is shifted by the first shown index.
    const CMainRuckItem& Cell(int32_t slot) const { return *hud.bar.GetCell(slot + hud.bar.GetFirstShownIndex()); }

    FARMMAIN::ItemTable table{Rows()};
    std::unique_ptr<FARMMAIN::FarmMainData> data = std::make_unique<FARMMAIN::FarmMainData>();
    // Declared after the data it points at, so it is destroyed before it. The player comes later
    // still and would go first even without the reset.
    FARMMAIN::ScopedLiveGame live{data.get()};
    NotingView view;
    FARMMAIN::LiveGameStateView states;
    FARMMAIN::MAP::LiveCharaServices services;
    HeardSounds sounds;
    Hud hud;
    ScriptedHits hits;
    std::optional<charatest::ActivePlayer<CPlayer>> player;
    zw::Bytes image = ItemImage(1.0f);
};

TEST_F(ItemRoad, TheFlightShowsTwentyPositionsOnItsArcAndCountsOnTheLast)
{
    const Vec3 target(12, 3, -4);
    PlacePlayer(target);
    auto item = Make(kItem, {0, 1, 0}, true);
    // An item made as settled begins with ten contacts already counted, so it does not have to
    // fall before it can look for the player.
    EXPECT_EQ(item->GetBox()->GetContactCount(), 10);
    EXPECT_TRUE(item->IsSettled());
    const Vec3 start = item->GetBox()->GetCentre().head<3>();
    Frame(*item); // the idle probe sees the player within reach
    ASSERT_EQ(item->GetState(), CObjAbsorbableItem::kFlying);
    EXPECT_EQ(item->GetFlightStart(), start);
    // The probe is taken off for the flight, so the box no longer asks for ground or player on the
    // way.
    EXPECT_EQ(item->GetBox()->GetProbe(), nullptr);

    std::vector<Vec3> shown;
    // The first flight frame shows parameter 0, the start itself, and the next ones go on by 0.05.
    // After 19 frames the item stands at 0.9 and nothing is stored yet.
    for (int frame = 0; frame < 19; ++frame) {
        Frame(*item);
        shown.push_back(item->m_root.m_translation);
        ASSERT_FALSE(item->pendingRemoval) << frame;
    }
    EXPECT_EQ(Count(0), 0);
    Frame(*item);
    shown.push_back(item->m_root.m_translation);
    // The twentieth frame shows 0.95 and collects at once, so the item is not seen at the target
    // itself.
    EXPECT_TRUE(item->pendingRemoval);
    EXPECT_EQ(item->GetState(), CObjAbsorbableItem::kResting);
    EXPECT_EQ(ItemIn(0), kItem);
    EXPECT_EQ(Count(0), 1);

    ASSERT_EQ(shown.size(), 20u);
    for (size_t k = 0; k < shown.size(); ++k) {
        const float t = 0.05f * float(k);
        Vec3 expected = start + (target - start) * t;
        // The arc adds up to 10 units to the straight line from start to target. At k = 10 the
        // sine is 1, which gives the full 10 checked below.
        expected.y() += std::sin(std::numbers::pi_v<float> * t) * 10.0f;
        EXPECT_TRUE(shown[k].isApprox(expected, 1e-4f)) << k;
    }
    const Vec3 line = start + (target - start) * 0.5f;
    EXPECT_NEAR(shown[10].y() - line.y(), 10.0f, 1e-4f);
    // A collected item does nothing more, whatever is asked of it.
    Frame(*item);
    EXPECT_EQ(Count(0), 1);
}

TEST_F(ItemRoad, ACollectedItemIsStoredCountedShownAndNoted)
{
    // Five units away is well inside the reach of 20 and the radius, so the flight starts on the
    // first frame.
    PlacePlayer({0, 0, 5});
    for (int32_t n = 1; n <= 2; ++n) {
        auto item = Make(kItem, {0, 1, 0}, true);
        ASSERT_TRUE(RunToCollection(*item));
        EXPECT_EQ(Count(0), n);
        EXPECT_EQ(Cell(0).itemId, kItem);
        EXPECT_EQ(Cell(0).count, n);
    }
    // The second piece joins the first one's stack, but each is noted and heard on its own.
    EXPECT_EQ(view.recorded, (std::vector<int32_t>{kItem, kItem}));
    EXPECT_EQ(sounds.played, (std::vector<uint32_t>{SE_STORED, SE_STORED}));
}

TEST_F(ItemRoad, ACountStopsAtNineAndTheNextPieceTakesAnEmptySlot)
{
    // The first piece fills the stack from 8 to 9. The second finds it full and opens slot 1 with
    // a count of 1.
    data->player.rucksack.AddItem(kItem, 8, false);
    PlacePlayer({0, 0, 5});
    for (int i = 0; i < 2; ++i) {
        auto item = Make(kItem, {0, 1, 0}, true);
        ASSERT_TRUE(RunToCollection(*item));
    }
    EXPECT_EQ(Count(0), 9);
    EXPECT_EQ(ItemIn(1), kItem);
    EXPECT_EQ(Count(1), 1);
    EXPECT_EQ(Cell(1).count, 1);
}

TEST_F(ItemRoad, MoneyIsCollectedWithAFullRucksack)
{
    // Eight slots of nine leave neither an empty slot nor a stack to join, so only something that
    // needs no slot can be collected.
    Fill(kOther, 8);
    const uint32_t balance = data->money.balance;
    PlacePlayer({0, 0, 5});
    auto coin = Make(CObjAbsorbableItem::kMoneyItem, {0, 1, 0}, true);
    auto piece = Make(kItem, {0, 1, 0}, true);
    EXPECT_TRUE(coin->CanCollect());
    EXPECT_FALSE(piece->CanCollect());
    // Thirty frames are more than a whole flight, so the piece has had time to go and its resting
    // state is a refusal.
    for (int i = 0; i < 30; ++i) {
        Frame(*coin);
        Frame(*piece);
    }
    EXPECT_TRUE(coin->pendingRemoval);
    EXPECT_EQ(data->money.balance, balance + 1);
    EXPECT_EQ(sounds.played, (std::vector<uint32_t>{SE_MEDAL}));
    // Money goes to the balance with its own sound and is not noted as an obtained item.
    EXPECT_TRUE(view.recorded.empty());
    EXPECT_EQ(piece->GetState(), CObjAbsorbableItem::kResting);
    EXPECT_FALSE(piece->pendingRemoval);
}

TEST_F(ItemRoad, ARucksackFilledInFlightDropsTheItemAtThePlayersFeet)
{
    const Vec3 target(15, 0, 0);
    PlacePlayer(target);
    auto item = Make(kItem, {0, 1, 0}, true);
    Frame(*item);
    for (int i = 0; i < 10; ++i) Frame(*item);
    // The item could be collected when it took off. The slots fill up halfway, so the check has to
    // be made again when the flight ends.
    Fill(kOther, 8);
    for (int i = 0; i < 10; ++i) Frame(*item);
    EXPECT_FALSE(item->pendingRemoval);
    EXPECT_EQ(item->GetState(), CObjAbsorbableItem::kPhysics);
    // The flight parameter is back at 0 and the fall probe is on again, so the item can land,
    // settle and fly anew once there is room.
    EXPECT_EQ(item->GetFlightParameter(), 0.0f);
    EXPECT_EQ(item->GetBox()->GetProbe(), &CObjAbsorbableItem::FallProbe);
    const Vec3 centre = item->GetBox()->GetCentre().head<3>();
    // It falls from where the flight ended, next to the player, and not from where it lay before.
    EXPECT_LT(std::hypot(centre.x() - target.x(), centre.z() - target.z()), 1.0f);
    EXPECT_TRUE(sounds.played.empty());
    // Nothing went into the rucksack.
    for (int32_t s = 0; s < 8; ++s) EXPECT_EQ(ItemIn(s), kOther) << s;
}

TEST_F(ItemRoad, AVariantItsKindDoesNotAllowDropsAgainInsteadOfCountingIntoNoSlot)
{
    // A stack of the item with a variant its kind does not take, the other
    // slots full: there is a slot for the variant as given, none for the
    // item's own record.
    FARMMAIN::ItemRecord odd = FARMMAIN::ItemRecord::FromItemId(kItem);
    // The kind is not graded, so a stack of grade 3 does not match the record the item is stored
    // with.
    odd.grade = 3;
    data->player.rucksack.AddItemRecord(odd, 1, false);
    Fill(kOther, 7);
    PlacePlayer({0, 0, 5});
    auto item = Make(kItem, {0, 1, 0}, true, 3);
    EXPECT_TRUE(item->CanCollect());
    // One frame to take off and twenty in the air, so the check comes right at the end of the
    // flight.
    for (int i = 0; i < 21; ++i) Frame(*item);
    EXPECT_FALSE(item->pendingRemoval);
    EXPECT_EQ(item->GetState(), CObjAbsorbableItem::kPhysics);
    // The odd stack still holds one piece: the failed store neither added to it nor made a sound
    // or a note.
    EXPECT_EQ(Count(0), 1);
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_TRUE(view.recorded.empty());
}

TEST_F(ItemRoad, AnEggIsCollectedSilentlyWithoutTheMineRecord)
{
    // At 40 units, with the player at a maker, an ordinary item would stay where it is. The egg
    // flies all the same, as neither distance nor state holds it back.
    PlacePlayer({0, 0, 40});
    Player().SetStateFunction(&CPlayer::MakerState);
    auto egg = Make<CObjDropEgg>(kItem, {0, 1, 0}, true);
    Frame(*egg);
    EXPECT_EQ(egg->GetState(), CObjAbsorbableItem::kFlying);
    ASSERT_TRUE(RunToCollection(*egg));
    EXPECT_EQ(Count(0), 1);
    EXPECT_EQ(Cell(0).count, 1);
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_TRUE(view.recorded.empty());
}

TEST_F(ItemRoad, AnItemInReachWaitsWhileThePlayerOperatesAMaker)
{
    hits.answer = ScriptedHits::Ground(0.0f);
    PlacePlayer({0, 0, 10});
    Player().SetStateFunction(&CPlayer::MakerState);
    auto item = Make(kItem, {0, 6, 0}, false);
    auto egg = Make<CObjDropEgg>(kItem, {0, 6, 0}, false);
    egg->GetBox()->SetGravity(-0.075f);
    for (int i = 0; i < 200; ++i) {
        Frame(*item);
        // An egg that has been collected is not run any more, as the object manager would have
        // released it.
        if (!egg->pendingRemoval) Frame(*egg);
    }
    // It landed, settled and waits; the egg flew regardless.
    EXPECT_TRUE(item->IsSettled());
    EXPECT_EQ(item->GetBox()->GetProbe(), &CObjAbsorbableItem::IdleProbe);
    // The item has settled in the physics state and its idle probe runs each frame, so the
    // player's state is all that keeps it there. It takes off in the first frame after that
    // changes.
    EXPECT_EQ(item->GetState(), CObjAbsorbableItem::kPhysics);
    EXPECT_NEAR(item->GetBox()->GetCentre().y(), 1.0f, 0.25f);
    EXPECT_TRUE(egg->pendingRemoval);
    Player().SetStateFunction(&CPlayer::IdleState);
    Frame(*item);
    EXPECT_EQ(item->GetState(), CObjAbsorbableItem::kFlying);
}

TEST_F(ItemRoad, ARestoredItemFliesOnceThePlayerIsWithinTwentyAndItsRadius)
{
    auto item = Make(kItem, {0, 1, 0}, true);
    ASSERT_TRUE(item->IsSettled());
    // The reach is measured from the centre of the box and grows with its radius. The two places
    // below lie 0.05 outside and 0.05 inside.
    const float reach = 20.0f + item->GetBox()->GetRadius();
    const Vec3 centre = item->GetBox()->GetCentre().head<3>();
    PlacePlayer(centre + Vec3(reach + 0.05f, 0, 0));
    Frame(*item);
    EXPECT_EQ(item->GetState(), CObjAbsorbableItem::kResting);
    PlacePlayer(centre + Vec3(reach - 0.05f, 0, 0));
    Frame(*item);
    EXPECT_EQ(item->GetState(), CObjAbsorbableItem::kFlying);
}

TEST_F(ItemRoad, WithoutAnActivePlayerNothingFliesAndAFlightWaits)
{
    PlacePlayer({0, 0, 5});
    auto flying = Make(kItem, {0, 1, 0}, true);
    // The first frame starts the flight and the second runs its first step, so the parameter has
    // moved on before the player goes.
    Frame(*flying);
    Frame(*flying);
    ASSERT_EQ(flying->GetState(), CObjAbsorbableItem::kFlying);
    const Vec3 at = flying->m_root.m_translation;
    const float t = flying->GetFlightParameter();
    player.reset();
    auto resting = Make(kItem, {0, 1, 0}, true);
    for (int i = 0; i < 30; ++i) {
        Frame(*flying);
        Frame(*resting);
    }
    EXPECT_EQ(resting->GetState(), CObjAbsorbableItem::kResting);
    // A flight without a player is held, not ended: place and parameter stay as they were for 30
    // frames, and it goes on when a player is back.
    EXPECT_EQ(flying->m_root.m_translation, at);
    EXPECT_EQ(flying->GetFlightParameter(), t);
    EXPECT_EQ(Count(0), 0);
    player.emplace();
    PlacePlayer({0, 0, 5});
    ASSERT_TRUE(RunToCollection(*flying));
    EXPECT_EQ(Count(0), 1);
}

TEST_F(ItemRoad, AFallingItemReboundsOffAWallOnceWithThreeTenthsOfItsSpeed)
{
    // A wall facing -x everywhere to the right of x = 0.5.
    hits.answer = [](uint32_t, pel::CTCollider& shape) {
        // The rays miss, so the item finds no ground and only its sweep along the fall can meet
        // the wall.
        if (shape.GetType() != pel::kCTCapsule) return false;
        const auto* c = static_cast<const pel::CTCapsule*>(shape.GetWorldShape());
        if (c->axis.start.x() + c->axis.delta.x() + c->radius < 0.5f) return false;
        pel::CTHitResult& hit = shape.GetHitResult();
        // The normal is given with length 2, and the rebound expected below is a plain mirror
        // image, so the length must not scale it.
        hit.normal = pel::CTVector(-2, 0, 0, 0);
        hit.group = 11;
        hit.found = true;
        return true;
    };
    auto item = Make(kItem, {0, 20, 0}, false);
    CSpringBox& box = *item->GetBox();
    box.AddVelocity(CSpringBox::Vector(0.4f, 0, 0, 0));
    Frame(*item); // no step yet: no sweep
    EXPECT_EQ(hits.Count(CObjAbsorbableItem::kFallQuery, pel::kCTCapsule), 0u);
    Frame(*item);
    ASSERT_TRUE(box.bounced);
    const Eigen::Vector3f move = box.GetCurrentCentre().head<3>() - box.GetPreviousCentre().head<3>();
    // The rebound is worked out from the last move of the centre, with x turned round and all of
    // it cut to three tenths. Each of the eight corners gets the same velocity, so the box does
    // not start to spin.
    const Eigen::Vector3f expected = Eigen::Vector3f(-move.x(), move.y(), move.z()) * 0.3f;
    for (int k = 0; k < 8; ++k) EXPECT_TRUE(box.GetVelocity(k).head<3>().isApprox(expected, 1e-5f)) << k;
    // Driven into the wall again: no second rebound.
    box.ClearVelocities();
    // The same push again, with the bounced flag still set: the velocity keeps its direction and
    // most of its 0.4.
    box.AddVelocity(CSpringBox::Vector(0.4f, 0, 0, 0));
    Frame(*item);
    EXPECT_FALSE(box.HasPendingVelocity());
    EXPECT_GT(box.GetVelocity(0).x(), 0.3f);
}

TEST_F(ItemRoad, AnEggDroppedFromAboveSinksAtMostATenthBelowItsDropPoint)
{
    auto egg = Make<CObjDropEgg>(kItem, {0, 10, 0}, false);
    // No sweep answer is set, so no ground is ever found and only the egg's own drop point can
    // stop it.
    egg->GetBox()->SetGravity(-0.075f);
    const float drop = egg->GetDropPoint().y();
    EXPECT_FLOAT_EQ(drop, 10.0f);
    float lowest = drop;
    for (int i = 0; i < 60; ++i) {
        Frame(*egg);
        lowest = std::min(lowest, egg->GetBox()->GetCentre().y());
    }
    // The limit is a tenth below the drop point in every frame, not just at the end; the extra
    // 0.0001 is for rounding.
    EXPECT_GE(lowest, drop - 0.1f - 1e-4f);
    EXPECT_NEAR(egg->m_root.m_translation.y(), drop - 0.1f, 1e-3f);
    EXPECT_TRUE(egg->IsSettled());
}

TEST_F(ItemRoad, AnUprightItemKeepsItsRotationWhileItFalls)
{
    // An eighth of a turn about y, so a rotation that was reset to none would also be noticed.
    const Eigen::Vector4f turned(0.0f, 0.3826834f, 0.0f, 0.9238795f);
    auto upright = Make(kItem, {0, 10, 0}, false);
    auto tumbling = Make(kItem, {0, 10, 0}, false);
    upright->SetUpright(true);
    for (auto* item : {upright.get(), tumbling.get()}) {
        item->m_root.m_rotation = turned;
        // Pushing a single corner sets the box turning. Both items get the same push, and only the
        // upright one may ignore it.
        item->GetBox()->VelocityAt(6) += CSpringBox::Vector(0.2f, 0.1f, -0.1f, 0);
    }
    for (int i = 0; i < 20; ++i) {
        Frame(*upright);
        Frame(*tumbling);
    }
    EXPECT_EQ(upright->m_root.m_rotation, turned);
    EXPECT_FALSE(tumbling->m_root.m_rotation.isApprox(turned, 1e-3f));
    // The origin sits half the model's height below the centre.
    const CSpringBox& box = *upright->GetBox();
    // The model's origin is set half of the box's up axis below its centre, so it moves with the
    // tilt of the box even though the drawn rotation is held.
    const Vec3 expected = box.GetCentre().head<3>() - 1.0f * box.GetAxis(1).head<3>() * 0.5f;
    EXPECT_TRUE(upright->m_root.m_translation.isApprox(expected, 1e-5f));
}

TEST_F(ItemRoad, TheRegistrySeesEachProbesQueryAndTheFieldGroups)
{
    hits.answer = ScriptedHits::Ground(0.0f);
    // The player is far out of reach, so both items stay in their fall and idle probes for all the
    // frames.
    PlacePlayer({500, 0, 500});
    auto item = Make(kItem, {0, 4, 0}, false);
    auto egg = Make<CObjDropEgg>(kItem, {0, 4, 0}, false);
    for (int i = 0; i < 120; ++i) {
        Frame(*item);
        Frame(*egg);
    }
    EXPECT_GT(hits.Count(CObjAbsorbableItem::kGroundQuery, pel::kCTRay), 0u);
    EXPECT_GT(hits.Count(CObjAbsorbableItem::kFallQuery, pel::kCTCapsule), 0u);
    EXPECT_GT(hits.Count(CObjDropEgg::kWaterQuery, pel::kCTCapsule), 0u);
    // The egg's capsule found what it looks for; its ground ray answers
    // when asked.
    EXPECT_TRUE(egg->GetBox()->landed);
    EXPECT_EQ(egg->GetBox()->GetProbe(), &CObjDropEgg::IdleProbe);
    // A null box is answered with false.
    EXPECT_FALSE(CObjDropEgg::FallProbe(nullptr, 0));
    // From a height of 0.5 the scripted ray reaches down to -0.7 and so meets the ground at 0.
    egg->GetBox()->GetProbeRay().origin = pel::CTVector(0, 0.5f, 0, 1);
    // The egg had already moved on to its idle probe, so the fall probe is put back to show that a
    // ray hit makes the change by itself.
    egg->GetBox()->SetProbe(&CObjDropEgg::FallProbe);
    EXPECT_TRUE(CObjDropEgg::FallProbe(egg->GetBox(), 0));
    // Exactly one, from the call above: in the 120 frames before it, the egg did not send its
    // ground ray.
    EXPECT_EQ(hits.Count(CObjAbsorbableItem::kFallQuery, pel::kCTRay), 1u);
    EXPECT_EQ(egg->GetBox()->GetProbe(), &CObjDropEgg::IdleProbe);
    for (const ScriptedHits::Query& q : hits.queries) {
        EXPECT_EQ(q.groups, CObjAbsorbableItem::kHitGroups);
        if (q.query == CObjDropEgg::kWaterQuery) {
            // The water capsule has a fixed reach, while the one for the fall is as thick as the
            // item's own box.
            EXPECT_EQ(q.radius, CObjDropEgg::kWaterReach);
        }
        if (q.query == CObjAbsorbableItem::kFallQuery && q.type == pel::kCTCapsule) {
            EXPECT_NEAR(q.radius, item->GetBox()->GetRadius(), 1e-5f);
        }
    }
    // The item came to rest on the ground and waits for the player.
    EXPECT_TRUE(item->IsSettled());
    EXPECT_NEAR(item->GetBox()->GetCentre().y(), 1.0f, 0.25f);
    EXPECT_EQ(item->GetBox()->GetProbe(), &CObjAbsorbableItem::IdleProbe);
}

TEST_F(ItemRoad, TheObjectManagerStepsAnItemToThePlayerAndReleasesIt)
{
    PlacePlayer({0, 0, 5});
    CObjMng objects;
    auto item = Make(kItem, {0, 1, 0}, true);
    // The fixture gives up ownership here, and from now on the item belongs to the object
    // manager's list.
    objects.GetObjectSets().absorbableItems.push_back(item.release());
    // The take-off and the flight need 21 frames, so 25 are enough for the manager to empty the
    // list as well.
    for (int i = 0; i < 25 && !objects.GetObjectSets().absorbableItems.empty(); ++i) {
        objects.Update(1.0f / 60.0f);
        UpdateUiSeHistory();
    }
    EXPECT_TRUE(objects.GetObjectSets().absorbableItems.empty());
    EXPECT_EQ(Count(0), 1);
}

TEST(LiveSceneState, AStoredPieceTakesTheKindsVariantAndItsSlot)
{
    FARMMAIN::Rucksack rucksack;
    std::vector<FARMMAIN::ItemRow> rows(static_cast<size_t>(FARMMAIN::kItemCount));
    // This kind is graded, so the variant 2 passed in is kept as the grade of the slot.
    rows[size_t(kItem)].graded = 1;
    FARMMAIN::ItemTable table(rows);
    FARMMAIN::ItemTable::Use(&table);
    SceneGameState::CollectedPiece piece = FARMMAIN::StoreCollectedPiece(rucksack, kItem, 2);
    EXPECT_EQ(piece.slot, 0);
    EXPECT_TRUE(piece.newSlot);
    EXPECT_EQ(piece.count, 1);
    EXPECT_EQ(rucksack.GetItemSlot(0).grade, 2);
    // The same item and grade join the stack: the count goes to 2 and no new slot is reported.
    piece = FARMMAIN::StoreCollectedPiece(rucksack, kItem, 2);
    EXPECT_FALSE(piece.newSlot);
    EXPECT_EQ(piece.count, 2);
    // Another variant, another slot; no item outside the table.
    EXPECT_EQ(FARMMAIN::StoreCollectedPiece(rucksack, kItem, 4).slot, 1);
    // The count is one past the last valid id and -1 lies before the first; both give slot -1,
    // which means that nothing was stored.
    EXPECT_EQ(FARMMAIN::StoreCollectedPiece(rucksack, FARMMAIN::kItemCount, 0).slot, -1);
    EXPECT_EQ(FARMMAIN::StoreCollectedPiece(rucksack, -1, 0).slot, -1);
    FARMMAIN::ItemTable::Use(nullptr);
    // The table is no longer in use, so these answers do not depend on its rows. The ids lie on
    // both sides of two edges: 22 is out and 23 in, 65 is in and 66 out.
    EXPECT_TRUE(FARMMAIN::ItemTable::IsUpright(23));
    EXPECT_TRUE(FARMMAIN::ItemTable::IsUpright(65));
    EXPECT_FALSE(FARMMAIN::ItemTable::IsUpright(66));
    EXPECT_FALSE(FARMMAIN::ItemTable::IsUpright(22));
}

} // namespace absorbtest
