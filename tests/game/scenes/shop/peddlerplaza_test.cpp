// The plaza peddler over a live record, opened by OpenShop: the pet check
// against the places the house and the pets' affection open, the refusal
// lines, the purchase paid only once the pet is named, the barn pet
// window, the item preview and the tab touch; and the pond opened by its
// script command.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "countershopfixture.h"
#include "game/scenes/shop/cpondsscene.h"
#include "game/scenes/shop/cshopobjbarnpetwindow01.h"
#include "game/scenes/shop/cshopobjchickenwindow01.h"
#include "game/scenes/shop/cshopobjzakkawindow01.h"
#include "game/scenes/shop/cshoppeddlerplazascene.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "render/model/cappmodel.h"
#include "render/model/cbone.h"
#include "rules/script/commandtable.h"
#include "rules/script/cplayerfarm.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"
#include "ui/items/citemdetailpanel.h"

namespace countershoptest {
namespace {

using Peddler = CShopPeddlerPlazaScene;
using Look = CShopObj_barnpet_window_01::PlaceLook;
// Written to word 6 of each pet row. The money checks derive from it: 10000 falls to 9500 after
// one purchase, and a balance of 499 is just too little.
constexpr int32_t kPetPrice = 500;

// A pet row: preview word 24 (kinds 58 + word - 1) and the handler's kind
// index, word 27, of the same kind.
Words PetRow(int32_t previewWord, int32_t kindIndex, int32_t order)
{
    // The two kind numbers must be passed as a matching pair, since nothing here derives one from
    // the other. Preview word 1 goes with index 7 (kind 58), 2 with 8 (kind 59), and so on.
    return {{2, 1}, {3, 13}, {4, 1}, {6, kPetPrice}, {15, order}, {19, 13}, {24, previewWord}, {27, kindIndex}};
}
// Kinds 58, 59, 60 and 61 in list order, then goods bought by count.
std::vector<Words> PeddlerRows()
{
    // The tests address rows by list position: 0 to 3 are the pets and 4 is the goods row, priced
    // 10. The goods row sets no word 24, which is what makes its preview fall back to the item
    // model.
    return {PetRow(1, 7, 0), PetRow(2, 8, 1), PetRow(3, 9, 2), PetRow(4, 10, 3),
            {{3, 13}, {4, 1}, {6, 10}, {15, 4}, {16, 1}, {17, 1}, {18, kTurnip}, {19, 1}}};
}

// Fixture that drives the real scene through frames, pad presses and touch ids. A test first
// arranges the record, then calls OpenPeddler, and only after that may use InList, Accept or Name,
// because all three work through the peddler pointer that OpenPeddler sets.
class PeddlerTest : public CounterShopTest {
protected:
    // Layouts are only added here; LoadLayouts runs later, in OpenPeddler or in the test itself.
    // The base set-up comes first because the layouts, the record and the tasks used here belong
    // to it.
    void SetUp() override
    {
        CounterShopTest::SetUp();
        AddLayout(CShopObj_barnpet_window_01::kModelName, shopkittest::FlatWindowLayout(26, {3}, true));
        AddLayout(CShopObj_zakka_window_01::kModelName, shopkittest::FlatWindowLayout(13, {12}));
        AddLayout("pp_win_02.zem", shopkittest::FlatWindowLayout(63, {41, 44}));
        AddLayout(Peddler::kItemModel, shopkittest::FlatWindowLayout(3));
        data.money.balance = 10000;
        Peddler::RegisterSceneTask();
        CPondsScene::RegisterSceneTask();
    }
    // The tasks are released while the registrations and the base fixture still stand, so a scene
    // that is still alive ends before anything it was created from is taken away.
    void TearDown() override
    {
        tasks.reset();
        pel::UnregisterSceneTask(Peddler::kTaskId);
        pel::UnregisterSceneTask(CPondsScene::kTaskId);
        CounterShopTest::TearDown();
    }
    // Opens the shop and returns once the scene has loaded. Changes to the record made before the
    // call are seen by the scene from its start; later changes test what it reads live.
    Peddler& OpenPeddler(const std::vector<Words>& rows = PeddlerRows())
    {
        // The rows and layouts have to be in place before the shop opens on them. The 13 given to
        // OpenShop is the number that the rows of PeddlerRows carry in word 3.
        AddRows(rows);
        LoadLayouts();
        OpenShop(13, 0, false);
        peddler = dynamic_cast<Peddler*>(pel::CTaskMng::FindTask(Peddler::kTaskId));
        EXPECT_NE(peddler, nullptr);
        // The wait is bounded by ten seconds of real time, not by a frame count. Each pass updates
        // the archive manager, sleeps a millisecond and runs a frame, so a load that never ends
        // fails the expectation below and does not hang the run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (peddler != nullptr && !peddler->IsLoaded() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame();
        }
        EXPECT_TRUE(peddler != nullptr && peddler->IsLoaded());
        // One more frame, so that a test starts from a scene that has been updated since its load
        // was complete.
        Frame();
        return *peddler;
    }
    // Writes a pet straight into the record, past the shop and its checks, so a test can build
    // states such as five pets at once. The place is used as an index without a check and must lie
    // within the list.
    void PutPet(int place, int32_t kind, uint32_t affection)
    {
        FARMMAIN::DogEntry& e = data.dogs.entries[static_cast<size_t>(place)];
        e.present = 1;
        e.dog = FARMMAIN::AnimalRecord::MakeDog(u"pet", kind, {2, 0.0f, 0.0f, 0});
        e.dog.head.affection = affection;
    }
    bool InList() const { return peddler->GetState() == &Peddler::StepList; }
    // The row at list position k under the cursor, decided, up to the
    // confirmation panel's input, then yes.
    bool Accept(int k = 0)
    {
        // The low part of the touch id is the list position, so 0x41F30004 touches the fifth row.
        peddler->OnTouchEvent(0x41F30000 + k, 0);
        // A row bought by count enters StepCount instead, so this helper gives false for anything
        // but a pet row.
        if (peddler->GetState() != &Peddler::StepPet) return false;
        // Step 11 is where the panel accepts yes or no; a press before it would not be the answer.
        // True from here on means only that yes was pressed: a refused pet gets this far as well.
        if (!Until([this] { return peddler->GetWork().step == 11; })) return false;
        Press(pel::kPadDecide);
        return true;
    }
    // Names the pet with one typed key and presses OK.
    bool Name()
    {
        // Valid only after an accepted pet has brought the scene to StepNaming. The result is true
        // once the scene is back in its list, which is when the purchase has gone through.
        CShopObj_chicken_callsome* naming = peddler->GetNamingWindow();
        if (!Until([naming] { return naming->GetStateFn() == &CShopObj_chicken_callsome::StateInput; })) return false;
        Frames(2);
        // The key is held for one frame and released in the next, so it types a single letter and
        // the pet is called "a".
        Frame({0, {animalshoptest::kKeyA}, std::nullopt});
        Frame();
        // Down moves from the keys to OK, which decide then presses.
        Press(pel::kPadDown);
        Press(pel::kPadDecide);
        return Until([this] { return InList(); });
    }

