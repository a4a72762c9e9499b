// The shop window objects: the list objects' texts, icons and prices over
// a rule-layer record, the clerk's talk through a recording conversation
// scene, the tab button and the big item panel.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/talk/cadvscene.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "geom/mathkit.h"
#include "message/msgbuilder.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/itemtable.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "sys/string/strconv.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/cuibutton.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruishopobj.h"
#include "ui/scene/cshopobjitembig.h"
#include "ui/scene/cshopobjzakkabtn.h"
#include "scenefixture.h"

namespace scenetest::shopobj {

// The language must be the same in the archive's file name and in SetLanguage, or the store would
// look for another file.
constexpr int kUs = 1;
constexpr int32_t kMaterialItem = 287; // material code 3

// Text nodes at 0, 2, 4 and 8, each followed by its colour node; an icon
// at 6, a tile at 7 and an attach point at 10.
enum ShopNode : int { kPrice = 0, kGold = 2, kCount = 4, kIcon = 6, kTile = 7, kName = 8, kAttach = 10 };
// The three channels differ so that a swapped channel shows up in a colour check.
constexpr float kOwnR = 0.2f, kOwnG = 0.4f, kOwnB = 0.6f;

// Node indexes follow the order of the AddNode calls: the loop makes 0 to 5 as text and colour
// pairs, then come icon 6, tile 7, name 8, its colour 9 and attach 10. Changing the order means
// changing ShopNode too.
pel::uilayout::Layout ShopLayout()
{
    pel::uilayout::Layout l;
    const std::vector<pel::uilayout::Parameter> colour{{"BaseColor", {kOwnR, kOwnG, kOwnB, 1.0f}}};
    for (const char* text : {"price", "gold", "count"}) {
        l.AddMesh(l.AddNode(std::string("pos_txt_") + text), {0, 0, 0}, {1, 1, 0});
        l.AddMesh(l.AddNode(std::string(text) + "_colour"), {0, 0, 0}, {1, 1, 0}, colour);
    }
    l.AddMesh(l.AddNode("icon"), {0, 0, 0}, {1, 1, 0}, {}, "tex_start");
    // Both offsets are declared here because the tests read them back through Param, which
    // dereferences the parameter it finds.
    l.AddMesh(l.AddNode("tile"), {0, 0, 0}, {1, 1, 0}, {{"UTrans", {0.0f}}, {"VTrans", {0.0f}}});
    l.AddMesh(l.AddNode("pos_txt_name"), {0, 0, 0}, {1, 1, 0});
    l.AddMesh(l.AddNode("name_colour"), {0, 0, 0}, {1, 1, 0}, colour);
    l.AddNode("attach");
    return l;
}

// Nodes 1-8 under the root; node 8 takes the taps; every mesh has its own
// material with "BaseAlpha", material 2 on node 3.
pel::uilayout::Layout ZakkaLayout()
{
    pel::uilayout::Layout l;
    const int root = l.AddNode("zakka_root");
    const std::vector<pel::uilayout::Parameter> alpha{{"BaseAlpha", {1.0f}}};
    for (const char* name : {"hi_a", "normal", "hi_b", "pos_txt_caption", "caption_colour"}) {
        l.AddMesh(l.AddNode(name, root), {0, 0, 0}, {1, 1, 0}, alpha);
    }
    // The two spares carry no mesh; they take indexes 6 and 7 so that btn_hit lands on 8.
    l.AddNode("spare_a", root);
    l.AddNode("spare_b", root);
    l.AddMesh(l.AddNode("btn_hit", root), {0, 0, 0}, {1, 1, 0}, alpha);
    return l;
}

// The icon on node 3, the name on node 4 (colour node 5), node 7 shown
// with the name; one animation of 40 frames for the two clips.
pel::uilayout::Layout ItemBigLayout()
{
    pel::uilayout::Layout l;
    const int root = l.AddNode("big_root");
    // The offset is deliberately not zero, so the panel test can see that node 1 has been moved
    // back to the origin.
    const int inner = l.AddNode("big_inner", root, {1, 2, 3});
    l.AddNode("big_frame", root);
    l.AddMesh(l.AddNode("big_icon", root), {0, 0, 0}, {1, 1, 0}, {}, "tex_start");
    l.AddMesh(l.AddNode("pos_txt_itemname", root), {0, 0, 0}, {1, 1, 0});
    l.AddMesh(l.AddNode("itemname_colour", root), {0, 0, 0}, {1, 1, 0});
    l.AddNode("big_spare", root);
    l.AddMesh(l.AddNode("name_part", root), {0, 0, 0}, {1, 1, 0});
    const int anim = l.AddAnimation("item_big", 0, 40, 0);
    // The inner node rises from y 0 to 1 over the 40 frames, which the panel test splits into an
    // appear clip of 0 to 20 and a leave clip of 20 to 40.
    l.AddTranslation(anim, inner, {{0, {0, 0, 0}}, {40, {0, 1, 0}}});
    return l;
}

// Fills a row from pairs of word index and value; words that are not named keep their default. The
// index is not range-checked. Tests keep the row in a local because CRShopSortData is built from
// its address.
ShopParamRow Row(std::initializer_list<std::pair<int, int32_t>> words)
{
    ShopParamRow row;
    row.filled = true;
    for (const auto& [word, value] : words) row.values[static_cast<size_t>(word)] = value;
    return row;
}

// The conversation scene as a record of what the talk asked of it.
class RecordingTalk : public CAdvScene {
public:
    // Open and Close only record the call. They change neither ready nor the active state, so a
    // test moves the conversation along by setting both by hand.
    void Open() override { calls.push_back("open"); }
    void Close() override { calls.push_back("close"); }
    bool IsReady() const override { return ready; }
    void Update(float) override { ++updates; }
    void ShowMessageScaled(int32_t id, float mode, bool keep) override
    {
        // The mode is cut to an integer and the flag printed as 0 or 1, so id 15000592 with mode
        // 256 and no keep reads "message 15000592 256 0".
        calls.push_back("message " + std::to_string(id) + " " + std::to_string(static_cast<int>(mode)) + " " +
                        std::to_string(keep));
    }
    void SetSpeakerNameText(std::u16string_view name, int32_t colour, int32_t side) override
    {
        calls.push_back("name " + pel::WideToMultiByte(name) + " " + std::to_string(colour) + " " +
                        std::to_string(side));
    }
    void ClearSpeakerText(int32_t side) override { calls.push_back("clear name " + std::to_string(side)); }
    void SetPortrait(int32_t portrait, int32_t side) override
    {
        calls.push_back("portrait " + std::to_string(portrait) + " " + std::to_string(side));
    }
    void HidePortrait(int32_t side) override { calls.push_back("hide portrait " + std::to_string(side)); }

