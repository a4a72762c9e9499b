/*
 * Checks how a character gets its model: a code and a variant give a name, the name gives an
 * archive, and the model inside gives the bones the character keeps. The tests write small
 * archives into the loose files and then construct characters, which load from them straight away,
 * so an archive has to be written first. The character manager holds the archives and shares them
 * between characters. The fake game state and services decide which variant a name gets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charafakes.h"
#include "disc/arcbuilder.h"
#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/chara/ccommander.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "storage/resource/resourcepath.h"
#include "storage/content/content_fixture.h"
#include "sys/input/cperipheral.h"
#include "zem/zemwriter.h"

namespace {

namespace zw = pel::zemw;

// A model whose "root" holds the named bones; "head" stands 12 above it.
zw::Bytes BoneModel(const std::vector<std::string>& bones)
{
    zw::NodeDesc root;
    root.name = "root";
    for (const std::string& name : bones) {
        zw::NodeDesc bone;
        bone.name = name;
        if (name == "head") bone.translation = {0, 12, 0};
        root.children.push_back(bone);
    }
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// Holds the foot bones of all the body shapes at once. A character that reports no back feet with
// this model does so because of its code, not because the bones are missing.
const std::vector<std::string> kEveryBone = {
    "head",    "pelvis",  "L_hand",  "R_hand",  "L_weapon", "R_weapon", "R_toe",     "L_toe",     "R_F_toe",
    "L_F_toe", "R_B_toe", "L_B_toe", "R_ankle", "L_ankle",  "R_wrist",  "R_F_uncle", "L_F_uncle",
};

// Character archives in the loose files, a character manager and the fakes.
class CharaSetup : public content_test::ContentTest {
protected:
    // The order matters: the content fixture comes first, and the archive manager must exist
    // before the character manager, which opens its own archives when it is created.
    void SetUp() override
    {
        ContentTest::SetUp();
        pel::CreateArcMng();
        CCharaMng::Create();
    }
    void TearDown() override
    {
        // The manager goes before the content fixture is taken down. The fakes are members of the
        // fixture and outlive both.
        delete CCharaMng::GetInstance();
        ContentTest::TearDown();
    }

    // "resource/chara/<name>.lzs" holding the given entries.
    void WriteArchive(const std::string& name, const std::vector<std::pair<std::string, zw::Bytes>>& entries)
    {
        pel::tools::ArcBuilder b;
        for (const auto& [entry, bytes] : entries) ASSERT_TRUE(b.AddData(entry, 0, bytes));
        content_test::WriteBytes(m_loose / "resource" / "chara" / (name + ".lzs"), b.BuildLzs());
    }
    // The entry is named after the archive with ".zem" added, which is the name a character looks
    // for.
    void WriteCharacter(const std::string& name, const std::vector<std::string>& bones = kEveryBone)
    {
        WriteArchive(name, {{name + ".zem", BoneModel(bones)}});
    }
    static std::string Name(int32_t code, int32_t variant)
    {
        std::string name;
        CCharaBase::GetCharaModelName(code, variant, name);
        return name;
    }
    // Reads through the instance, so a manager must exist when this is called.
    static size_t Archives() { return CCharaMng::GetInstance()->GetArchiveCount(); }
    // The tool and shared-motion archives every manager keeps.
    static constexpr size_t kResident = 2;

    charatest::FakeStateView state;
    charatest::FakeCharaServices services;
};

TEST_F(CharaSetup, RosterNamesAndVariants)
{
    struct Row {
        int32_t code, variant;
        const char* name;
    };
    // The number in a name is not the code: code 2 is ch_047. Codes 4 and 5 have no variants, so
    // any number asked for gives 00, while 57 keeps its 02. Code 88 is in the roster as "None"; 0,
    // 89 and -1 lie outside it and give an empty name.
    for (const Row& r : std::vector<Row>{{1, 0, "ch_000_00"},
                                         {1, 3, "ch_000_03"},
                                         {2, 12, "ch_047_12"},
                                         {4, 5, "ch_048_00"},
                                         {5, 1, "ch_005_00"},
                                         {57, 0, "an_003_00"},
                                         {57, 2, "an_003_02"},
                                         {84, 0, "an_020_00"},
                                         {87, 0, "an_023_00"},
                                         {88, 0, "None"},
                                         {0, 0, ""},
                                         {89, 0, ""},
                                         {-1, 0, ""}}) {
        EXPECT_EQ(Name(r.code, r.variant), r.name) << r.code << " " << r.variant;
    }
}

// Three things must hold together: the main game runs, the villager's record is there and variable
// 108 is set. Then code 6 gets variant 01 whatever was asked, so 0 and 3 both give ch_026_01.
// Without them it gets 00, even when 1 was asked.
TEST_F(CharaSetup, ACastVariantNeedsTheMainGameTheRecordAndTheVariable)
{
    const int32_t villager = pel::GetRosterVillager(6);
    EXPECT_EQ(Name(6, 1), "ch_026_00");
    services.mainGame = true;
    state.relations.insert(villager);
    EXPECT_EQ(Name(6, 0), "ch_026_00");
    EXPECT_EQ(Name(6, 1), "ch_026_00");
    EXPECT_FALSE(CCharaBase::IsCastVariantSet(6));
    EXPECT_FALSE(CCharaBase::IsAnyCastVariantSet());

    state.vars[108] = 1;
    EXPECT_EQ(Name(6, 0), "ch_026_01");
    EXPECT_EQ(Name(6, 3), "ch_026_01");
    EXPECT_TRUE(CCharaBase::IsCastVariantSet(6));
    EXPECT_FALSE(CCharaBase::IsCastVariantSet(5));
    EXPECT_TRUE(CCharaBase::IsAnyCastVariantSet());
    // Code 7's variable is another.
    EXPECT_EQ(Name(7, 1), "ch_037_00");

    // From here each condition is taken away with the other two in place, to show that one missing
    // is enough.
    state.relations.clear();
    EXPECT_EQ(Name(6, 0), "ch_026_00");
    state.relations.insert(villager);
    services.mainGame = false;
    EXPECT_EQ(Name(6, 0), "ch_026_00");
    EXPECT_FALSE(CCharaBase::IsAnyCastVariantSet());
}

TEST_F(CharaSetup, OneArchivePerNameAndNoneOfItsOwnForTheHorsesVariants)
{
    WriteCharacter("ch_000_00");
    std::string name;
    // The name written is that of the variant, but no archive is added for it: the count stays at
    // the two resident ones.
    EXPECT_EQ(CCharaBase::GetCharaArchivePath(57, 2, name), 57);
    EXPECT_EQ(name, "an_003_02");
    EXPECT_EQ(Archives(), kResident);

    // Both characters have the same code and variant, so the second uses the archive the first one
    // opened. Its head bone shows that it still gets a full model.
    CCharaBase first(1, 0, nullptr, 7);
    CCharaBase second(1, 0, nullptr, 8);
    EXPECT_EQ(Archives(), kResident + 1);
    EXPECT_NE(CCharaMng::GetInstance()->FindArchive(pel::GetResourcePath("resource/chara/ch_000_00", false)), nullptr);
    EXPECT_NE(second.GetHeadBone(), nullptr);
}

TEST_F(CharaSetup, EveryManagerKeepsTheToolAndMotionArchivesForItsLife)
{
    WriteArchive("it_tools", {{"CURSOR.zem", BoneModel({})}});
    WriteArchive("ch_motion_all", {{"ch_motion_000.zem", BoneModel({})}});
    // SetUp created its manager before these two archives were written, so a new one is needed to
    // pick them up.
    CCharaMng::Destroy();
    EXPECT_EQ(CCharaMng::GetInstance(), nullptr);
    EXPECT_TRUE(pel::CArcMng::GetInstance()->FindEntry("CURSOR.zem").empty()) << "the old manager's archives went with it";
    CCharaMng::Create();
    // Creating twice must not open the resident archives twice; the count below is still two.
    CCharaMng::Create();
    CCharaMng* mng = CCharaMng::GetInstance();
    ASSERT_NE(mng, nullptr);
    ASSERT_EQ(Archives(), kResident);
    EXPECT_NE(mng->FindArchive(pel::GetResourcePath(CCharaMng::kToolsArchive, false)), nullptr);
    EXPECT_NE(mng->FindArchive(pel::GetResourcePath(CCharaMng::kMotionArchive, false)), nullptr);
    EXPECT_FALSE(pel::CArcMng::GetInstance()->FindEntry("CURSOR.zem").empty());
    EXPECT_FALSE(pel::CArcMng::GetInstance()->FindEntry("ch_motion_000.zem").empty());
    // The cursor models come out of the tool archive.
    ASSERT_TRUE(mng->LoadCursorModels(1));
    EXPECT_NE(mng->GetCursorExtra(0)->model->GetNode(0), nullptr);
    EXPECT_EQ(mng->GetCursorCorner(0)->model->GetNode(0), nullptr) << "no corner file";

    // A character archive joins after them.
    WriteCharacter("ch_000_00");
    CCharaBase chara(1, 0, nullptr, 7);
    EXPECT_EQ(Archives(), kResident + 1);
}

// Without a spawn the character has the identity orientation, no map object and the origin as its
// place. With one, it takes over the spawn's values.
TEST_F(CharaSetup, ACharacterWithoutSpawnStandsAtTheOriginWithItsBones)
{
    WriteCharacter("ch_000_00");
    CCharaBase chara(1, 0, nullptr, 7);
    EXPECT_EQ(chara.GetCharaCode(), 1);
    EXPECT_EQ(chara.GetModelCode(), 1);
    EXPECT_EQ(chara.GetCharaKey(), 7);
    EXPECT_EQ(chara.GetMapObjectIndex(), CCharaBase::kUnboundKey);
    EXPECT_EQ(chara.GetPosition().x, 0.0f);
    EXPECT_EQ(chara.GetPosition().z, 0.0f);
    EXPECT_EQ(chara.GetYaw(), 0.0f);
    EXPECT_EQ(chara.GetOrientation(), (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(chara.GetSpawnOrientation(), chara.GetOrientation());
    EXPECT_EQ(chara.GetPrevPosition().y, chara.GetPosition().y);
    EXPECT_EQ(chara.GetCommander()->holdFrames, 1);
    ASSERT_NE(chara.GetHeadBone(), nullptr);
    EXPECT_EQ(chara.GetHeadBone()->GetName(), "head");
    EXPECT_EQ(chara.GetPelvisBone()->GetName(), "pelvis");
    EXPECT_EQ(chara.GetLeftHandBone()->GetName(), "L_hand");
    EXPECT_EQ(chara.GetRightWeaponBone()->GetName(), "R_weapon");
    EXPECT_EQ(chara.GetRightFrontFoot()->GetName(), "R_toe");
    EXPECT_EQ(chara.GetLeftFrontFoot()->GetName(), "L_toe");
    // The model has an R_B_toe, but code 1 walks on two feet and does not look for it.
    EXPECT_EQ(chara.GetRightBackFoot(), nullptr);

    // The head's world position, not the root's.
    CharaVector root;
    chara.GetRootPosition(root);
    EXPECT_NEAR(root.y, 12.0f, 1e-5f);

    CharaSpawn spawn;
    // The yaw is the second component of the rotation as it stands, here 0.5. It is not worked out
    // as an angle from the quaternion, which would give about 1.12.
    spawn.rotation = {0.0f, 0.5f, 0.0f, 0.8f};
    spawn.translation = {3.0f, 1.0f, -4.0f};
    CCharaBase placed(1, 0, &spawn, 9);
    EXPECT_EQ(placed.GetPosition().x, 3.0f);
    EXPECT_EQ(placed.GetPosition().z, -4.0f);
    EXPECT_EQ(placed.GetYaw(), 0.5f);
    EXPECT_EQ(placed.GetSpawnOrientation(), spawn.rotation);
}

// The code picks the bone names, since all three models contain every bone: 84 uses hands in front
// and toes behind, 70 has ankles and no back feet, 57 has its own front and back toes.
TEST_F(CharaSetup, FootBonesByCode)
{
    WriteCharacter("an_020_00");
    WriteCharacter("an_001_00");
    WriteCharacter("an_003_00");
    CCharaBase wild(84, 0, nullptr, 1);
    EXPECT_EQ(wild.GetRightFrontFoot()->GetName(), "R_hand");
    EXPECT_EQ(wild.GetLeftFrontFoot()->GetName(), "L_hand");
    EXPECT_EQ(wild.GetRightBackFoot()->GetName(), "R_toe");
    EXPECT_EQ(wild.GetLeftBackFoot()->GetName(), "L_toe");
    CCharaBase hen(70, 0, nullptr, 2);
    EXPECT_EQ(hen.GetRightFrontFoot()->GetName(), "R_ankle");
    EXPECT_EQ(hen.GetLeftFrontFoot()->GetName(), "L_ankle");
    EXPECT_EQ(hen.GetRightBackFoot(), nullptr);
    EXPECT_EQ(hen.GetLeftBackFoot(), nullptr);
    CCharaBase horse(57, 0, nullptr, 3);
    EXPECT_EQ(horse.GetRightFrontFoot()->GetName(), "R_F_toe");
    EXPECT_EQ(horse.GetLeftBackFoot()->GetName(), "L_B_toe");
}

TEST_F(CharaSetup, AMissingModelIsAnEmptyModelWithOneLine)
{
    // The archive exists but lacks ch_005_00.zem. Construction goes on without a model: the bones
    // are null, the root position falls back to the character's own, and one log line names the
    // file.
    WriteArchive("ch_005_00", {{"other.zem", BoneModel(kEveryBone)}});
    {
        charatest::LogLines log;
        CCharaBase chara(5, 0, nullptr, 1);
        EXPECT_TRUE(chara.m_nodes.empty());
        EXPECT_EQ(chara.GetHeadBone(), nullptr);
        EXPECT_EQ(chara.GetRightFrontFoot(), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("ch_005_00.zem"), std::string::npos);
        CharaVector root;
        chara.GetRootPosition(root);
        EXPECT_EQ(root.y, 0.0f);
    }
    {
        charatest::LogLines log;
        const size_t before = Archives();
        // Code 95 has no name in the roster, so no archive is opened for it, and again one line is
        // logged.
        CCharaBase outside(95, 0, nullptr, 2);
        EXPECT_EQ(Archives(), before);
        EXPECT_TRUE(outside.m_nodes.empty());
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

TEST_F(CharaSetup, ARebuildReplacesTheModel)
{
    WriteCharacter("ch_000_00");
    WriteCharacter("ch_047_00", {"head"});
    CCharaBase chara(1, 0, nullptr, 1);
    const size_t nodes = chara.m_nodes.size();
    // The same model again must give the same number of nodes; a rebuild that added to the old
    // nodes would double it.
    chara.RebuildModel(1, 0, nullptr, 1);
    EXPECT_EQ(chara.m_nodes.size(), nodes);
    chara.RebuildModel(2, 0, nullptr, 1);
    // Root and head. The bones are looked up anew, so the pelvis, which this model lacks, becomes
    // null instead of pointing at a node of the old model.
    EXPECT_EQ(chara.m_nodes.size(), 2u);
    EXPECT_EQ(chara.GetPelvisBone(), nullptr);
    EXPECT_NE(chara.GetHeadBone(), nullptr);
}

} // namespace