    // Null until OpenPeddler runs. A test that kills the scene must open a new one before it uses
    // the helpers again.
    Peddler* peddler = nullptr;
};

// All cases share one open scene while the record changes under it, so this also shows that
// CheckPetPurchase reads the house and the pets at each call and keeps nothing from the opening.
TEST_F(PeddlerTest, ThePetCheckFollowsTheHouseTheAffectionAndTheKindsOwned)
{
    struct Pet {
        int32_t kind;
        uint32_t affection;
    };
    // The row is a list position, so row 0 asks for kind 58 and row 3 for kind 61. The line is the
    // refusal message belonging to the code, 0 where the purchase is allowed.
    struct Case {
        const char* what;
        uint32_t houseLevel;
        std::vector<Pet> pets;
        int row;
        int32_t code;
        uint32_t line;
    };
    const Case cases[] = {
        {"level 0, no pet: one open place", 0, {}, 0, Peddler::kPetOk, 0},
        {"level 0, a second pet", 0, {{58, 250}}, 1, Peddler::kPetHouseLevel0, 15000880},
        {"level 1 above 200: a third pet", 1, {{58, 250}, {59, 250}}, 2, Peddler::kPetOk, 0},
        {"level 1 above 200: a fourth pet", 1, {{58, 250}, {59, 250}, {60, 250}}, 3, Peddler::kPetHouseLevel1,
         15000881},
        {"level 1, one pet of 200", 1, {{58, 200}}, 1, Peddler::kPetAffectionLow, 15000887},
        {"level 1, 201 and 200 average 200", 1, {{58, 201}, {59, 200}}, 2, Peddler::kPetAffectionLow, 15000887},
        {"level 2 above 200: a sixth pet", 2, {{62, 250}, {63, 250}, {64, 250}, {65, 250}, {66, 250}}, 0,
         Peddler::kPetPlacesFull, 15000888},
        {"a kind already owned, places free", 2, {{59, 250}}, 1, Peddler::kPetKindOwned, 15000888},
    };
    Peddler& p = OpenPeddler();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole list is replaced, so no pet of the case before counts towards places or
        // affection.
        data.dogs = FARMMAIN::LevelledList{};
        data.farm.house.level = c.houseLevel;
        for (size_t i = 0; i < c.pets.size(); ++i) PutPet(static_cast<int>(i), c.pets[i].kind, c.pets[i].affection);
        const int32_t code = p.CheckPetPurchase(p.GetListItem(c.row));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(Peddler::PetRefusalLine(code), c.line);
    }
}