    std::vector<std::string> calls;
    bool ready = false;
    int updates = 0;
};

// A shop scene recording its sounds, purchases and touch events.
class ShopScene : public TestScene {
public:
    void PlaySe(uint32_t id) override { sounds.push_back(id); }
    bool IsSpecialShop() override { return special; }
    // Returns the running count, so the first purchase gives 1 and a test can tell the scene's
    // answer from the 0 of a window without a scene.
    int Buy(const ShopBuyRequest&) override { return ++buys; }
    int GetMaxBuyCount(const CRShopSortData*) override { return 9; }
    void OnTouchEvent(int event, int param) override { touches.push_back({event, param}); }
    std::vector<uint32_t> sounds;
    std::vector<std::pair<int, int>> touches;
    bool special = false;
    int buys = 0;
};

// A list window of the shop layout.
class ShopWindow : public CRUIShopObj {
public:
    using CRUIShopObj::CRUIShopObj;
    // Update and Draw stay empty because the tests call the window's setters directly and read the
    // model afterwards.
    void Update(float) override {}
    void Draw(pel::CContext&, const pel::geom::Camera&) override {}
};

// Adds to SceneTest a shop archive, a message store, item and tool tables, a live game and a scene
// holding one window. The tables and the game state view are installed through global setters as
// plain pointers, so TearDown has to unset them before their owners go.
class ShopObjTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData("shopwin.zem", 0, ShopLayout().Build()));
        ASSERT_TRUE(b.AddData("zakka_btn.zem", 0, ZakkaLayout().Build()));
        ASSERT_TRUE(b.AddData("item_big.zem", 0, ItemBigLayout().Build()));
        content_test::WriteBytes(dir / "loose" / "shop.arc", b.Build());
        shopArc = std::make_unique<pel::CArc>(pel::GetResourcePath("shop.arc", false));
        ASSERT_TRUE(shopArc->IsLoaded());
        pel::CArcMng::GetInstance()->AddArc(shopArc.get());

        // A message id is the group times 1,000,000 plus the index: 30000018 is entry 18 of group
        // 30, "Smith", and 28000002 is entry 2 of group 28, "Ore". Index 18 is why the list needs
        // 19 entries.
        std::vector<std::u16string> openings(19, u"");
        openings[18] = u"Smith";
        std::vector<uint8_t> lzs;
        ASSERT_TRUE(pel::tools::BuildMessageArchive(
            {{28, pel::tools::BuildGroupFile({u"", u"- - -", u"Ore", u"Hoe"})},
             {30, pel::tools::BuildGroupFile(openings)}},
            lzs));
        content_test::WriteBytes(dir / "loose" / CMessage::ArchiveName(kUs), lzs);
        store = std::make_unique<CMessage>();
        store->SetLanguage(kUs);
        // The store becomes ready only while the archive manager is being updated, so the loop
        // pumps it. The ten-second limit turns a load that does not finish into a failed assertion
        // instead of a hang.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!store->IsReady() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(store->IsReady());

        // The table is sized for all items so that an id indexes its row directly. Rows left
        // untouched have no icon name, which the panel test relies on for item 5.
        std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
        rows[kMaterialItem].nameId = 28000002;
        rows[kMaterialItem].iconName = "icon_ore";
        rows[kMaterialItem].graded = 1;
        items = std::make_unique<FARMMAIN::ItemTable>(std::move(rows));
        FARMMAIN::ItemTable::Use(items.get());
        std::vector<FARMMAIN::ToolRow> toolRows(FARMMAIN::kToolCount);
        // Row 8 is the hoe: its name id is entry 3 of group 28, and the same 8 is later passed to
        // AddTool.
        toolRows[8].nameId = 28000003;
        tools = std::make_unique<FARMMAIN::ToolTable>(std::move(toolRows));
        FARMMAIN::ToolTable::Use(tools.get());
        SetGameStateView(&view);
        // The rucksack and tool box start from fresh values, so owned counts come only from what a
        // test adds.
        data.player.rucksack = FARMMAIN::Rucksack{};
        data.farm.house.toolBox = FARMMAIN::ToolBox{};
        // The live game is opened on the address of data, so a test can change data directly and
        // the shop code sees it on the next call.
        game.emplace(&data);

        const std::vector<uint8_t> white(4, 255);
        // The tests tell textures apart by name alone, so one white image serves for all of them.
        // The names cover the layout's default, the fallback "tofu", the ore icon and the pet
        // icons of the case table.
        for (const char* name : {"tex_start", "tofu", "icon_ore", "barnpet_animal_12", "barnpet_animal_15",
                                 "barnpet_animal_16", "barnpet_animal_17", "barnpet_animal_28"}) {
            textures.push_back(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name));
            pel::RegisterTextureName(textures.back(), name);
        }

        scene = std::make_unique<ShopScene>();
        window = std::make_shared<ShopWindow>(scene.get());
        model = scene->LoadObjModel({"shopwin.zem"}, 0, window.get());
        ASSERT_NE(model, nullptr);
        window->SetModel(model);
        scene->AddObject(window);
        // Only these four nodes get labels. The icon node stays without one, which the price test
        // uses to check that such a node is ignored.
        for (int node : {kPrice, kGold, kCount, kName}) {
            SLabelDesc d;
            d.model = model;
            d.textNodeIndex = node;
            ASSERT_NE(window->CreateLabel(d), nullptr);
        }
    }
    void TearDown() override
    {
        // Talk, window and scene go first, while the game, tables and message store they may use
        // still exist. A test may already have reset the window and scene; resetting an empty
        // pointer does nothing.
        talk.reset();
        window.reset();
        scene.reset();
        game.reset();
        SetGameStateView(nullptr);
        FARMMAIN::ToolTable::Use(nullptr);
        FARMMAIN::ItemTable::Use(nullptr);
        store.reset();
        // The archive is unregistered before it is freed, and before the base TearDown destroys
        // the manager. The check covers a SetUp that stopped early.
        if (shopArc) pel::CArcMng::GetInstance()->RemoveArc(shopArc.get());
        shopArc.reset();
        SceneTest::TearDown();
    }

    // Looks up the control bound to the node in the scene's UI manager and gives null when it is
    // not a label. Text and Colour dereference the result at once, so they may be used only with
    // the labelled nodes.
    pel::CUILabel* LabelAt(pel::CUIShopModel* m, int node)
    {
        return dynamic_cast<pel::CUILabel*>(scene->GetUIManager().FindControl(m->GetNode(static_cast<size_t>(node))));
    }
    std::u16string Text(int node) { return LabelAt(model, node)->m_text; }
    // Copies the four channels, so a stored result does not follow later changes to the label.
    std::vector<float> Colour(int node)
    {
        const float* c = LabelAt(model, node)->m_colour;
        return {c[0], c[1], c[2], c[3]};
    }
    // Reads the first texture of the node's first mesh. The node must have both, since front() on
    // an empty list is undefined; the layouts ensure it for the icon nodes by naming "tex_start".
    static pel::CTexture* TextureOf(pel::CUIShopModel* m, int node)
    {
        return m->GetNode(static_cast<size_t>(node))->m_meshes.front()->m_material->m_textures.front().texture;
    }
    // Dereferences the lookup without a check, so the material must declare the named parameter.
    static float Param(pel::CUIShopModel* m, size_t material, const char* name)
    {
        return *pel::FindNamedParameter(m->GetMaterial(material), name, -1);
    }
    // Adds to what is already carried rather than setting it: Carry with 2 and then 3 leaves 5.
    void Carry(int32_t item, int32_t count)
    {
        data.player.rucksack.AddItemRecord(FARMMAIN::ItemRecord::FromItemId(item), count, false);
    }
    // Creates the conversation scene on first use, so a test can also run the talk code while none
    // exists. The shop code is not handed this object; it finds the current scene by itself.
    RecordingTalk& Talk()
    {
        if (!talk) talk = std::make_unique<RecordingTalk>();
        return *talk;
    }

    std::unique_ptr<pel::CArc> shopArc;
    std::unique_ptr<CMessage> store;
    std::unique_ptr<FARMMAIN::ItemTable> items;
    std::unique_ptr<FARMMAIN::ToolTable> tools;
    FARMMAIN::FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    std::optional<FARMMAIN::ScopedLiveGame> game;
    std::vector<pel::CTexture*> textures;
    std::unique_ptr<ShopScene> scene;
    std::shared_ptr<ShopWindow> window;
    pel::CUIShopModel* model = nullptr;
    std::unique_ptr<RecordingTalk> talk;
};

