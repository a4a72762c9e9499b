// The costume table and looks, the texture names of a costume and colour,
// and how the preview characters take them from the texture cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "wardrobefixture.h"

namespace wardrobetest {
namespace {

// A look's index is 2 for a first field of 1, plus 1 for the look bit. The odd inputs fall back:
// field 7 counts like 0, and bit 3 like 1. Name bases lie 19 apart, so index 2 gives 26000010 + 38
// = 26000048.
TEST(CostumeTable, TheLooksAndTheNamesOfTheirRows)
{
    struct LookCase {
        int32_t firstField;
        int32_t lookBit;
        int32_t index;
        int32_t baseModel;
        int32_t nameBase;
    };
    for (const LookCase c : {LookCase{0, 0, 0, 0, 26000010}, LookCase{0, 1, 1, 47, 26000029},
                             LookCase{1, 0, 2, 1, 26000048}, LookCase{1, 1, 3, 48, 26000067},
                             LookCase{7, 0, 0, 0, 26000010}, LookCase{0, 3, 1, 47, 26000029}}) {
        const costume::Look look = costume::LookOf(c.firstField, c.lookBit);
        EXPECT_EQ(look.index, c.index) << c.firstField << "/" << c.lookBit;
        EXPECT_EQ(look.charaId, c.index + 1);
        EXPECT_EQ(look.baseModel, c.baseModel);
        EXPECT_EQ(look.nameBase, c.nameBase);
    }
    const costume::Look look0 = costume::LookOf(0, 0);
    const costume::Look look2 = costume::LookOf(1, 0);
    const auto& table = costume::Table();
    // Some costumes have a fixed name that ignores the look; others add their name index to the
    // look's base. Row 6 with look 2 gives 26000048 + 7 = 26000055. The argument is a row of the
    // table, not a costume number: row 12 is costume 3.
    EXPECT_EQ(costume::NameMessageOf(table[12], look0), 26000091) << "costume 3";
    EXPECT_EQ(costume::NameMessageOf(table[18], look0), 26000092) << "costume 4";
    EXPECT_EQ(costume::NameMessageOf(table[14], look0), 26000087) << "costume 12";
    EXPECT_EQ(costume::NameMessageOf(table[13], look2), 26000086) << "costume 11 for any look";
    EXPECT_EQ(costume::NameMessageOf(table[6], look2), 26000055) << "costume 10, name index 7";
    EXPECT_EQ(costume::NameMessageOf(table[5], look0), 26000015);
    // Searches by costume and colour together. Costume 10 in colour 3 is row 9, and a pair that no
    // row has gives no value.
    EXPECT_EQ(costume::FindWorn(10, 3), std::optional<size_t>(9));
    EXPECT_EQ(costume::FindWorn(11, 1), std::nullopt);
}

// The letter follows the body type: 0, 1, 2 give A, B, C, and 5 falls back to A. Which part gets
// the colour digit depends on costume and character: costume 10 colours head and body for
// character 1 but only the body for character 2, while costume 2 colours only the head. The eye
// has no digit in any case, and colour 0 adds none.
TEST(CostumeTextureNames, LetterAndVariantRules)
{
    struct Case {
        int32_t chara;
        int32_t number;
        int32_t colour;
        int32_t body;
        const char* head;
        const char* bodyTex;
        const char* eye;
    };
    const Case cases[] = {
        {1, 10, 3, 0, "tex_ch_000_10_head_A3", "tex_ch_000_10_body_A3", "tex_ch_000_10_eye_A"},
        {2, 10, 3, 0, "tex_ch_047_10_head_A", "tex_ch_047_10_body_A3", "tex_ch_047_10_eye_A"},
        {3, 0, 4, 1, "tex_ch_001_00_head_B", "tex_ch_001_00_body_B4", "tex_ch_001_00_eye_B"},
        {1, 2, 5, 2, "tex_ch_000_02_head_C5", "tex_ch_000_02_body_C", "tex_ch_000_02_eye_C"},
        {1, 3, 2, 5, "tex_ch_000_03_head_A", "tex_ch_000_03_body_A", "tex_ch_000_03_eye_A"},
        {4, 15, 0, 1, "tex_ch_048_15_head_B", "tex_ch_048_15_body_B", "tex_ch_048_15_eye_B"},
    };
    for (const Case& c : cases) {
        const CPlayer::PartTextureNames names = CPlayer::CostumeTextureNames(c.chara, c.number, c.colour, c.body);
        EXPECT_EQ(names.head, c.head) << c.chara << "/" << c.number;
        EXPECT_EQ(names.body, c.bodyTex) << c.chara << "/" << c.number;
        EXPECT_EQ(names.eye, c.eye) << c.chara << "/" << c.number;
    }
}

class PreviewTextureTest : public WardrobeTest {
protected:
    static std::string Bound(CRMenuChara& model, const std::string& name, const char* part)
    {
        pel::CMaterial* material = model.FindMaterial("mat_" + name + "_" + part);
        return material != nullptr && !material->m_textures.empty()
                   ? std::string(material->m_textures[0].textureName)
                   : std::string("<none>");
    }
};

TEST_F(PreviewTextureTest, TheEntryDressesItsOwnCostumeFromTheCache)
{
    // Body type 1 makes the wanted names use the letter B, while the models start with A. A part
    // that was dressed can thus be told from one that was left alone.
    data.player.bodyType = 1;
    WriteChara(2, 10);
    // The list leaves out the B eye of character 1 and the B head of character 2 on purpose: those
    // two parts must keep their A textures.
    for (const char* t : {"tex_ch_000_10_head_B3", "tex_ch_000_10_body_B3", "tex_ch_047_10_body_B3",
                          "tex_ch_047_10_eye_B"}) {
        Texture(t);
    }
    CRMenuCharaList list;
    auto& ten = static_cast<CRMenuCostumeChara&>(*list.FindByHandle(list.AddCostumeChara(1, {}, 10)));
    auto& zero = static_cast<CRMenuCostumeChara&>(*list.FindByHandle(list.AddCostumeChara(1, {}, 0)));
    auto& other = static_cast<CRMenuCostumeChara&>(*list.FindByHandle(list.AddCostumeChara(2, {}, 10)));
    ASSERT_EQ(Bound(ten, "ch_000_10", "head"), "tex_ch_000_10_head_A");

    // Another costume's entry changes nothing.
    zero.ApplyEntry(1, {7, 10, 3});
    EXPECT_EQ(Bound(zero, "ch_000_00", "body"), "tex_ch_000_00_body_A");

    // The same entry that costume 0 ignored now matches this model's costume, 10, so its parts are
    // looked up in the cache one by one.
    ten.ApplyEntry(1, {7, 10, 3});
    EXPECT_EQ(Bound(ten, "ch_000_10", "head"), "tex_ch_000_10_head_B3");
    EXPECT_EQ(Bound(ten, "ch_000_10", "body"), "tex_ch_000_10_body_B3");
    EXPECT_EQ(Bound(ten, "ch_000_10", "eye"), "tex_ch_000_10_eye_A") << "no such texture: the part stays";

    // Character 2 has no head variant; its head texture is missing.
    other.ApplyEntry(2, {7, 10, 3});
    EXPECT_EQ(Bound(other, "ch_047_10", "head"), "tex_ch_047_10_head_A");
    EXPECT_EQ(Bound(other, "ch_047_10", "body"), "tex_ch_047_10_body_B3");
    EXPECT_EQ(Bound(other, "ch_047_10", "eye"), "tex_ch_047_10_eye_B");
    list.Clear();
}

// One preview model serves the rows of a costume in its different colours, so moving the cursor
// changes the textures of a model instead of the model itself.
TEST_F(PreviewTextureTest, TheCursorReDressesOnlyTheCostumeUnderIt)
{
    for (const char* t : {"tex_ch_000_00_body_A2", "tex_ch_000_10_body_A1", "tex_ch_000_10_body_A4"}) Texture(t);
    // Must come before Open: the window dresses the worn entry, costume 0 in colour 2, when it
    // starts.
    Wear(0, 2);
    Open();
    CRMenuChara& zero = *Window().GetCharas().FindCostumeChara(1, 0);
    CRMenuChara& ten = *Window().GetCharas().FindCostumeChara(1, 10);
    EXPECT_EQ(Bound(zero, "ch_000_00", "body"), "tex_ch_000_00_body_A2") << "the worn entry at the start";
    EXPECT_EQ(Bound(ten, "ch_000_10", "body"), "tex_ch_000_10_body_A");
    // Row 7 is costume 10 in colour 1 and row 10 the same costume in colour 4. The model of
    // costume 0 is not under the cursor and keeps A2.
    MoveTo(7);
    EXPECT_EQ(Bound(ten, "ch_000_10", "body"), "tex_ch_000_10_body_A1");
    EXPECT_EQ(Bound(zero, "ch_000_00", "body"), "tex_ch_000_00_body_A2");
    MoveTo(10);
    EXPECT_EQ(Bound(ten, "ch_000_10", "body"), "tex_ch_000_10_body_A4");
    // Row 12 is costume 3, so the model of costume 10 gets no new entry and is not reset either.
    MoveTo(12);
    EXPECT_EQ(Bound(ten, "ch_000_10", "body"), "tex_ch_000_10_body_A4") << "it keeps what it got last";
    EXPECT_EQ(Window().GetSelected()->costume, 3);
}

} // namespace
} // namespace wardrobetest