// The refusal comes after yes, not when the row is touched: the panel opens as usual, the clerk
// speaks in StepMessage, and the scene then returns to StepPet at step 15 to wait before it takes
// input again.
TEST_F(PeddlerTest, ARefusedPetIsToldByTheClerkAndThePanelTakesInputOnTheTwelfthUpdate)
{
    PutPet(0, 62, 250);
    Peddler& p = OpenPeddler();
    EXPECT_FALSE(p.GetSceneFlag()) << "the script's switch";
    // Drops whatever was said while the shop opened, so that the refusal alone is compared.
    kitTalk->messages.clear();
    ASSERT_TRUE(Accept(0));
    EXPECT_EQ(p.GetState(), &Peddler::StepMessage);
    ASSERT_TRUE(Until([&p] { return p.GetState() == &Peddler::StepPet && p.GetWork().step == 15; }));
    EXPECT_EQ(kitTalk->messages, (std::vector<int32_t>{15000880}));
    EXPECT_TRUE(p.GetSceneFlag()) << "a refusal was said";
    // Counting starts at the first sight of step 15, so no frame may be added between the wait
    // above and this loop. Eleven updates stay at 15 and the twelfth reaches 11.
    for (int n = 1; n <= 11; ++n) {
        Frame();
        EXPECT_EQ(p.GetWork().step, 15) << "update " << n;
    }
    Frame();
    EXPECT_EQ(p.GetWork().step, 11);
    EXPECT_TRUE(p.GetConfirmPanel()->IsBusy());
    EXPECT_EQ(Money(), 10000u);
    // Place 0 holds the pet put there at the start, so a wrongly sold one would appear in place 1.
    EXPECT_EQ(data.GetAnimalListEntry(1), nullptr);
    // Declining now closes without a purchase.
    Press(pel::kPadCancel);
    EXPECT_TRUE(Until([this] { return InList(); }));
    EXPECT_EQ(p.GetState(), &Peddler::StepList);
}

TEST_F(PeddlerTest, MoneyShortAtAcceptanceWarnsAndThePanelWaits)
{
    Peddler& p = OpenPeddler();
    p.OnTouchEvent(0x41F30000, 0);
    ASSERT_TRUE(Until([&p] { return p.GetWork().step == 11; }));
    // Lowered only once the panel is open, so the check under test is the one made on yes. With
    // 499 against a price of 500 it is short by one.
    data.money.balance = kPetPrice - 1;
    Frames(10);
    ClearSounds();
    Press(pel::kPadDecide);
    EXPECT_EQ(Count(SE_WARNING), 1);
    // Further frames without a press: the step stays at 11, and a warning tied to the step and not
    // to the press would sound again here.
    Frames(5);
    EXPECT_EQ(Count(SE_WARNING), 1) << "once, not every update";
    EXPECT_EQ(p.GetState(), &Peddler::StepPet);
    EXPECT_EQ(p.GetWork().step, 11);
    EXPECT_TRUE(p.GetConfirmPanel()->IsBusy());
    EXPECT_EQ(data.GetAnimalListEntry(0), nullptr);
}