// 0.23529 is 60/255 to five places; the rounding is well inside the 1e-5 tolerance of
// EXPECT_COLOUR.
const std::vector<float> kRed{1.0f, 0.23529f, 0.23529f, 1.0f};
const std::vector<float> kOwn{kOwnR, kOwnG, kOwnB, 1.0f};

// Each argument is copied once, so an expression with side effects is not repeated. A braced list
// has to be wrapped in parentheses, or the preprocessor would split it at its commas. A failure
// prints the channel index.
#define EXPECT_COLOUR(actual, expected)                                                                              \
    do {                                                                                                             \
        const std::vector<float> a_ = (actual), e_ = (expected);                                                     \
        for (size_t i_ = 0; i_ < 4; ++i_) EXPECT_NEAR(a_[i_], e_[i_], 1e-5f) << i_;                                  \
    } while (0)

// Red means the price is above the money at hand: 499 against 500 is red, and exactly 500 is
// enough. Sold out replaces the digits and halves the colour, whichever colour applied.
TEST_F(ShopObjTest, PricesShowTheirColoursBySpecialShopMoneyAndAvailability)
{
    const ShopParamRow free = Row({{ShopParamRow::kPrice, 0}});
    const ShopParamRow dear = Row({{ShopParamRow::kPrice, 500}});
    CRShopSortData freeEntry(&free), dearEntry(&dear);

    window->SetPriceText(&freeEntry, kPrice, 0);
    EXPECT_EQ(Text(kPrice), u"0G");
    EXPECT_COLOUR(Colour(kPrice), kOwn);

    window->SetPriceText(&dearEntry, kPrice, 499);
    EXPECT_EQ(Text(kPrice), u"500G");
    EXPECT_COLOUR(Colour(kPrice), kRed);
    window->SetPriceText(&dearEntry, kPrice, 500);
    EXPECT_COLOUR(Colour(kPrice), kOwn);
    scene->special = true;
    window->SetPriceText(&dearEntry, kPrice, 499);
    EXPECT_COLOUR(Colour(kPrice), kOwn); // a special shop never shows red
    scene->special = false;

    // Nothing clears the sold-out state afterwards, so the checks that need a readable price come
    // before this line.
    dearEntry.SetSoldOut();
    window->SetPriceText(&dearEntry, kPrice, 500);
    EXPECT_EQ(Text(kPrice), u"------G");
    // Only red, green and blue are halved, giving 0.1, 0.2 and 0.3; alpha stays 1.
    EXPECT_COLOUR(Colour(kPrice), (std::vector<float>{kOwnR / 2, kOwnG / 2, kOwnB / 2, 1.0f}));
    window->SetPriceText(&dearEntry, kPrice, 0);
    // Being short of money still counts when sold out: red is chosen first and then halved, so its
    // 1.0 becomes 0.5.
    EXPECT_COLOUR(Colour(kPrice), (std::vector<float>{0.5f, 0.23529f / 2, 0.23529f / 2, 1.0f}));

    window->SetGoldText(-5, kGold);
    EXPECT_EQ(Text(kGold), u"-5G");
    EXPECT_COLOUR(Colour(kGold), kRed);
    window->SetGoldText(1200, kGold);
    EXPECT_EQ(Text(kGold), u"1200G");
    EXPECT_COLOUR(Colour(kGold), kOwn);

    // No entry, or a node without a label: nothing.
    window->SetPriceText(nullptr, kPrice, 0);
    // The icon node has no label, so the call is ignored and the price node keeps the dashes of
    // the sold-out entry.
    window->SetPriceText(&freeEntry, kIcon, 0);
    EXPECT_EQ(Text(kPrice), u"------G");
}

