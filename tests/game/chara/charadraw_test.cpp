/*
 * Counts the draw calls that CCharaMng, or a lone CPetDog, issues on the headless device. The
 * fixture gives one single-mesh image to the characters its factory makes and, through an
 * in-memory archive, to the player, so each character that draws adds one to the count. A test
 * spawns characters, wraps a manager method in a lambda and hands it to Drawn, which returns the
 * count for that call alone. The map keys set at spawning and the global UI camera are the state
 * that decides which of them draw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "charafakes.h"
#include "disc/arcbuilder.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cpets.h"
#include "game/chara/cplayer.h"
#include "render/camera/cuicamera.h"
#include "render/model/cappmodel.h"
#include "render/model/modelfixture.h"
#include "render/post/csilhouette.h"
#include "storage/arc/carcmng.h"
#include "support/memoryarc.h"

namespace {

using modeltest::Material;
namespace zw = pel::zemw;

// One mesh on "root", drawn with the colour program.
zw::Bytes OneMeshImage()
{
    zw::NodeDesc root;
    root.name = "root";
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    modl.Add(Material("m", "prog"));
    modl.Add(modeltest::Mesh(0, 0));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// A dog: one mesh on "root", with or without its "frisbee" bone.
zw::Bytes DogImage(bool frisbeeBone)
{
    zw::NodeDesc root;
    root.name = "root";
    // The bone has to hang under root before Nodes reads root below; added later, it would be in
    // neither round's image.
    if (frisbeeBone) {
        zw::NodeDesc bone;
        bone.name = "frisbee";
        root.children.push_back(bone);
    }
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    modl.Add(Material("m", "prog"));
    modl.Add(modeltest::Mesh(0, 0));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// The manager's draws on the headless device, with characters whose
// models hold one mesh each.
class CharaDraws : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // "prog" is the name that the materials in both image builders carry, so the models here
        // draw with it.
        for (const char* n : {"prog", "VESSIK_silhouette", "VESSIK_silhouette_skinning"}) {
            modeltest::ProgramDesc d{n};
            d.fixedSize = 388;
            Program(d);
        }
        // The pointer is not kept here: the object is reached again through
        // CSilhouette::GetInstance(), which is how TearDown deletes it.
        new CSilhouette;
        StartChangeColorThread();
        pel::currentUICamera = &pel::defaultUICamera;
        // Filled before the archive and the factory below, as both take their model bytes from it.
        image = OneMeshImage();
        // The player's own model never shows: its body, built from the
        // player's model item, is what draws.
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        EXPECT_TRUE(b.AddData("ch_000_00.zem", 0, image));
        // Held in a member so that the archive is still there when a test body spawns the player,
        // long after SetUp has returned.
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        mng = std::make_unique<CCharaMng>();
        // The lambda captures the fixture and reads image at each spawn. Types other than the
        // player load it directly and need no archive entry, while the player looks its body up in
        // the archive.
        mng->SetFactory([this](int32_t, int32_t type) -> std::unique_ptr<CCharaBase> {
            if (type == CCharaMng::kTypePlayer) return std::make_unique<CPlayer>(1, 0, nullptr, 0);
            auto chara = std::make_unique<CCharaBase>();
            EXPECT_TRUE(chara->LoadZem(pel::zem::Bytes(image)));
            return chara;
        });
    }
    void TearDown() override
    {
        // Takes things down in the reverse of SetUp's order: the characters go before the archive,
        // the archive before its manager, and the colour thread stops before the silhouette object
        // is deleted.
        mng.reset();
        arc.reset();
        pel::DestroyArcMng();
        StopChangeColorThread();
        delete CSilhouette::GetInstance();
        ModelTest::TearDown();
    }
    // The code, type and key are independent here, which lets a test give a character the horse's
    // key without its code. The manager owns the character; the returned pointer only lets a test
    // change the key later.
    CCharaBase* Spawn(int32_t code, int32_t type, int32_t key)
    {
        CCharaBase* chara = mng->SpawnChara(code, 0, type, {}, 0.0f);
        chara->SetMapObjectIndex(key);
        return chara;
    }
    // The log is cleared first, so draws from an earlier call do not add to this one and a test
    // can measure the same pass again after changing one thing.
    template <class Draw>
    size_t Drawn(Draw draw)
    {
        Log().Clear();
        draw(*ctx);
        return DrawCount();
    }

    charatest::LogLines quiet; // the motions the archive lacks
    charatest::FakeCharaServices services;
    zw::Bytes image;
    std::unique_ptr<pel_test::MemoryArc> arc;
    std::unique_ptr<CCharaMng> mng;
};

TEST_F(CharaDraws, SilhouettesAreThePlayerAndTheRiddenHorseOnly)
{
    Spawn(20, CCharaMng::kTypeTownsperson, 3);
    CCharaBase* player = Spawn(1, CCharaMng::kTypePlayer, 0);
    CCharaBase* horse = Spawn(57, 6, CCharaMng::kHorseKey);
    // It has type 6 like the horse but key 59, so it counts among the four characters and not
    // among the two silhouettes.
    Spawn(60, 6, 59);
    const auto silhouettes = [this](pel::CContext& c) { mng->DrawSilhouettes(c); };
    const auto characters = [this](pel::CContext& c) { mng->DrawCharacters(c); };
    EXPECT_EQ(Drawn(characters), 4u);
    EXPECT_EQ(Drawn(silhouettes), 2u);
    // The key, not the code, picks the horse.
    horse->SetMapObjectIndex(57);
    EXPECT_EQ(Drawn(silhouettes), 1u);
    // The player now meets both conditions, by type and by key, while the horse still has key 57:
    // the count stays 1, not 2.
    player->SetMapObjectIndex(CCharaMng::kHorseKey);
    EXPECT_EQ(Drawn(silhouettes), 1u) << "the player counts once";
    // The townsperson counts by key alone, whatever its type. The player still has the same key,
    // so two holders of it give two silhouettes.
    mng->FindByKey(3)->SetMapObjectIndex(CCharaMng::kHorseKey);
    EXPECT_EQ(Drawn(silhouettes), 2u);
    // No camera, nothing drawn.
    pel::currentUICamera = nullptr;
    EXPECT_EQ(Drawn(silhouettes), 0u);
    EXPECT_EQ(Drawn(characters), 0u);
    // Put back because the pointer is a global that outlives the test.
    pel::currentUICamera = &pel::defaultUICamera;
}

TEST_F(CharaDraws, CharactersIndoorsAndOutAndTheCursorInItsPass)
{
    Spawn(20, CCharaMng::kTypeTownsperson, 3);
    Spawn(1, CCharaMng::kTypePlayer, 0);
    const auto characters = [this](pel::CContext& c) { mng->DrawCharacters(c); };
    const auto overlay = [this](pel::CContext& c) { mng->DrawToolCursorOverlay(c); };
    const auto held = [this](pel::CContext& c) { mng->DrawSecondPass(c); };
    EXPECT_EQ(Drawn(characters), 2u);
    // The manager learns this through the installed services. Being indoors must leave the count
    // at 2, one for the player and one for the townsperson.
    services.indoors = true;
    EXPECT_EQ(Drawn(characters), 2u);
    EXPECT_EQ(Drawn(held), 0u) << "the base holds nothing";

    // A cursor that is not visible draws in neither pass; no archive holds
    // its files, so its models are empty and draw nothing either way.
    ASSERT_TRUE(mng->LoadCursorModels(1));
    EXPECT_EQ(Drawn(characters), 2u);
    EXPECT_EQ(Drawn(overlay), 0u);
}

TEST_F(CharaDraws, ADogWithoutItsFrisbeeBoneDrawsNoFrisbee)
{
    std::string name;
    // Asks for the model name instead of spelling it out, so the archive entry below matches what
    // a dog of code 60 loads.
    CCharaBase::GetCharaModelName(60, 0, name);
    for (const bool bone : {true, false}) {
        pel::tools::ArcBuilder b;
        const zw::Bytes dogImage = DogImage(bone);
        EXPECT_TRUE(b.AddData(name + ".zem", 0, dogImage));
        EXPECT_TRUE(b.AddData(CPetDog::kFrisbeeFile, 0, image));
        // Declared before the dog, so it is destroyed after it and the files outlast the model
        // that came from them.
        pel_test::MemoryArc dogs(b.Build());
        CPetDog dog(60, 0, nullptr, 0);
        // Checked in both rounds: the frisbee model loads even when the bone is missing, so a
        // count of 1 comes from the bone and not from a missing file.
        ASSERT_NE(dog.GetFrisbeeModel(), nullptr);
        dog.ShowFrisbee();
        const pel::CUICamera& camera = pel::defaultUICamera;
        const size_t drawn =
            Drawn([&](pel::CContext& c) { dog.DrawWithLightParams(c, camera.m_viewProjection, camera.m_view); });
        // With the bone, one mesh of the dog and one of the frisbee make 2; without it only the
        // dog's mesh is left.
        EXPECT_EQ(drawn, bone ? 2u : 1u) << "the dog, and the frisbee at its bone";
    }
}

} // namespace