// The order is yes with the cashier sound, then naming, then payment together with the new pet.
// Weather 1 puts the pet on map 30, weather 0 and 2 on map 2.
TEST_F(PeddlerTest, APetIsPaidOnlyWhenNamedAndLivesByTheWeather)
{
    struct Case {
        int32_t weather;
        int32_t map;
    };
    for (const Case c : {Case{1, 30}, Case{0, 2}, Case{2, 2}}) {
        SCOPED_TRACE(c.weather);
        data.dogs = FARMMAIN::LevelledList{};
        data.money.balance = 10000;
        data.weatherToday = c.weather;
        // Each pass compares the spawned list with exactly one entry, so what the pass before
        // spawned has to go.
        objects.spawned.clear();
        objects.objects.clear();
        Peddler& p = OpenPeddler();
        ClearSounds();
        ASSERT_TRUE(Accept(0));
        EXPECT_EQ(Count(SE_CASHIER), 1);
        ASSERT_TRUE(Until([&p] { return p.GetState() == &Peddler::StepNaming; }));
        // Leaving StepNaming without a name must cost nothing, hence the check of money and record
        // at this point.
        EXPECT_EQ(Money(), 10000u) << "nothing paid before the name";
        EXPECT_EQ(data.GetAnimalListEntry(0), nullptr);
        ASSERT_TRUE(Name());
        const FARMMAIN::AnimalRecord* pet = data.GetAnimalListEntry(0);
        ASSERT_NE(pet, nullptr);
        EXPECT_EQ(pet->GetBreed(), 58);
        EXPECT_EQ(pet->GetName(), u"a");
        EXPECT_EQ(pet->GetPosition().mapId, c.map);
        EXPECT_EQ(objects.spawned, (std::vector<int32_t>{53}));
        EXPECT_EQ(Money(), 10000u - kPetPrice);
        EXPECT_TRUE(p.GetListItem(0)->IsSoldOut());
        EXPECT_EQ(p.GetBarnPetWindow()->GetPlaceLook(0), Look::Taken);
        // Ends this scene within the pass, so that the next OpenPeddler finds its own new scene
        // and not this one.
        pel::CTaskMng::KillTask(&p);
        pel::CTaskMng::Sweep();
    }
}

TEST_F(PeddlerTest, DecliningInThePanelBuysNothing)
{
    Peddler& p = OpenPeddler();
    p.OnTouchEvent(0x41F30000, 0);
    ASSERT_TRUE(Until([&p] { return p.GetWork().step == 11; }));
    // The second button of the panel, which is no. The refusal test declines with the cancel key
    // instead.
    p.OnTouchEvent(0x41F50001, 0);
    EXPECT_TRUE(Until([this] { return InList(); }));
    EXPECT_EQ(Money(), 10000u);
    EXPECT_EQ(data.GetAnimalListEntry(0), nullptr);
    EXPECT_FALSE(p.GetListItem(0)->IsSoldOut());
    EXPECT_TRUE(objects.spawned.empty());
}

// Level 1 with one pet at 250 opens three places: the pet takes place 0, places 1 and 2 stay open,
// 3 and 4 are locked.
TEST_F(PeddlerTest, TheBarnPetWindowShowsTakenOpenAndLockedPlaces)
{
    data.farm.house.level = 1;
    PutPet(0, 58, 250);
    Peddler& p = OpenPeddler();
    CShopObj_barnpet_window_01& w = *p.GetBarnPetWindow();
    w.Refresh();
    EXPECT_EQ(w.GetPlaceLook(0), Look::Taken);
    EXPECT_STREQ(w.GetPlaceIcon(0), "barnpet_animal_01");
    for (int i : {1, 2}) EXPECT_EQ(w.GetPlaceLook(i), Look::Open) << i;
    for (int i : {3, 4}) EXPECT_EQ(w.GetPlaceLook(i), Look::Locked) << i;
    // Each place has a group of three nodes starting at 7 + 4 * place: locked, open frame, icon.
    // Place 3 therefore starts at 19.
    const auto shown = [&w](int node) {
        return pel::IsNodeVisible(w.GetModel()->GetNode(static_cast<size_t>(node)), false);
    };
    // Place 0: open frame and icon; place 1: open frame; place 3: locked.
    EXPECT_EQ((std::vector<bool>{shown(7), shown(8), shown(9)}), (std::vector<bool>{false, true, true}));
    EXPECT_EQ((std::vector<bool>{shown(11), shown(12), shown(13)}), (std::vector<bool>{false, true, false}));
    EXPECT_EQ((std::vector<bool>{shown(19), shown(20), shown(21)}), (std::vector<bool>{true, false, false}));
    // Low affection opens one place only.
    data.dogs.entries[0].dog.head.affection = 100;
    w.Refresh();
    for (int i : {1, 2, 3, 4}) EXPECT_EQ(w.GetPlaceLook(i), Look::Locked) << i;
}