TEST_F(ShopObjTest, MaterialsCountAgainstTheRucksackAndAnUnknownCodeNamesNothing)
{
    // Slot 0 asks for three of material code 3, which is the ore item; slot 1 asks for one of code
    // 12, which maps to no item.
    const ShopParamRow craft = Row({{ShopParamRow::kMaterial1, 3}, {ShopParamRow::kMaterial1Count, 3},
                                    {ShopParamRow::kMaterial2, 12}, {ShopParamRow::kMaterial2Count, 1}});
    CRShopSortData entry(&craft);
    Carry(kMaterialItem, 2);
    EXPECT_EQ(window->GetRequiredCount(&entry, 0), 3);
    EXPECT_EQ(window->GetOwnedMaterialCount(&entry, 0, true), 2);
    window->SetRequiredCount(&entry, 0, kCount, true);
    // The text reads required, then owned. Two of three is too few and shows red; three more make
    // "3 / 5" in the label's own colour.
    EXPECT_EQ(Text(kCount), u"3 / 2");
    EXPECT_COLOUR(Colour(kCount), kRed);
    Carry(kMaterialItem, 3);
    window->SetRequiredCount(&entry, 0, kCount, true);
    EXPECT_EQ(Text(kCount), u"3 / 5");
    EXPECT_COLOUR(Colour(kCount), kOwn);

    window->SetMaterialName(&entry, 0, kName);
    EXPECT_EQ(Text(kName), u"Ore");
    window->SetItemIconByGrade(&entry, 0, kIcon);
    EXPECT_EQ(TextureOf(model, kIcon)->m_name, "icon_ore");

    // Code 12 is no material: neither name nor icon change.
    window->SetItemTextById(28000001, kName);
    // The steps above left "Ore" and its icon in place. Setting other known values first means
    // that their survival proves the next two calls wrote nothing.
    window->SetItemTexture("tex_start", kIcon);
    window->SetMaterialName(&entry, 1, kName);
    window->SetItemIconByGrade(&entry, 1, kIcon);
    EXPECT_EQ(Text(kName), u"- - -");
    EXPECT_EQ(TextureOf(model, kIcon)->m_name, "tex_start");
    // The five ore in the rucksack must not be counted for a code that names no material.
    EXPECT_EQ(window->GetOwnedMaterialCount(&entry, 1, true), 0);
}

TEST_F(ShopObjTest, BarnPetIconsFollowThePreviewAndAnOwnedAnimalsStage)
{
    struct Case {
        int32_t preview;
        bool owned;
        int32_t stage;
        const char* texture;
    };
    // An owned animal's icon steps down as its stage rises: preview 15 gives 17, 16 and 15 for
    // stages 0, 1 and 2. Previews 11 and 27 give one above themselves at stage 0. An animal not
    // owned shows the preview number itself, and preview 0 gives no texture.
    const Case cases[] = {
        {15, true, 0, "barnpet_animal_17"}, {15, true, 1, "barnpet_animal_16"}, {15, true, 2, "barnpet_animal_15"},
        {15, false, 0, "barnpet_animal_15"}, {11, true, 0, "barnpet_animal_12"}, {27, true, 0, "barnpet_animal_28"},
        {0, true, 0, ""},
    };
    for (const Case& c : cases) {
        const ShopParamRow row = Row({{ShopParamRow::kPreview, c.preview}});
        CRShopSortData entry(&row);
        entry.m_ownedAnimal = c.owned ? 1 : 0;
        entry.m_animalStage = c.stage;
        EXPECT_EQ(CRUIShopObj::GetBarnPetTexture(&entry), c.texture) << c.preview << " " << c.stage;
        // Resetting the icon in every round keeps a texture from the previous case from passing as
        // the result.
        window->SetItemTexture("tex_start", kIcon);
        window->SetBarnPetIcon(&entry, kIcon);
        // An empty name leaves the icon alone, so the expected texture is then the one just set.
        EXPECT_EQ(TextureOf(model, kIcon)->m_name, *c.texture != 0 ? c.texture : "tex_start") << c.preview;
    }
}

