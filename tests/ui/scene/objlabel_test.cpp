/*
 * Tests how a UI object creates text labels on the nodes of a layout and then changes texts,
 * colours, alpha, icons, mesh boxes and a scroll bar through it. The fixture builds a small
 * layout, a message archive, item and tool tables and named textures, then loads the layout into a
 * scene and gives the model to an object. Tests create labels through that object and read the
 * results back from the label, the model's label slots, the materials and the captured log. Shared
 * tables and the log capture are process-wide, so the fixture installs them before each test and
 * removes them after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "message/msgbuilder.h"
#include "render/draw2d/drawfixture.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/itemtable.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "sys/base/log.h"
#include "ui/cruisortbase.h"
#include "ui/cuiscrollbar.h"
#include "ui/cuishopmodel.h"
#include "scenefixture.h"

namespace scenetest {
namespace {

// The capture is a plain function with no context argument, so its lines collect in a global.
// SetUp empties it, and tests that count lines clear it again just before the calls they watch.
std::vector<std::string> g_labelLog;
void LabelCapture(const char*, const char* text) { g_labelLog.push_back(text); }

// Used both for the archive's file name and for the store's language. The two must agree, or the
// store would look for a file that was not written.
constexpr int kUs = 1;

// Node indices of the label layout (all nodes at the top, so handles are
// indices).
enum LabelNode : int {
    kFbText = 0,     // "pos_txt_FB_title"
    kFbArea = 1,     // its text area: the colour node at step 0
    kNameText = 4,   // "pos_txt_name"
    kNameColour = 5, // colour node at step 0
    kNameBg = 7,     // "obj_txt_bg_name": i + 3
    kPlainFb = 8,    // "sub_FB_plain", not a "pos_txt" node
    kPlainColour = 9,
    kLastText = 10, // the last "pos_txt" node
    kIcon = 11,     // a textured mesh
    kBox = 12,      // a mesh box 1 x 2
    kNodeCount = 13,
};

// Builds the nodes in the order the enum counts them, so a node added in the middle shifts every
// index after it. The first text node has a spacer at 0 + 3, hence no background, while the name
// node has a background mesh at 4 + 3. That gives the tests both ways of drawing a label.
pel::uilayout::Layout LabelLayout()
{
    using pel::uilayout::Parameter;
    pel::uilayout::Layout l;
    // Gives the node a unit box mesh and, where passed, named material parameters. The spacers
    // skip this helper, so they stay without a mesh.
    const auto mesh = [&](const std::string& name, std::vector<Parameter> p = {}) {
        l.AddMesh(l.AddNode(name), {0, 0, 0}, {1, 1, 0}, std::move(p));
    };
    mesh("pos_txt_FB_title");
    mesh("txt_area_title", {{"BaseColor", {0.2f, 0.4f, 0.6f, 0.5f}}, {"AddColor", {0.1f, 0.2f, 0.3f, 0.0f}}});
    l.AddNode("spacer_a");
    l.AddNode("spacer_b");
    mesh("pos_txt_name");
    mesh("name_colour", {{"BaseColor", {0.5f, 0.25f, 0.75f, 1.0f}}, {"AddColor", {0.4f, 0.4f, 0.4f, 0.0f}}});
    l.AddNode("spacer_c");
    mesh("obj_txt_bg_name");
    mesh("sub_FB_plain");
    mesh("plain_colour", {{"AddColor", {0.7f, 0.1f, 0.1f, 0.0f}}});
    mesh("pos_txt_last");
    // The one mesh here that names a texture, so its material has a binding that the icon tests
    // can replace.
    l.AddMesh(l.AddNode("icon"), {0, 0, 0}, {1, 1, 0}, {}, "tex_start");
    l.AddMesh(l.AddNode("box"), {0, 0, 0}, {1, 2, 0});
    return l;
}

// A label layout, a scroll list layout, the message store with group 28
// and item and tool rows of the rule layer, read through the live view.
class LabelObjTest : public SceneTest {
protected:
    // The order matters: archives and tables must be in place before the model and its labels ask
    // for them. A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs,
    // so it has to cope with members that were not set yet.
    void SetUp() override
    {
        SceneTest::SetUp();
        g_labelLog.clear();
        previousCapture = pel::log::SetCapture(&LabelCapture);

        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData("labels.zem", 0, LabelLayout().Build()));
        content_test::WriteBytes(dir / "loose" / "labels.arc", b.Build());
        labelArc = std::make_unique<pel::CArc>(pel::GetResourcePath("labels.arc", false));
        ASSERT_TRUE(labelArc->IsLoaded());
        pel::CArcMng::GetInstance()->AddArc(labelArc.get());

        std::vector<uint8_t> lzs;
        // A message id is the group times 1000000 plus the index in this list: 28000001 is "- -
        // -", 28000002 is "Turnip" and 28000004 is "Hello". Reordering the strings changes what
        // the tests expect.
        ASSERT_TRUE(pel::tools::BuildMessageArchive(
            {{28, pel::tools::BuildGroupFile({u"", u"- - -", u"Turnip", u"A round root.", u"Hello"})}}, lzs));
        content_test::WriteBytes(dir / "loose" / CMessage::ArchiveName(kUs), lzs);
        store = std::make_unique<CMessage>();
        store->SetLanguage(kUs);
        // The store becomes ready through the archive manager's updates, so the loop has to pump
        // them itself. The ten second limit turns a load that never finishes into a failed
        // assertion instead of a hang.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!store->IsReady() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(store->IsReady());

        // This is the sole row, so it is item 0. Its name and description ids point at the strings
        // of group 28 above.
        FARMMAIN::ItemRow turnip;
        turnip.nameId = 28000002;
        turnip.descriptionId = 28000003;
        turnip.iconName = "icon_turnip";
        items = std::make_unique<FARMMAIN::ItemTable>(std::vector<FARMMAIN::ItemRow>{turnip});
        FARMMAIN::ItemTable::Use(items.get());
        // Eight rows, of which row 2 has an icon. The tool icon test later puts tool 2 in the
        // rucksack to reach it.
        std::vector<FARMMAIN::ToolRow> toolRows(8);
        toolRows[2].iconName = "icon_sickle_2";
        tools = std::make_unique<FARMMAIN::ToolTable>(std::move(toolRows));
        FARMMAIN::ToolTable::Use(tools.get());
        SetGameStateView(&view);
        data.player.rucksack = FARMMAIN::Rucksack{};
        data.farm.house.toolBox = FARMMAIN::ToolBox{};
        game.emplace(&data);

        const std::vector<uint8_t> white(4, 255);
        // Tests refer to these by position: 0 tex_start, 1 tex_b, 2 tofu, 3 icon_turnip, 4
        // icon_sickle_2, 5 barnpet_animal_15. They are registered before the model is loaded,
        // because its icon mesh names tex_start.
        for (const char* name : {"tex_start", "tex_b", "tofu", "icon_turnip", "icon_sickle_2", "barnpet_animal_15"}) {
            textures.push_back(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name));
            pel::RegisterTextureName(textures.back(), name);
        }

        scene = std::make_unique<TestScene>();
        obj = std::make_shared<CountingObj>(scene.get());
        model = scene->LoadObjModel({"labels.zem"}, 0, obj.get());
        ASSERT_NE(model, nullptr);
        obj->SetModel(model);
        scene->AddObject(obj);
    }
    // Takes things down roughly in reverse: the scene and the object go first, while the tables,
    // the store and the archive they may use still exist. The table and view pointers are then
    // cleared, because they refer to fixture members and would dangle once the fixture is gone.
    void TearDown() override
    {
        scene.reset();
        obj.reset();
        game.reset();
        SetGameStateView(nullptr);
        FARMMAIN::ToolTable::Use(nullptr);
        FARMMAIN::ItemTable::Use(nullptr);
        store.reset();
        // The manager holds a raw pointer to the archive, so it must let go of it before the
        // archive is deleted. The check covers a SetUp that failed before creating it.
        if (labelArc) pel::CArcMng::GetInstance()->RemoveArc(labelArc.get());
        labelArc.reset();
        pel::log::SetCapture(previousCapture);
        SceneTest::TearDown();
    }

    // Message 28000001 is the default, so a label made without another id shows "- - -".
    SLabelDesc Desc(int32_t textNode, int32_t messageId = 28000001) const
    {
        SLabelDesc d;
        d.model = model;
        d.textNodeIndex = textNode;
        d.messageId = messageId;
        return d;
    }
    pel::CBone* Node(int index) const { return model->GetNode(static_cast<size_t>(index)); }
    pel::CMaterial* MaterialOf(int index) const { return Node(index)->m_meshes.front()->m_material; }
    // Finds where the model draws a label. Null means that the label exists but has no mesh to be
    // drawn in.
    const pel::CUIShopModel::LabelSlot* SlotOf(const CAdvUILabel* label) const
    {
        for (const auto& slot : model->m_labelSlots) {
            if (slot.label == label) return &slot;
        }
        return nullptr;
    }
    // Update clears this flag and a change sets it again. Tests therefore call Update, act, and
    // read the flag to learn whether the call reached the label.
    static bool Dirty(const pel::CUILabel* label) { return (label->m_labelFlags & pel::CUILabel::kLabelDirty) != 0; }
    static const float* Param(const pel::CMaterial* material, std::string_view name)
    {
        return pel::FindNamedParameter(material, name, -1);
    }

    pel::log::Capture previousCapture = nullptr;
    std::unique_ptr<pel::CArc> labelArc;
    std::unique_ptr<CMessage> store;
    std::unique_ptr<FARMMAIN::ItemTable> items;
    std::unique_ptr<FARMMAIN::ToolTable> tools;
    FARMMAIN::FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    std::optional<FARMMAIN::ScopedLiveGame> game;
    // Raw pointers in registration order; the tests compare bound textures with them by index.
    std::vector<pel::CTexture*> textures;
    std::unique_ptr<TestScene> scene;
    std::shared_ptr<CountingObj> obj;
    pel::CUIShopModel* model = nullptr;
};

TEST_F(LabelObjTest, ALabelSitsOnItsTextNodeAndReplacesItsColourNode)
{
    // Hidden first, so that finding it visible later proves that creating the label showed it.
    pel::SetNodeVisible(Node(kNameBg), false);
    SLabelDesc d = Desc(kNameText);
    d.align = 2;
    d.clip = 1;
    CAdvUILabel* label = obj->CreateLabel(d);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->m_anchorNode, Node(kNameText));
    EXPECT_EQ(label->m_model, model);
    // The low four bits of the label flags hold the alignment, here the 2 set in the description.
    EXPECT_EQ(label->m_labelFlags & 0x0F, 2);
    EXPECT_TRUE(label->IsClipEnabled());
    EXPECT_EQ(label->m_text, u"- - -");
    EXPECT_EQ(obj->GetLabels(), std::vector<CAdvUILabel*>{label});
    // Registered with the scene, drawn only by the model.
    EXPECT_EQ(scene->GetUIManager().FindControl(Node(kNameText)), label);
    // With the visible bit off, the manager does not draw the label a second time beside the
    // model.
    EXPECT_EQ(label->m_flags & pel::CUIControl::kVisible, 0);

    // The text node's background at i + 3 carries the label, drawn with
    // the text over it; the colour node's colour is the label's.
    const auto* slot = SlotOf(label);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->mesh, Node(kNameBg)->m_meshes.front());
    EXPECT_EQ(slot->drawMeshToo, 1);
    EXPECT_TRUE(pel::IsNodeVisible(Node(kNameBg), false));
    // These are the BaseColor values of node 5, the colour node beside text node 4.
    EXPECT_FLOAT_EQ(label->m_colour[0], 0.5f);
    EXPECT_FLOAT_EQ(label->m_colour[1], 0.25f);
    EXPECT_FLOAT_EQ(label->m_colour[2], 0.75f);
    EXPECT_FLOAT_EQ(label->m_colour[3], 1.0f);
    EXPECT_FLOAT_EQ(obj->GetLabelModelColor(0).g, 0.25f);
    // Not outlined: the colour node keeps its tint.
    EXPECT_FLOAT_EQ(Param(MaterialOf(kNameColour), "AddColor")[0], 0.4f);

    // Without a background the text replaces the colour node's mesh.
    SLabelDesc plain = Desc(kFbText);
    CAdvUILabel* title = obj->CreateLabel(plain);
    ASSERT_NE(title, nullptr);
    const auto* titleSlot = SlotOf(title);
    ASSERT_NE(titleSlot, nullptr);
    EXPECT_EQ(titleSlot->mesh, Node(kFbArea)->m_meshes.front());
    EXPECT_EQ(titleSlot->drawMeshToo, 0);
    EXPECT_FLOAT_EQ(title->m_colour[3], 1.0f) << "the base colour's alpha is not the label's";
    EXPECT_EQ(label->m_labelFlags & 0x0F, 2);
}

TEST_F(LabelObjTest, TheModelDrawsTheBackgroundWithTheTextAndNotTheReplacedMesh)
{
    pel::SetNodeVisible(Node(kNameBg), false);
    const auto draws = [&] {
        const size_t before = DrawCount();
        model->Draw(*ctx, camera);
        return DrawCount() - before;
    };
    // Counted with the background hidden. The first label then adds two draws, the background and
    // its text. The second adds its text but takes away the mesh of the text area, a net change of
    // 0.
    const size_t bare = draws();
    ASSERT_NE(obj->CreateLabel(Desc(kNameText)), nullptr);
    // Each label's text is one draw of its own.
    EXPECT_EQ(draws(), bare + 2) << "the background shows under the text";
    ASSERT_NE(obj->CreateLabel(Desc(kFbText)), nullptr);
    EXPECT_EQ(draws(), bare + 2) << "the text area's mesh gives way to the text";
}

TEST_F(LabelObjTest, AnFbTextNodeTakesItsAreaTintAsOutlineAndClearsIt)
{
    const pel::CMaterial* area = MaterialOf(kFbArea);
    ASSERT_EQ(model->m_textAreaColours.count(area), 1u) << "the model keeps the text area's tint";
    CAdvUILabel* label = obj->CreateLabel(Desc(kFbText));
    ASSERT_NE(label, nullptr);
    // The outline now carries the tint. Left in the material as well, it would still be added to
    // that mesh's colour, so the three channels go to 0 while the model's kept copy stays at 0.1,
    // 0.2, 0.3.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Param(area, "AddColor")[c], 0.0f);
    EXPECT_FLOAT_EQ(model->m_textAreaColours.at(area).g, 0.2f);

    // A colour node the model kept nothing for gets its tint kept first.
    const pel::CMaterial* plain = MaterialOf(kPlainColour);
    EXPECT_EQ(model->m_textAreaColours.count(plain), 0u);
    ASSERT_NE(obj->CreateLabel(Desc(kPlainFb)), nullptr);
    ASSERT_EQ(model->m_textAreaColours.count(plain), 1u);
    EXPECT_FLOAT_EQ(model->m_textAreaColours.at(plain).r, 0.7f);
    EXPECT_FLOAT_EQ(model->m_textAreaColours.at(plain).a, 1.0f);
    EXPECT_EQ(Param(plain, "AddColor")[0], 0.0f);
}

TEST_F(LabelObjTest, NodesOutsideTheModelMakeNoLabelOrNoColourNode)
{
    // 13 is the first index past the last node, 99 is far past it and -1 is below the range.
    for (int32_t index : {static_cast<int32_t>(kNodeCount), 99, -1}) {
        g_labelLog.clear();
        EXPECT_EQ(obj->CreateLabel(Desc(index)), nullptr) << index;
        EXPECT_TRUE(g_labelLog.empty()) << "a node the layout lacks leaves the label out quietly: " << index;
    }
    // A step that puts both companions past the model.
    SLabelDesc far = Desc(kNameText);
    // From node 4, a step of 40 moves both companions well beyond the 13 nodes. The label is still
    // created on its text node, but it has no slot and keeps a white colour.
    far.nodeStep = 40;
    CAdvUILabel* label = obj->CreateLabel(far);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(SlotOf(label), nullptr) << "nothing to draw it in";
    EXPECT_FLOAT_EQ(label->m_colour[0], 1.0f);
    // Node 10 + 3 is 13, one past the end, so its background lookup has to stop there.
    CAdvUILabel* last = obj->CreateLabel(Desc(kLastText));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(obj->GetLabels().size(), 2u);

    // No scene, no model: no label either.
    CountingObj sceneless;
    g_labelLog.clear();
    EXPECT_EQ(sceneless.CreateLabel(Desc(kNameText)), nullptr);
    SLabelDesc modelless = Desc(kNameText);
    modelless.model = nullptr;
    EXPECT_EQ(obj->CreateLabel(modelless), nullptr);
    EXPECT_TRUE(g_labelLog.empty()) << "the missing layout was said when it was loaded";
}

TEST_F(LabelObjTest, TheLabelFollowsTheObjectOrTheGivenQueries)
{
    CountingObj parent(scene.get());
    parent.SetModel(scene->LoadModel("win_a.zem", 0));
    obj->SetParent(&parent);
    CAdvUILabel* own = obj->CreateLabel(Desc(kNameText));
    // Captured by reference, so changing it after the label was created changes what the query
    // answers.
    bool shown = false;
    CAdvUILabel* given = obj->CreateLabel(Desc(kFbText), [&] { return shown; }, [] { return true; });
    ASSERT_TRUE(own && given);
    EXPECT_TRUE(own->m_visibleQuery());
    EXPECT_FALSE(own->m_overlayQuery());
    // Hiding and disabling the parent, not the object itself, shows that the default queries look
    // up the tree.
    parent.SetVisible(false);
    parent.SetDisabled(true);
    EXPECT_FALSE(own->m_visibleQuery());
    EXPECT_TRUE(own->IsOverlay());
    EXPECT_FALSE(given->m_visibleQuery());
    // The parent is still hidden here, so a visible answer means that the given query replaced the
    // default one instead of being combined with it.
    shown = true;
    EXPECT_TRUE(given->m_visibleQuery());
    EXPECT_TRUE(given->IsOverlay());
    // The parent is local to this test while the object lives on in the fixture, so the link must
    // be cut before the parent goes out of scope.
    obj->SetParent(nullptr);
}

TEST_F(LabelObjTest, TreeAlphaReachesTheLabelsOnlyWhenItChanged)
{
    CountingObj parent(scene.get());
    obj->SetParent(&parent);
    CAdvUILabel* label = obj->CreateLabel(Desc(kNameText));
    ASSERT_NE(label, nullptr);
    // Alphas multiply along the tree: 0.5 * 0.5 gives the 0.25 expected in the font. Raising the
    // parent to 1 later makes it 0.5, a new value, so the label becomes dirty again.
    parent.SetAlpha(0.5f);
    obj->SetAlpha(0.5f);
    // Clears the flag left from creation; otherwise the check after ApplyAlphaToLabels would pass
    // without the alpha arriving.
    label->Update();
    ASSERT_FALSE(Dirty(label));
    obj->ApplyAlphaToLabels();
    EXPECT_TRUE(Dirty(label)) << "the alpha reached the label";
    if (label->GetFont() != nullptr) {
        EXPECT_FLOAT_EQ(label->GetFont()->m_globalAlpha, 0.25f);
    }
    label->Update();
    obj->ApplyAlphaToLabels();
    EXPECT_FALSE(Dirty(label)) << "an unchanged alpha sets nothing";
    parent.SetAlpha(1.0f);
    obj->ApplyAlphaToLabels();
    EXPECT_TRUE(Dirty(label));
    obj->SetParent(nullptr);

    // An object without labels has nothing to give.
    CountingObj bare(scene.get());
    bare.ApplyAlphaToLabels();
}

TEST_F(LabelObjTest, TheControlTextFamilyWritesTheLabelAtTheNode)
{
    CAdvUILabel* label = obj->CreateLabel(Desc(kNameText));
    ASSERT_NE(label, nullptr);
    const pel::geom::Transform* node = Node(kNameText);

    struct Case {
        int32_t value;
        const char16_t* text;
    };
    // INT32_MIN has no positive counterpart in 32 bits, so a conversion that negates the value
    // first would overflow on it.
    for (const Case& c : {Case{-305, u"-305"}, Case{0, u"0"}, Case{INT32_MIN, u"-2147483648"}, Case{42, u"42"}}) {
        obj->SetControlNumber(c.value, node);
        EXPECT_EQ(label->m_text, c.text) << c.value;
    }

    obj->SetItemTextById(28000004, kNameText);
    EXPECT_EQ(label->m_text, u"Hello");
    obj->SetControlText(u"wide", node);
    EXPECT_EQ(label->m_text, u"wide");
    obj->SetItemText(u"by index", kNameText);
    EXPECT_EQ(label->m_text, u"by index");
    // The two bytes C3 A9 are UTF-8 for one character, U+00E9, so the narrow variants have to
    // decode and not widen byte by byte.
    obj->SetControlTextNarrow("Caf\xC3\xA9", node);
    EXPECT_EQ(label->m_text, u"Caf\u00E9");
    obj->SetItemTextNarrow("narrow", kNameText);
    EXPECT_EQ(label->m_text, u"narrow");

    // The item rows through the live view; no item is the empty message.
    obj->SetControlItemName(0, node);
    EXPECT_EQ(label->m_text, u"Turnip");
    obj->SetControlItemDesc(0, node);
    EXPECT_EQ(label->m_text, u"A round root.");
    obj->SetControlItemName(std::nullopt, node);
    EXPECT_EQ(label->m_text, u"");
    obj->SetControlItemDesc(std::nullopt, node);
    EXPECT_EQ(label->m_text, u"");

    // A colour when given; a refresh lays the text out at once.
    label->Update();
    const pel::UIColor red{1.0f, 0.0f, 0.0f, 0.5f};
    obj->SetControlTextById(28000002, node, &red, false);
    EXPECT_TRUE(Dirty(label));
    EXPECT_FLOAT_EQ(label->m_colour[1], 0.0f);
    EXPECT_FLOAT_EQ(label->m_colour[3], 0.5f);
    // The last argument asks for a refresh, which leaves the label clean on return, unlike the
    // call above that passed false. The null colour leaves the red from before in place.
    obj->SetControlText(u"now", node, nullptr, true);
    EXPECT_FALSE(Dirty(label));
    EXPECT_FLOAT_EQ(label->m_colour[0], 1.0f) << "no colour given keeps it";
    obj->SetControlColorAt(node, pel::UIColor{0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_FLOAT_EQ(label->m_colour[2], 1.0f);
    EXPECT_FLOAT_EQ(label->m_colour[0], 0.0f);

    EXPECT_FALSE(label->m_markupEnabled);
    obj->SetControlMarkupEnabled(kNameText, true);
    EXPECT_TRUE(label->m_markupEnabled);
    obj->SetControlMarkupEnabledAt(node, false);
    EXPECT_FALSE(label->m_markupEnabled);

    // A node without a label does nothing; a missing node writes the
    // control line once.
    g_labelLog.clear();
    // The box node exists but has no label, so this call logs nothing. The null node and index 99
    // log one entry each, which makes the two expected below. One entry holds both lines of text,
    // as the check on its ending shows.
    obj->SetControlText(u"lost", Node(kBox));
    obj->SetControlNumber(7, nullptr);
    obj->SetItemTextById(28000004, 99);
    EXPECT_EQ(label->m_text, u"now");
    ASSERT_EQ(g_labelLog.size(), 2u);
    for (const std::string& text : g_labelLog) {
        EXPECT_TRUE(text.ends_with("lacks a node asked for: its texts and controls are not shown\n"
                                   "CRUIBaseObj::GetControl nullptr"))
            << text;
    }
}

TEST_F(LabelObjTest, TheLayoutBindsLabelsThroughTheObject)
{
    model->BindPosTxtLabels(obj->LabelMaker(), 1);
    // A reference to the object's own list, so it grows as more labels are bound: 3 from the
    // "pos_txt" nodes, then 5.
    const std::vector<CAdvUILabel*>& labels = obj->GetLabels();
    ASSERT_EQ(labels.size(), 3u);
    const int expected[] = {kFbText, kNameText, kLastText};
    for (size_t k = 0; k < labels.size(); ++k) {
        EXPECT_EQ(labels[k]->m_anchorNode, Node(expected[k])) << k;
        EXPECT_EQ(labels[k]->m_text, u"- - -") << k;
        EXPECT_EQ(labels[k]->m_labelFlags & 0x0F, 1) << k;
    }
    EXPECT_EQ(SlotOf(labels[1])->mesh, Node(kNameBg)->m_meshes.front()) << "node step 0";

    // The third binding names node 13 + 5 = 18, which does not exist, so three bindings add two
    // labels.
    const pel::UITextLabelBinding bindings[] = {{kBox, 2, 28000004}, {kPlainFb, -1, 28000002}, {kNodeCount + 5, 2, 0}};
    g_labelLog.clear();
    model->BindTextLabels(obj->LabelMaker(), bindings, 3);
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[3]->m_anchorNode, Node(kBox));
    EXPECT_EQ(labels[3]->m_text, u"Hello");
    EXPECT_EQ(labels[3]->m_labelFlags & 0x0F, 2);
    EXPECT_EQ(labels[4]->m_text, u"Turnip");
    EXPECT_TRUE(g_labelLog.empty()) << "a binding past the layout leaves its label out quietly";

    // A model that is no window model makes no label.
    pel::CUIModel& plain = Load(OneMeshLayout("pos_txt_x"));
    // This model does have a "pos_txt" node, so the unchanged count comes from the kind of model
    // and not from a missing name.
    plain.BindPosTxtLabels(obj->LabelMaker(), 0);
    EXPECT_EQ(labels.size(), 5u);
}

// What the label does with the calls once it has its font.
TEST_F(LabelObjTest, OutlinesSizeAndAlphaReachTheLabelsFont)
{
    CAdvUILabel* fb = obj->CreateLabel(Desc(kFbText));
    CAdvUILabel* name = obj->CreateLabel(Desc(kNameText));
    ASSERT_TRUE(fb && name);
    if (fb->GetFont() == nullptr) GTEST_SKIP() << "the label builds no font yet";
    // Both labels use the same size option of 256. The outlined one gets 4 * 256 = 1024, the other
    // stays at 256.
    EXPECT_EQ(fb->GetFont()->Capacity(), 1024) << "four times the size option";
    EXPECT_EQ(name->GetFont()->Capacity(), 256);
    EXPECT_TRUE(fb->GetEdgeEnable());
    EXPECT_FALSE(name->GetEdgeEnable());
    const OutlineLayer& inner = fb->GetFont()->m_outlines[0];
    const OutlineLayer& outer = fb->GetFont()->m_outlines[1];
    // The inner layer is white with no radius; the outer one takes the text area's former tint and
    // a radius of 0.05.
    EXPECT_FLOAT_EQ(inner.corners[0].g, 1.0f);
    EXPECT_FLOAT_EQ(inner.radius, 0.0f);
    EXPECT_FLOAT_EQ(inner.angleStep, 30.0f);
    EXPECT_FLOAT_EQ(outer.corners[0].r, 0.1f);
    EXPECT_FLOAT_EQ(outer.corners[0].g, 0.2f);
    EXPECT_FLOAT_EQ(outer.radius, 0.05f);
    EXPECT_FLOAT_EQ(outer.angleStep, 30.0f);

    // The outline colour changes only where the outline passes are on.
    const OutlineLayer before = name->GetFont()->m_outlines[1];
    CRUIBaseObj::SetOutlineColor(name, pel::UIColor{0.9f, 0.8f, 0.7f, 1.0f});
    EXPECT_FLOAT_EQ(name->GetFont()->m_outlines[1].corners[0].r, before.corners[0].r);
    EXPECT_FLOAT_EQ(name->GetFont()->m_outlines[1].radius, before.radius);
    CRUIBaseObj::SetOutlineColor(fb, pel::UIColor{0.9f, 0.8f, 0.7f, 1.0f});
    EXPECT_FLOAT_EQ(fb->GetFont()->m_outlines[1].corners[0].r, 0.9f);
    EXPECT_FLOAT_EQ(fb->GetFont()->m_outlines[1].radius, 0.05f);

    // Message texts start with no markup runs of the one before.
    obj->SetControlMarkupEnabled(kNameText, true);
    // Set twice with markup on, so runs left over from the first text would show as a second list.
    obj->SetItemTextById(28000004, kNameText);
    obj->SetItemTextById(28000004, kNameText);
    EXPECT_LE(name->GetFont()->m_colourRunLists.size(), 1u);
}

TEST_F(LabelObjTest, WithoutOutlinePassesTheOutlineColourChangesNothing)
{
    CAdvUILabel* name = obj->CreateLabel(Desc(kNameText));
    ASSERT_NE(name, nullptr);
    ASSERT_FALSE(name->GetEdgeEnable());
    // Creation left the label dirty, so it is cleaned first. It stays clean because
    // SetOutlineColor leaves a label without outline passes untouched. The null label below is
    // accepted as well.
    name->Update();
    CRUIBaseObj::SetOutlineColor(name, pel::UIColor{0.9f, 0.8f, 0.7f, 1.0f});
    EXPECT_FALSE(Dirty(name)) << "no outline call reached the label";
    CRUIBaseObj::SetOutlineColor(nullptr, pel::UIColor{});
}

TEST_F(LabelObjTest, TexturesIconsAndBoxesOfNodes)
{
    // Looks the binding up afresh on every call, so each check sees the texture bound at that
    // moment.
    const auto bound = [&] { return Node(kIcon)->m_meshes.front()->m_material->m_textures.front().texture; };
    ASSERT_EQ(bound(), textures[0]);
    pel::MaterialSampler* binding = obj->SetItemTexture("tex_b", kIcon);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(bound(), textures[1]);
    // The binding is returned even though the name is unknown, so a non-null result does not mean
    // that the texture changed.
    EXPECT_EQ(obj->SetItemTexture("no_such_texture", kIcon), binding);
    EXPECT_EQ(bound(), textures[1]) << "a name the cache lacks changes nothing";
    // With a fallback set, a plain lookup could hand back a substitute texture; the node must keep
    // the one it had.
    pel::SetTextureFallback(textures[2]);
    obj->SetItemTexture("no_such_texture", kIcon);
    EXPECT_EQ(bound(), textures[1]) << "nor does the cache's fallback";
    pel::SetTextureFallback(nullptr);
    EXPECT_EQ(obj->SetItemTexture("tex_b", kBox), nullptr) << "a material without textures";
    EXPECT_EQ(obj->SetItemTexture("tex_b", 99), nullptr);

    // Without an item the icon becomes "tofu", while item 0 leads through its row to
    // "icon_turnip".
    obj->SetItemIconByName(std::nullopt, kIcon);
    EXPECT_EQ(bound(), textures[2]) << "tofu";
    obj->SetItemIconByName(0, kIcon);
    EXPECT_EQ(bound(), textures[3]);
    obj->SetNodeTextureName(textures[1], kIcon);
    EXPECT_EQ(bound(), textures[1]);
    obj->SetNodeTextureName(nullptr, kIcon);
    EXPECT_EQ(bound(), textures[1]);

    EXPECT_TRUE(obj->SetAnimalIcon(72, 25, kIcon));
    EXPECT_EQ(bound(), textures[5]);
    EXPECT_FALSE(obj->SetAnimalIcon(83, 0, kIcon));
    EXPECT_EQ(bound(), textures[5]);

    // The icon of the owned sickle; none owned changes nothing.
    obj->SetToolIcon(1, kIcon, 0);
    EXPECT_EQ(bound(), textures[5]);
    // Before this call the rucksack and tool box are at their defaults and the icon stays as it
    // was. Owning tool 2 selects row 2, whose icon is "icon_sickle_2".
    data.player.rucksack.AddTool(2, 1);
    obj->SetToolIcon(1, kIcon, 0);
    EXPECT_EQ(bound(), textures[4]);

    // Box scales start from the mesh's own box every time.
    pel::CMeshDraw* box = Node(kBox)->m_meshes.front();
    obj->SetNodeBoxScale(kBox, 2.0f);
    EXPECT_FLOAT_EQ(box->max.x(), 2.0f);
    EXPECT_FLOAT_EQ(box->max.y(), 4.0f);
    // The mesh's own box is 1 x 2. Scaling by 2 gives 2 x 4, and 0.5 then gives 0.5 x 1. Working
    // from the already scaled box would give 1 x 2 instead, which is why the model keeps the first
    // box in m_meshBoxes.
    obj->SetNodeBoxScale(kBox, 0.5f);
    EXPECT_FLOAT_EQ(box->max.x(), 0.5f);
    EXPECT_FLOAT_EQ(box->max.y(), 1.0f);
    EXPECT_FLOAT_EQ(box->min.x(), 0.0f);
    EXPECT_FLOAT_EQ(model->m_meshBoxes.at(box).max.y(), 2.0f);
    // Node 6 is a spacer without a mesh and node 99 does not exist; both calls have to return
    // without touching a box.
    obj->SetNodeBoxScale(kNameBg - 1, 3.0f);
    obj->SetNodeBoxScale(99, 3.0f);

    // A model-less object does nothing of it.
    CountingObj bare(scene.get());
    EXPECT_EQ(bare.SetItemTexture("tex_b", 0), nullptr);
    bare.SetItemIconByName(0, 0);
    bare.SetNodeBoxScale(0, 2.0f);
    bare.SetToolIcon(1, 0, 0);
}

TEST_F(LabelObjTest, AScrollBarFollowsTheObjectAndGoesWithTheScene)
{
    CRUISortBase rows(1, 1, 3);
    pel::CUIScrollBar* first = obj->SetScrollBar(kBox, &rows);
    ASSERT_NE(first, nullptr);
    // The second call replaces the first bar, so `first` is not used from here on. The manager
    // must hold one bar, the new one.
    pel::CUIScrollBar* bar = obj->SetScrollBar(kBox, &rows);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(obj->GetScrollBar(), bar);
    const std::vector<pel::CUIControl*>& controls = scene->GetUIManager().m_controls;
    EXPECT_EQ(std::count(controls.begin(), controls.end(), bar), 1);
    EXPECT_EQ(std::count_if(controls.begin(), controls.end(),
                            [](pel::CUIControl* c) { return dynamic_cast<pel::CUIScrollBar*>(c) != nullptr; }),
              1) << "the old bar left the manager";
    EXPECT_EQ(model->m_scrollBar, bar);
    // The bar does not draw itself; the model has a pointer to it, much as it has slots for the
    // labels.
    EXPECT_EQ(bar->m_drawSelf, 0);
    EXPECT_EQ(bar->m_list, &rows);
    EXPECT_TRUE(bar->IsVisible());
    // Visibility, overlay state and alpha are asked of the object at the time of the call, so
    // changes made after the bar was created still show.
    obj->SetVisible(false);
    EXPECT_FALSE(bar->IsVisible());
    obj->SetVisible(true);
    obj->SetDisabled(true);
    EXPECT_TRUE(bar->IsOverlay());
    obj->SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(bar->m_alphaQuery(), 0.25f);

    CountingObj bare(scene.get());
    EXPECT_EQ(bare.SetScrollBar(kBox, &rows), nullptr);
    CountingObj sceneless;
    sceneless.SetModel(model);
    EXPECT_EQ(sceneless.SetScrollBar(kBox, &rows), nullptr);

    // The scene deletes the bar with its controls, which unbinds the list.
    ASSERT_TRUE(rows.onRebuild);
    scene.reset();
    EXPECT_FALSE(rows.onRebuild);
}

TEST_F(LabelObjTest, AnObjectWhoseModelIsMissingRunsWithoutOne)
{
    auto lost = std::make_shared<CountingObj>(scene.get());
    // Loading returns null for a window that is not there, and the object takes that null as its
    // model. It must still be updated once per scene update and count as visible.
    lost->SetModel(scene->LoadObjModel({"no_such_window.zem"}, 0, lost.get()));
    EXPECT_EQ(lost->GetModel(), nullptr);
    scene->AddObject(lost);
    scene->Update(1.0f / 60.0f);
    EXPECT_EQ(lost->updates, 1);
    EXPECT_TRUE(lost->IsVisibleInTree());
    lost->SetItemTextById(28000004, 0);
    EXPECT_EQ(lost->SetScrollBar(0, nullptr), nullptr);
    SLabelDesc d = Desc(0);
    d.model = lost->GetModel();
    EXPECT_EQ(lost->CreateLabel(d), nullptr);
}

TEST_F(LabelObjTest, AColourDrawsOneScreenRectangleThroughTheMatrix)
{
    CRUIColorLerp fade;
    // A new fade has alpha 0 and must skip the draw altogether, so the count stays the same until
    // a colour is set.
    const size_t before = DrawCount();
    fade.Draw(*ctx, Eigen::Matrix4f::Identity());
    EXPECT_EQ(DrawCount(), before) << "transparent";
    fade.color[0] = 1.0f;
    fade.color[3] = 0.5f;
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    // A shift of 3 in x. The corners checked below stay at -960 and 960, so the matrix travels
    // with the batch and is not applied to the vertices.
    m(0, 3) = 3.0f;
    fade.Draw(*ctx, m);
    EXPECT_EQ(DrawCount(), before + 1);
    EXPECT_EQ(fade.batch.capacity, 1);
    EXPECT_EQ(fade.batch.matrix, m);
    const std::vector<uint8_t> vertices = rendertest::ImageOf(fade.batch.vertexBuffer->m_buffer);
    // Four vertices of 16 bytes each: position from byte 0 and the packed colour at byte 12. Byte
    // 48 is 3 * 16, the start of the last vertex, which holds the corner opposite the first.
    // Together they span 1920 x 1080 around the origin.
    ASSERT_GE(vertices.size(), 64u);
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(vertices, 0), -960.0f);
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(vertices, 4), -540.0f);
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(vertices, 48), 960.0f);
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(vertices, 52), 540.0f);
    EXPECT_EQ(rendertest::ReadAt<uint32_t>(vertices, 12), pel::PackColorRGBA8(pel::Color4f{1.0f, 0.0f, 0.0f, 0.5f}));
}

} // namespace
} // namespace scenetest