// The pose scale is halved before it multiplies the model's own 2.2: a scale of 8 gives 2.2 * 4 =
// 8.8.
TEST_F(PeddlerTest, ItemGoodsPreviewTheItemModelAtHalfTheScale)
{
    Peddler& p = OpenPeddler();
    CAppModel* model = p.GetItemModel();
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(model->m_root.m_scale.x(), 2.2f);
    pel::CBone* node = p.GetAnimalPanel()->GetModel()->GetNode(CShopObj_chicken_window_01::kPreviewNode);
    ASSERT_NE(node, nullptr);
    p.PosePreview(Peddler::kItemPreview, node, 8.0f, 1.0f, -0.8727f, true);
    EXPECT_FLOAT_EQ(model->m_root.m_scale.x(), 2.2f * 4.0f);
    // A pet kind poses its menu character, not the item model.
    p.PosePreview(58, node, 2.0f, 1.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(model->m_root.m_scale.x(), 2.2f * 4.0f);
    // The goods row's preview word 0 selects the item model.
    for (int i = 0; i < 4; ++i) Press(pel::kPadDown);
    EXPECT_EQ(p.GetPreviewKind(), Peddler::kItemPreview);
}

// The scene starts on tab 1 with a tab count of 1, so the pad has nowhere to go, while a touch
// names its layout directly in the low part of the id. The list frame also moves to the place used
// by the item layout.
TEST_F(PeddlerTest, ATabTouchSwitchesToTheItemLayoutAndThePadTabsDoNothing)
{
    Peddler& p = OpenPeddler();
    EXPECT_EQ(p.GetTab(), 1);
    EXPECT_EQ(p.GetTabCount(), 1);
    EXPECT_TRUE(p.GetAnimalPanel()->IsVisibleInTree());
    EXPECT_FALSE(p.GetItemPanel()->IsVisibleInTree());
    Press(0x200);
    Press(0x100);
    EXPECT_EQ(p.GetTab(), 1);
    p.OnTouchEvent(0x41F20000, 0);
    EXPECT_EQ(p.GetTab(), 0);
    EXPECT_TRUE(p.GetItemPanel()->IsVisibleInTree());
    EXPECT_FALSE(p.GetAnimalPanel()->IsVisibleInTree());
    const pel::CBone* item0 = p.GetListFrame()->GetModel()->GetNode(0);
    ASSERT_NE(item0, nullptr);
    EXPECT_EQ(item0->m_translation, Eigen::Vector3f(0.0f, 0.59f, 0.1f));
}

// Both touch ids carry an index out of range: layout 4 where only 0 and 1 exist, and list position
// 2 where two rows fill 0 and 1. Neither may change the tab, the cursor or the state.
TEST_F(PeddlerTest, ATouchPastTheTwoLayoutsOrOnAnEmptyRowDoesNothing)
{
    Peddler& p = OpenPeddler({PetRow(1, 7, 0), PetRow(2, 8, 1)});
    p.OnTouchEvent(0x41F20004, 0);
    EXPECT_EQ(p.GetTab(), 1);
    const int empty = 2;
    ASSERT_EQ(p.GetListItem(empty), nullptr);
    const int cursor = p.GetSort()->GetCursor().first;
    p.OnTouchEvent(0x41F30000 + empty, 0);
    EXPECT_EQ(p.GetSort()->GetCursor().first, cursor);
    EXPECT_TRUE(InList());
}

// The fifth row carries no pet, so its touch leads to StepCount and the count panel. The count is
// left at one, so 10 is paid and 9990 remains.
TEST_F(PeddlerTest, GoodsOfThePetTabAreBoughtByCount)
{
    Peddler& p = OpenPeddler();
    p.OnTouchEvent(0x41F30004, 0);
    EXPECT_EQ(p.GetState(), &Peddler::StepCount);
    CShopObj_zakka_window_02* panel = p.GetPurchasePanel();
    ASSERT_TRUE(Until([panel] { return panel->GetWork().step == CShopObj_zakka_window_02::kStepCount; }));
    // Decide is handed to the wait itself, so the test does not depend on how many updates the
    // panel lets pass before it listens.
    ASSERT_TRUE(Until([panel] { return panel->GetWork().step != CShopObj_zakka_window_02::kStepCount; }, pel::kPadDecide));
    Frame();
    Press(pel::kPadDecide);
    EXPECT_TRUE(Until([this] { return InList(); }));
    EXPECT_EQ(data.player.rucksack.CountItem(kTurnip), 1);
    EXPECT_EQ(Money(), 9990u);
}

// Needs no peddler, so the layouts are loaded directly. Only the creation of the pond by command
// 388 is checked here, not its loading.
TEST_F(PeddlerTest, TheScriptCommandOpensThePond)
{
    LoadLayouts();
    FARMMAIN::cPlayerFarm script(&data);
    EXPECT_EQ(FARMMAIN::Commands::Find(388)(script), 1);
    EXPECT_TRUE(Alive(CPondsScene::kTaskId));
    EXPECT_NE(CPondsScene::GetInstance(), nullptr);
}

} // namespace
} // namespace countershoptest