TEST_F(ShopObjTest, EntryTextsIconsAndTheScenesSlots)
{
    const ShopParamRow ore = Row({{ShopParamRow::kGoods, 1}, {ShopParamRow::kGoodsKind, 1},
                                  {ShopParamRow::kGoodsId, kMaterialItem}});
    // This row names no goods, so its name comes from the message id and its icon from the row's
    // own texture name; the ore row gets both through the item table.
    ShopParamRow service = Row({{ShopParamRow::kNameMessage, 28000003}});
    service.name = "tofu";
    service.hasName = true;
    CRShopSortData oreEntry(&ore), serviceEntry(&service);
    window->SetItemName(&oreEntry, kName);
    EXPECT_EQ(Text(kName), u"Ore");
    window->SetItemName(&serviceEntry, kName);
    EXPECT_EQ(Text(kName), u"Hoe");
    window->SetItemIcon(&oreEntry, kIcon);
    EXPECT_EQ(TextureOf(model, kIcon)->m_name, "icon_ore");
    window->SetItemIcon(&serviceEntry, kIcon);
    EXPECT_EQ(TextureOf(model, kIcon)->m_name, "tofu") << "the row's own name";
    EXPECT_EQ(window->GetToolId(&oreEntry), 103);

    // The request's contents are the scene's; this one only passes through.
    alignas(8) const unsigned char raw[64] = {};
    const auto& request = *reinterpret_cast<const ShopBuyRequest*>(raw);
    // The 1 is ShopScene::Buy's running count, which shows that the window hands back the scene's
    // result unchanged.
    EXPECT_EQ(window->RequestBuy(request), 1);
    EXPECT_EQ(window->GetMaxBuyCount(&oreEntry), 9);
    // Without a scene there is nobody to buy from, and the same request gives 0.
    ShopWindow sceneless;
    EXPECT_EQ(sceneless.RequestBuy(request), 0);
}

TEST_F(ShopObjTest, NodeValuesStepByTheTileAndAnUnownedToolNamesNothing)
{
    pel::CMeshDraw* tile = model->GetNode(kTile)->m_meshes.front();
    // The offsets are the step times the tile's extent, with V negated: steps 2 and 1 give U 2 *
    // 0.25 = 0.5 and V -(1 * 0.5) = -0.5, and V step 3 later gives -1.5.
    tile->m_uvExtent[0] = 0.25f;
    tile->m_uvExtent[1] = 0.5f;
    // The mesh knows its material only by pointer while Param wants an index, so the position is
    // searched in the model's list.
    const size_t material = static_cast<size_t>(std::find_if(model->m_materials.begin(), model->m_materials.end(),
                                                             [&](const auto& m) { return m.get() == tile->m_material; }) -
                                                model->m_materials.begin());
    window->SetNodeValues(kTile, 2, 1);
    EXPECT_FLOAT_EQ(Param(model, material, "UTrans"), 0.5f);
    EXPECT_FLOAT_EQ(Param(model, material, "VTrans"), -0.5f);
    window->SetNodeUOffset(model->GetNode(kTile), 1);
    EXPECT_FLOAT_EQ(Param(model, material, "UTrans"), 0.25f);
    EXPECT_FLOAT_EQ(Param(model, material, "VTrans"), -0.5f) << "the U half alone";
    window->SetNodeVOffset(model->GetNode(kTile), 3);
    EXPECT_FLOAT_EQ(Param(model, material, "VTrans"), -1.5f);
    // The layout has 11 nodes, so index 99 is out of range and must be ignored.
    window->SetNodeValues(99, 1, 1);

    window->SetNodeTextureByName("tofu", model->GetNode(kIcon));
    EXPECT_EQ(TextureOf(model, kIcon)->m_name, "tofu");
    window->SetNodeTextureByIndex("icon_ore", kIcon);
    EXPECT_EQ(TextureOf(model, kIcon)->m_name, "icon_ore");

    // The dashes are written first, so the check can tell a label left alone from one that was
    // overwritten.
    window->SetItemTextById(28000001, kName);
    window->SetOwnedToolName(0, kName, 0);
    EXPECT_EQ(Text(kName), u"- - -") << "no hoe owned";
    data.player.rucksack.AddTool(8, 1);
    window->SetOwnedToolName(0, kName, 0);
    EXPECT_EQ(Text(kName), u"Hoe");
}

TEST_F(ShopObjTest, TheClerkTableTheLineRuleAndTheRefrigeratorLines)
{
    data.farm.house.refrigeratorLevel = 1;
    // kLineMessage as the message asks for the clerk's own line from the table; a different id, as
    // in the check with 15000001, replaces it while the rest of the line comes from the table.
    const std::optional<ClerkTalkLine> smith = CRUIShopObj::GetClerkLine(3, 2, CRUIShopObj::kLineMessage);
    ASSERT_TRUE(smith);
    EXPECT_EQ(smith->opening, 30000018);
    EXPECT_EQ(smith->portrait, 168);
    EXPECT_EQ(smith->message, 15000592);
    EXPECT_EQ(CRUIShopObj::GetClerkLine(3, 2, 15000001)->message, 15000001) << "a given id is shown";
    struct Case {
        int kind;
        int32_t withRefrigerator;
        int32_t without;
    };
    // The same kind is asked twice, with the refrigerator at level 1 and at level 0, and the
    // message has to follow the level at the time of the call.
    for (const Case c : {Case{5, 15000616, 15000031}, Case{0, 15000572, 15000575}, Case{6, 15000627, 15000056}}) {
        data.farm.house.refrigeratorLevel = 1;
        EXPECT_EQ(CRUIShopObj::GetClerkLine(c.kind, 4, CRUIShopObj::kLineMessage)->message, c.withRefrigerator);
        data.farm.house.refrigeratorLevel = 0;
        EXPECT_EQ(CRUIShopObj::GetClerkLine(c.kind, 4, CRUIShopObj::kLineMessage)->message, c.without);
    }
    // Kinds outside the 18 rows: no message, the talk done at once.
    for (int kind : {-1, 18, 1000}) {
        EXPECT_FALSE(CRUIShopObj::GetClerkLine(kind, 1, CRUIShopObj::kLineMessage)) << kind;
        // An unknown kind must report the talk as finished without moving the step, or a caller
        // waiting for true would wait forever.
        int32_t step = 0;
        EXPECT_TRUE(window->ShowClerkMessage(kind, step, 1, {}, CRUIShopObj::kLineMessage, {})) << kind;
        EXPECT_EQ(step, 0);
    }
    // The loop above ran with no conversation scene. With one present, kind 18, the first past the
    // table, must still leave it untouched.
    Talk();
    int32_t step = 0;
    EXPECT_TRUE(window->ShowClerkMessage(18, step, 1, {}, CRUIShopObj::kLineMessage, {}));
    EXPECT_TRUE(talk->calls.empty());
    EXPECT_TRUE(CRUIShopObj::IsLargeOpening(30000018));
    EXPECT_FALSE(CRUIShopObj::IsLargeOpening(30000033));
}

// One call of run stands for one frame, and step carries the progress between calls: 0 opens, 1
// waits and shows the message, 2 waits for the player and closes, 3 waits until the scene is gone.
TEST_F(ShopObjTest, TheClerkTalkRunsItsFourStepsAndClosesWithTheCloseFlag)
{
    data.farm.house.refrigeratorLevel = 1;
    RecordingTalk& adv = Talk();
    std::vector<std::string> callbacks;
    const ClerkTalkCallbacks cb{[&] { callbacks.push_back("opening"); }, [&] { callbacks.push_back("done"); }};
    // The first flag is the stay flag and the second the close flag, so this talk closes the
    // conversation at its end.
    const ClerkTalkFlags flags{false, true};
    int32_t step = 0;
    const auto run = [&] { return window->ShowClerkMessage(3, step, 2, flags, CRUIShopObj::kLineMessage, cb); };

    EXPECT_FALSE(run());
    EXPECT_EQ(step, 1);
    EXPECT_EQ(callbacks, std::vector<std::string>{"opening"});
    // The portrait and the name are set in the same frame as the opening; "Smith" is the text of
    // opening 30000018.
    EXPECT_EQ(adv.calls, (std::vector<std::string>{"open", "portrait 168 0", "name Smith 1 0"}));

    adv.calls.clear();
    EXPECT_FALSE(run());
    EXPECT_EQ(step, 1) << "waits until open";
    // The scene is updated even while the talk waits, since otherwise its opening could not make
    // progress. The first frame did not update it, hence a count of 1.
    EXPECT_EQ(adv.updates, 1);
    adv.ready = true;
    EXPECT_FALSE(run());
    EXPECT_EQ(step, 2);
    EXPECT_EQ(adv.calls, std::vector<std::string>{"message 15000592 256 0"});
    // The binding reads a click as decide.
    touch->TouchDown(0, 10, 10);
    // The binding takes effect in the pad's update, so the touch has to be down while it runs; bit
    // 0x800 is decide.
    Pad().Update();
    EXPECT_NE(Pad().GetCurrent() & 0x800u, 0u);
    touch->TouchUp(0, 10, 10);

    adv.ready = false;
    EXPECT_FALSE(run());
    EXPECT_EQ(step, 2) << "waits for the player";
    adv.ready = true;
    // The recorded Open did not make the scene active. It has to be active here, or the last step
    // would have nothing to wait for.
    adv.SetActive(true);
    adv.calls.clear();
    EXPECT_FALSE(run());
    EXPECT_EQ(step, 3);
    EXPECT_EQ(adv.calls, std::vector<std::string>{"close"});
    EXPECT_EQ(callbacks, (std::vector<std::string>{"opening", "done"}));
    // RemovePadCallback returns how many bindings it removed, so 0 shows that the talk had already
    // taken its own away.
    EXPECT_EQ(Pad().RemovePadCallback(CRUIShopObj::kClerkDecideBinding), 0) << "removed with the close";

    // After the close the talk keeps updating the scene until it turns inactive, and only then
    // reports that it is done.
    const int updates = adv.updates;
    EXPECT_FALSE(run()) << "still open";
    EXPECT_EQ(adv.updates, updates + 1);
    adv.SetActive(false);
    EXPECT_TRUE(run());
}

TEST_F(ShopObjTest, WithTheStayFlagTheTalkLeavesTheConversationAndTheBindingForTheShop)
{
    RecordingTalk& adv = Talk();
    // Starting active and ready removes every wait, so three calls are enough to reach step 3, and
    // the talk has no reason to open the scene itself.
    adv.SetActive(true);
    adv.ready = true;
    int dones = 0;
    // The opening callback is left empty, and the talk must skip it rather than call it, since
    // calling an empty std::function throws.
    const ClerkTalkCallbacks cb{{}, [&] { ++dones; }};
    int32_t step = 0;
    // Opening 28000000 clears the plate; portrait 235 hides the picture.
    const ClerkTalkLine line{CRUIShopObj::kLineMessage, CRUIShopObj::kNoPortrait, 15000100};
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(CRUIShopObj::RunShopClerkTalk(step, line, {true, true}, cb, 0.0f));
    EXPECT_EQ(step, 3);
    EXPECT_TRUE(CRUIShopObj::RunShopClerkTalk(step, line, {true, true}, cb, 0.0f)) << "done at once";
    EXPECT_EQ(adv.calls, (std::vector<std::string>{"hide portrait 0", "clear name 0", "message 15000100 256 0"}))
        << "already open: not opened again, never closed";
    // With the stay flag the done callback is not called, although the talk has returned true.
    EXPECT_EQ(dones, 0);

    // The window goes; the binding it left holds nothing of it.
    window.reset();
    // With the window and the scene destroyed, the click below still runs the binding; one that
    // captured either of them would now read freed memory.
    scene.reset();
    touch->TouchDown(0, 5, 5);
    Pad().Update();
    EXPECT_NE(Pad().GetCurrent() & 0x800u, 0u);
    // Removing the binding here also means that the count after the second run covers only what
    // that run added.
    EXPECT_EQ(Pad().RemovePadCallback(CRUIShopObj::kClerkDecideBinding), 1);

    // Without the close flag the talk ends at once, leaving the scene open.
    step = 0;
    adv.calls.clear();
    // The scene is still active and ready, so three calls again run through all the steps. This
    // time done is called once, and the binding stays for the shop to remove.
    for (int i = 0; i < 3; ++i) CRUIShopObj::RunShopClerkTalk(step, line, {false, false}, cb, 0.0f);
    EXPECT_EQ(dones, 1);
    EXPECT_TRUE(CRUIShopObj::RunShopClerkTalk(step, line, {false, false}, cb, 0.0f));
    EXPECT_EQ(Pad().RemovePadCallback(CRUIShopObj::kClerkDecideBinding), 1);
}

TEST_F(ShopObjTest, ChoiceResultsGiveTheirStepsFlagsAndSound)
{
    struct Case {
        int32_t choice;
        bool quiet;
        int32_t step;
        int32_t outChoice;
        bool close;
        bool flag;
        bool sound;
    };
    // Choice 0 goes to step 3000 and clears the choice, 7 and 3 go to step 2000 and keep theirs,
    // and of these only 0 and 7 ask for the close. Choice 10 changes nothing, so step keeps its
    // starting -1. The quiet flag removes the sound and nothing else.
    const Case cases[] = {
        {0, false, 3000, -1, true, true, true}, {7, false, 2000, 7, true, false, true},
        {3, false, 2000, 3, false, false, false}, {10, false, -1, -1, false, false, false},
        {0, true, 3000, -1, true, true, false},
    };
    for (const Case& c : cases) {
        scene->sounds.clear();
        // index starts at a value that no case expects to be written, so finding -7 afterwards
        // proves it was left alone.
        int32_t step = -1, outChoice = -1, index = -7;
        bool close = false;
        bool flags[2] = {false, false};
        window->GetChoiceResult(c.choice, step, outChoice, close, flags, index, c.quiet);
        EXPECT_EQ(step, c.step) << c.choice;
        EXPECT_EQ(outChoice, c.outChoice) << c.choice;
        EXPECT_EQ(close, c.close) << c.choice;
        EXPECT_EQ(flags[0], c.flag) << c.choice;
        EXPECT_EQ(flags[1], c.flag) << c.choice;
        EXPECT_EQ(index, -7);
        EXPECT_EQ(scene->sounds, c.sound ? std::vector<uint32_t>{0x40049} : std::vector<uint32_t>{}) << c.choice;
    }
}

TEST_F(ShopObjTest, TheTabButtonTapsShowsHidesAndBlinks)
{
    SZakkaBtnDesc desc;
    desc.parentNode = model->GetNode(kAttach);
    // The index comes back in the low digits of the touch event: button 3 reports 0x41F50003.
    desc.buttonIndex = 3;
    desc.label.messageId = 28000002;
    auto button = std::make_shared<CShopObj_zakka_btn>(scene.get(), desc);
    pel::CUIShopModel* zm = button->GetModel();
    ASSERT_NE(zm, nullptr);
    const auto shown = [&](int node) { return pel::IsNodeVisible(zm->GetNode(static_cast<size_t>(node)), false); };
    EXPECT_EQ(zm->GetNode(0)->GetParent(), model->GetNode(kAttach));
    // Nodes 1 and 3 are the highlight and node 2 the normal look; they swap together, so the two
    // looks are not shown at once.
    EXPECT_FALSE(shown(1));
    EXPECT_TRUE(shown(2));
    EXPECT_FALSE(shown(3));
    ASSERT_NE(button->GetCaption(), nullptr);
    EXPECT_EQ(button->GetCaption()->m_text, u"Ore");
    button->SetCaptionById(28000003);
    EXPECT_EQ(button->GetCaption()->m_text, u"Hoe");

    ASSERT_NE(button->GetTouch(), nullptr);
    pel::CUITapButton* tap = button->GetTouch()->GetTapButton();
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(button->GetTouch()->GetTouchNode(), zm->GetNode(8));
    // The press goes straight to the tap button without passing through the touch device, and the
    // event is already reported on the press, before any release.
    tap->OnPointerDown(0, 0);
    EXPECT_EQ(scene->touches, (std::vector<std::pair<int, int>>{{0x41F50003, 0}}));
    button->SetTouchEnable(false);
    EXPECT_FALSE(tap->IsEnabled());
    button->SetTouchEnable(true);
    EXPECT_TRUE(tap->IsEnabled());

    // The state function reports the show request.
    button->RequestShow(true);
    // RequestShow only files the request; the nodes change in the next Update.
    button->Update(0.0f);
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(2));
    EXPECT_TRUE(shown(3));
    button->RequestShow(false);
    button->Update(0.0f);
    EXPECT_FALSE(shown(1));
    EXPECT_TRUE(shown(2));
    EXPECT_FALSE(shown(3));

    // Material 2 belongs to node 3. The pointer leads into the model's live values, so reading it
    // after each step gives the current alpha.
    float* highlight = zm->m_materialParams[2][pel::CUIShopModel::kBaseAlpha];
    ASSERT_NE(highlight, nullptr);
    for (int frame = 1; frame <= 20; ++frame) {
        // The value climbs by 0.05 a call, so it is 0.5 at frame 10 and 1 at frame 20, while the
        // alpha follows one minus its eased value. The tolerance of 1e-4 allows for the rounding
        // of repeated additions.
        button->UpdateBlink();
        ASSERT_NEAR(button->GetBlinkValue(), std::min(1.0f, 0.05f * frame), 1e-4f) << frame;
        ASSERT_NEAR(*highlight, 1.0f - EaseValue(13, button->GetBlinkValue()), 1e-6f) << frame;
    }
    EXPECT_EQ(button->GetBlinkPhase(), 2);
    // Twenty more calls bring the value back down, ending the cycle at phase 0 with full alpha.
    for (int frame = 1; frame <= 20; ++frame) button->UpdateBlink();
    EXPECT_FLOAT_EQ(button->GetBlinkValue(), 0.0f);
    EXPECT_EQ(button->GetBlinkPhase(), 0);
    EXPECT_FLOAT_EQ(*highlight, 1.0f);
    // Hidden in the tree, the blink stands.
    window->SetVisible(false);
    // Only the new parent was hidden, not the button, so the blink has to look up the tree before
    // it runs.
    button->SetParent(window.get());
    button->UpdateBlink();
    EXPECT_EQ(button->GetBlinkPhase(), 0);
}

TEST_F(ShopObjTest, TheBigPanelHangsShowsItsIconAndFadesItsBackdrop)
{
    const ShopParamRow ore = Row({{ShopParamRow::kGoods, 1}, {ShopParamRow::kGoodsKind, 1},
                                  {ShopParamRow::kGoodsId, kMaterialItem}});
    CRShopSortData entry(&ore);
    SItemBigDesc desc;
    desc.parentNode = model->GetNode(kAttach);
    desc.parent = window.get();
    // With no item set, the panel takes its icon from the shop entry.
    desc.shopEntry = &entry;
    CShopObj_item_big fromEntry(scene.get(), desc);
    pel::CUIShopModel* bm = fromEntry.GetModel();
    ASSERT_NE(bm, nullptr);
    const auto shown = [&](int node) { return pel::IsNodeVisible(bm->GetNode(static_cast<size_t>(node)), false); };
    EXPECT_EQ(bm->GetNode(0)->GetParent(), model->GetNode(kAttach));
    EXPECT_EQ(fromEntry.GetParent(), window.get());
    // The layout placed this node at 1, 2, 3, so a zero here is the work of the panel's
    // constructor.
    EXPECT_TRUE(bm->GetNode(1)->m_translation.isZero());
    // The name is hidden unless showName is set, but its label is created anyway, as the check on
    // node 4 below shows.
    EXPECT_FALSE(shown(4));
    EXPECT_FALSE(shown(7));
    EXPECT_EQ(TextureOf(bm, 3)->m_name, "icon_ore") << "the entry's icon";
    EXPECT_EQ(fromEntry.GetIconNode(), bm->GetNode(3));
    ASSERT_NE(LabelAt(bm, 4), nullptr) << "the name label";

    // The shop entry is still in the description, so this also shows that an item id wins over it.
    // Item 5 has no icon name, which leaves the layout's texture in place.
    desc.item = 5;
    desc.showName = true;
    CShopObj_item_big fromItem(scene.get(), desc);
    EXPECT_TRUE(pel::IsNodeVisible(fromItem.GetModel()->GetNode(4), false));
    EXPECT_TRUE(pel::IsNodeVisible(fromItem.GetModel()->GetNode(7), false));
    EXPECT_EQ(TextureOf(fromItem.GetModel(), 3)->m_name, "tex_start") << "the item's (iconless) icon, not the entry's";
    fromItem.SetIconByItemId(kMaterialItem);
    EXPECT_EQ(TextureOf(fromItem.GetModel(), 3)->m_name, "icon_ore");
    // An absent item is not the same as one without an icon: it puts the "tofu" texture on the
    // node.
    fromItem.SetMainItemIcon(std::nullopt);
    EXPECT_EQ(TextureOf(fromItem.GetModel(), 3)->m_name, "tofu");
    // The first texture registered is "tex_start", so the pointer comparison checks for that very
    // object.
    fromItem.SetIconTexture(textures.front());
    EXPECT_EQ(TextureOf(fromItem.GetModel(), 3), textures.front());

    // The two clips are the halves of the 40-frame animation, named as PlayAppear and PlayLeave
    // look them up.
    const pel::UIClipDef clips[] = {{"Appear_item_big", 0.0f, 20.0f, 0, 0, nullptr},
                                    {"Leave_item_big", 20.0f, 40.0f, 0, 0, nullptr}};
    bm->SetClipTable(clips, 2);
    fromEntry.PlayAppear();
    ASSERT_NE(bm->FindClip("Appear_item_big"), nullptr);
    EXPECT_EQ(bm->FindClip("Appear_item_big")->running, 1);
    EXPECT_FALSE(fromEntry.IsAppearDone());
    // At a sixtieth of a second per update, the 20-frame clip ends on the 20th. The backdrop must
    // stay below 0.6 until then, so a fade that arrives early fails too.
    for (int update = 1; update <= 20; ++update) {
        bm->UpdateAnim(1.0f / 60.0f);
        if (update < 20) {
            ASSERT_LT(bm->m_backdropColour.a, 0.6f) << update;
        }
    }
    EXPECT_FLOAT_EQ(bm->m_backdropColour.a, 0.6f) << "on the 20th update";
    EXPECT_TRUE(fromEntry.IsAppearDone());

    fromEntry.PlayLeave();
    EXPECT_FALSE(fromEntry.IsLeaveDone());
    // Forty updates are twice the length of the leave clip, so the fade is certain to have ended
    // by then.
    for (int update = 0; update < 40; ++update) bm->UpdateAnim(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(bm->m_backdropColour.a, 0.0f);
    EXPECT_TRUE(fromEntry.IsLeaveDone());
    fromEntry.PlayAppear();
    // Stopping in the same frame as the start must still end the clip, with no update in between.
    fromEntry.StopAppear();
    EXPECT_EQ(bm->FindClip("Appear_item_big")->running, 0);

    // The state function and its cleared work area.
    static int s_calls = 0;
    // A non-zero word is left in the work area so that the check after SetStateFn can see it being
    // cleared.
    fromEntry.GetStateWork()[5] = 9;
    // The lambda can count without a capture because s_calls is static.
    fromEntry.SetStateFn([](CShopObj_item_big&, float) { ++s_calls; });
    EXPECT_EQ(fromEntry.GetStateWork()[5], 0);
    fromEntry.Update(0.0f);
    EXPECT_EQ(s_calls, 1);
    // With no state function set, Update must skip the call, so the count stays at 1.
    fromEntry.SetStateFn(nullptr);
    fromEntry.Update(0.0f);
    EXPECT_EQ(s_calls, 1);
}

} // namespace scenetest::shopobj
