/*
 * Drives the mood icon scene through its public calls and reads back the icon records, layout
 * nodes, sounds and draw log. ShowIcon makes or reuses one record per character id, the per-frame
 * step advances its cell and follows the character, and HideIcon, a time-out, a finished animation
 * or a missing character makes it inactive without removing the record. Clear is what empties the
 * list. The MoodIconTest cases share that fixture's scene, character manager and field, and the
 * last case runs without them to check the bare base class.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/scenes/hud/moodicontest.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cmessage.h"
#include "sys/releasedeferred.h"
#include "ui/cuishopmodel.h"

namespace {

using moodtest::MoodIconTest;

TEST_F(MoodIconTest, TheIconSoundPlaysOnceForTheSameTypeAndAgainForAnother)
{
    CCharaBase* hen = Spawn(70, 100.0f, 50.0f);
    ASSERT_NE(hen, nullptr);
    const int32_t id = hen->GetCharaKey();
    MoodIcon* icon = scene->ShowIcon(70, id, 1, true, 0.0f, false);
    ASSERT_NE(icon, nullptr);
    // Sounds() gives the count since it was last read: this reading takes the 1, so the 0 two
    // lines down belongs to the second ShowIcon alone.
    EXPECT_EQ(Sounds(), 1);
    EXPECT_EQ(scene->ShowIcon(70, id, 1, true, 0.0f, false), icon) << "one record per id";
    EXPECT_EQ(Sounds(), 0);
    EXPECT_EQ(scene->ShowIcon(70, id, 2, true, 0.0f, false), icon);
    EXPECT_EQ(Sounds(), 1);
    // Hidden, the same type is news again.
    scene->HideIcon(id);
    // Hiding forgets the type for the purpose of the sound but keeps the record, which is why the
    // list still holds one icon at the end.
    scene->ShowIcon(70, id, 2, true, 0.0f, false);
    EXPECT_EQ(Sounds(), 1);
    EXPECT_EQ(scene->GetIcons().size(), 1u);
}

TEST_F(MoodIconTest, SilenceSleepAndSilentIconsNeverSound)
{
    // Types 6 and 8 stay quiet although silent is false, type 1 is quiet through its flag, and
    // type 5 is the control that does sound.
    struct Case {
        int32_t type;
        bool silent;
        int sounds;
    };
    // A new character for each case gives each one its own record, so no case inherits the last
    // type of the one before.
    int32_t code = 20;
    for (const Case& c : {Case{6, false, 0}, Case{8, false, 0}, Case{1, true, 0}, Case{5, false, 1}}) {
        CCharaBase* chara = Spawn(code++, 0.0f, 0.0f);
        scene->ShowIcon(chara->GetCharaCode(), chara->GetCharaKey(), c.type, false, 0.0f, c.silent);
        EXPECT_EQ(Sounds(), c.sounds) << c.type << " " << c.silent;
        // A silent icon made loud by a later call sounds then.
        scene->ShowIcon(chara->GetCharaCode(), chara->GetCharaKey(), c.type == 5 ? 5 : 3, false, 0.0f, false);
        // The first three cases changed to type 3 and sound once. The fourth repeats type 5, which
        // already sounded, and so adds nothing.
        EXPECT_EQ(Sounds(), c.type == 5 ? 0 : 1) << c.type;
    }
}

TEST_F(MoodIconTest, AnIconOffTheScreenIsQuietWhileTheFieldRuns)
{
    CCharaBase* far = Spawn(20, 5000.0f, 0.0f);
    MoodIcon* icon = scene->ShowIcon(20, far->GetCharaKey(), 2, false, 0.0f, false);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->active) << "off the screen is still shown";
    EXPECT_EQ(Sounds(), 0);
    // A second character, so a fresh record: the same type 2 with the same flags sounds here,
    // which leaves the position as the reason for the silence above.
    CCharaBase* near = Spawn(20, 900.0f, -500.0f);
    scene->ShowIcon(20, near->GetCharaKey(), 2, false, 0.0f, false);
    EXPECT_EQ(Sounds(), 1);
}

TEST_F(MoodIconTest, AHeartShowsEachCellFor31UpdatesAndEndsOnThe93rd)
{
    CCharaBase* chara = Spawn(20, 0.0f, 0.0f);
    MoodIcon* icon = scene->ShowIcon(20, chara->GetCharaKey(), 1, false, 0.0f, true);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->frameCount, 3);
    // A cell ends when its clock has gone past the length, not when it reaches it: 30 takes 31
    // updates, and three cells take 3 x 31 = 93.
    EXPECT_FLOAT_EQ(icon->frameLength, 30.0f);
    EXPECT_FLOAT_EQ(Shift(*icon, "UTrans"), 0.0f) << "set up from the layout's 0.5";
    EXPECT_FLOAT_EQ(Shift(*icon, "VTrans"), 0.0f);
    std::vector<int> changes;
    int frame = icon->frame;
    for (int n = 1; n <= 93; ++n) {
        Updates(1);
        // An inactive icon is noted on every update, so a heart that ended early would fill the
        // list with extra entries. Update 93 meets both conditions and is still noted once.
        if (icon->frame != frame || !icon->active) changes.push_back(n);
        frame = icon->frame;
        if (n == 92) {
            EXPECT_TRUE(Shown(*icon));
            // The third cell has index 2, and a cell is a quarter of the sheet wide: 2 x 0.25 =
            // 0.5.
            EXPECT_FLOAT_EQ(Shift(*icon, "UTrans"), 0.5f);
        }
    }
    EXPECT_EQ(changes, (std::vector<int>{31, 62, 93}));
    EXPECT_FALSE(icon->active);
    EXPECT_FALSE(Shown(*icon));
    // An ended icon rests one cell to the left of the first, whereas a looping one goes back to 0.
    EXPECT_FLOAT_EQ(Shift(*icon, "UTrans"), -0.25f);
    // An inactive icon is not stepped.
    Updates(40);
    EXPECT_EQ(icon->frame, 0);
    EXPECT_FLOAT_EQ(icon->frameClock, 0.0f);
}

TEST_F(MoodIconTest, ALoopingHeartStartsOverAtTheFirstCell)
{
    CCharaBase* chara = Spawn(20, 0.0f, 0.0f);
    MoodIcon* icon = scene->ShowIcon(20, chara->GetCharaKey(), 1, true, 0.0f, true);
    // 93 updates are exactly one round of three cells, so the icon is back on cell 0 at the moment
    // a heart without loop would end.
    Updates(93);
    EXPECT_TRUE(icon->active);
    EXPECT_TRUE(Shown(*icon));
    EXPECT_EQ(icon->frame, 0);
    EXPECT_FLOAT_EQ(Shift(*icon, "UTrans"), 0.0f);
    EXPECT_FLOAT_EQ(Shift(*icon, "VTrans"), 0.0f);
    Updates(31);
    EXPECT_EQ(icon->frame, 1);
    EXPECT_FLOAT_EQ(Shift(*icon, "UTrans"), 0.25f);
}

TEST_F(MoodIconTest, AFiveCellSheetChangesRowAfterTheFourthCell)
{
    // Type 9 has five cells in the store's default language.
    CCharaBase* chara = Spawn(20, 0.0f, 0.0f);
    // The sheet has four columns, so cell k sits at u = (k % 4) x 0.25 and v = -(k / 4) x 0.25.
    // Cell 4 gives u 0 and v -0.25, the start of the second row.
    MoodIcon* icon = scene->ShowIcon(20, chara->GetCharaKey(), 9, true, 0.0f, true);
    ASSERT_EQ(icon->frameCount, 5);
    struct Cell {
        float u, v;
    };
    const std::vector<Cell> cells = {{0.0f, 0.0f}, {0.25f, 0.0f}, {0.5f, 0.0f}, {0.75f, 0.0f}, {0.0f, -0.25f},
                                     {0.0f, 0.0f}, {0.25f, 0.0f}};
    // The shifts are read before stepping, so k = 0 checks what ShowIcon itself set up. Each cell
    // lasts 61 updates here, and after 5 x 61 = 305 the loop returns to the first cell, the sixth
    // entry.
    for (size_t k = 0; k < cells.size(); ++k) {
        EXPECT_FLOAT_EQ(Shift(*icon, "UTrans"), cells[k].u) << k;
        EXPECT_FLOAT_EQ(Shift(*icon, "VTrans"), cells[k].v) << k;
        Updates(61);
    }
}

TEST_F(MoodIconTest, ATimeOutOf60EndsTheIconAfter61Updates)
{
    CCharaBase* chara = Spawn(20, 0.0f, 0.0f);
    // The time-out wins over the loop flag. As with the cells, the limit has to be passed: after
    // 60 updates the elapsed time equals 60 and the icon stays, and the 61st ends it.
    MoodIcon* icon = scene->ShowIcon(20, chara->GetCharaKey(), 11, true, 60.0f, false);
    Updates(60);
    EXPECT_TRUE(icon->active);
    Updates(1);
    EXPECT_FALSE(icon->active);
    EXPECT_FALSE(Shown(*icon));
    EXPECT_FLOAT_EQ(icon->elapsed, 0.0f);
}

TEST_F(MoodIconTest, ACharacterThatLeavesTakesItsIconAlongUntilTheNextShow)
{
    CCharaBase* chara = Spawn(20, 0.0f, 0.0f);
    // The id is copied because the character is deleted further down, and the later calls must not
    // read it through the pointer.
    const int32_t id = chara->GetCharaKey();
    MoodIcon* icon = scene->ShowIcon(20, id, 3, true, 0.0f, true);
    Updates(1);
    EXPECT_TRUE(icon->active);
    chara->SetShown(false);
    Updates(1);
    EXPECT_FALSE(icon->active) << "not drawn";
    chara->SetShown(true);
    Updates(1);
    EXPECT_FALSE(icon->active) << "inactive icons are not looked at";
    scene->ShowIcon(20, id, 3, true, 0.0f, true);
    EXPECT_TRUE(icon->active);
    EXPECT_TRUE(Shown(*icon));

    charas->DeleteChara(chara);
    Updates(1);
    EXPECT_FALSE(icon->active) << "gone";
    // ShowIcon still returns the record when the character can't be found, so a non-null result
    // doesn't mean that an icon is on view; active tells that.
    EXPECT_EQ(scene->ShowIcon(20, id, 3, true, 0.0f, true), icon);
    EXPECT_FALSE(icon->active) << "still gone";
    EXPECT_EQ(scene->GetIcons().size(), 1u);
}

TEST_F(MoodIconTest, TypesAreClampedAndTheSheetsFollowTheStoresLanguage)
{
    // Comparing addresses shows that an out-of-range type lands on the very same row: 20 on the
    // last, 15, and -3 on the first, 0.
    EXPECT_EQ(&CMentalIconSceneImpl::GetTypeRow(20), &CMentalIconSceneImpl::GetTypeRow(15));
    EXPECT_EQ(&CMentalIconSceneImpl::GetTypeRow(-3), &CMentalIconSceneImpl::GetTypeRow(0));
    CCharaBase* chara = Spawn(20, 0.0f, 0.0f);
    // The first 20 is the character's code, the second the type. The record keeps the clamped
    // type, not the one asked for.
    MoodIcon* icon = scene->ShowIcon(20, chara->GetCharaKey(), 20, false, 0.0f, true);
    EXPECT_EQ(icon->type, 15);
    EXPECT_FLOAT_EQ(icon->frameLength, 20.0f);
    EXPECT_EQ(icon->frameCount, 2);
    ASSERT_FALSE(icon->balloon->m_textures.empty());
    ASSERT_FALSE(icon->sheet->m_textures.empty());
    EXPECT_EQ(icon->balloon->m_textures[0].texture, pel::FindTexture("emotion_effect_sb_03"));
    EXPECT_EQ(icon->sheet->m_textures[0].texture, pel::FindTexture("emotion_effect_stamina_03"));

    struct Language {
        int language;
        int32_t delicious, badTaste;
    };
    // Only languages 2, 3, 4 and 9 differ from five cells, and not always for both types: 4 keeps
    // five for type 9 but has four for type 10. Numbers without an entry of their own, such as 19,
    // get five.
    for (const Language& l : {Language{0, 5, 5}, Language{1, 5, 5}, Language{2, 7, 8}, Language{3, 9, 8},
                              Language{4, 5, 4}, Language{9, 4, 4}, Language{10, 5, 5}, Language{11, 5, 5},
                              Language{5, 5, 5}, Language{19, 5, 5}}) {
        EXPECT_EQ(CMentalIconSceneImpl::GetLanguageFrameCount(9, l.language), l.delicious) << l.language;
        EXPECT_EQ(CMentalIconSceneImpl::GetLanguageFrameCount(10, l.language), l.badTaste) << l.language;
    }

    CreateMessage();
    CMessage::GetInstance()->SetLanguage(2);
    // The language is looked up on each show, so the existing record takes the new sheet and cell
    // count, 7 for type 9 and 8 for type 10. The balloon changes as well, from the one of type 15.
    scene->ShowIcon(20, chara->GetCharaKey(), 9, false, 0.0f, true);
    EXPECT_EQ(icon->frameCount, 7);
    EXPECT_EQ(icon->balloon->m_textures[0].texture, pel::FindTexture("emotion_effect_speech_balloon"));
    EXPECT_EQ(icon->sheet->m_textures[0].texture, pel::FindTexture("emotion_effect_delicious_fr"));
    scene->ShowIcon(20, chara->GetCharaKey(), 10, false, 0.0f, true);
    EXPECT_EQ(icon->frameCount, 8);
    EXPECT_EQ(icon->sheet->m_textures[0].texture, pel::FindTexture("emotion_effect_badtasute_fr"));
    // The message store is a global instance; deleting it keeps language 2 from reaching later
    // tests.
    delete CMessage::GetInstance();
}

TEST_F(MoodIconTest, TypeTwelveHidesTheBalloonsTail)
{
    CCharaBase* chara = Spawn(20, 0.0f, 0.0f);
    MoodIcon* icon = scene->ShowIcon(20, chara->GetCharaKey(), 12, true, 0.0f, true);
    // Node 1 is the tail. The pointer stays in use after the next ShowIcon, which works because
    // the record keeps its model when the type changes.
    pel::CBone* tail = icon->model->GetNode(1);
    EXPECT_FALSE(pel::IsNodeVisible(tail, false));
    EXPECT_TRUE(Shown(*icon));
    scene->ShowIcon(20, chara->GetCharaKey(), 11, true, 0.0f, true);
    EXPECT_TRUE(pel::IsNodeVisible(tail, false));
}

TEST_F(MoodIconTest, TheIconStandsOverTheCharactersHeadOnTheScreen)
{
    struct Case {
        int32_t code;
        float height;
    };
    // The offset goes by character code and is purely vertical.
    for (const Case& c : {Case{0, 0.0f}, Case{32, 20.0f}, Case{8, 18.0f}, Case{55, 15.0f}, Case{59, 14.0f},
                          Case{61, 12.0f}, Case{80, 9.0f}, Case{82, 8.0f}, Case{66, 7.0f}, Case{20, 10.0f}}) {
        EXPECT_EQ(CMentalIconSceneImpl::GetHeightOffset(c.code), Eigen::Vector3f(0.0f, c.height, 0.0f)) << c.code;
    }
    // One world unit is one pixel; the scene's UI scale turns pixels into
    // layout units.
    CCharaBase* tall = Spawn(32, 300.0f, 100.0f);
    CCharaBase* flat = Spawn(0, 300.0f, 100.0f);
    MoodIcon* a = scene->ShowIcon(32, tall->GetCharaKey(), 1, true, 0.0f, true);
    MoodIcon* b = scene->ShowIcon(0, flat->GetCharaKey(), 1, true, 0.0f, true);
    // With 100 pixels to a layout unit, x is 300 / 100 = 3. The tall character adds its height of
    // 20, (100 + 20) / 100 = 1.2, and code 0 adds nothing, 100 / 100 = 1.
    EXPECT_FLOAT_EQ(a->screen.x(), 3.0f);
    EXPECT_FLOAT_EQ(a->screen.y(), 1.2f);
    EXPECT_FLOAT_EQ(b->screen.y(), 1.0f);
    EXPECT_FLOAT_EQ(a->model->m_root.m_translation.y(), 1.2f);

    // This offset is added to the one for the code and doesn't replace it: (100 + 20 + 30) / 100 =
    // 1.5. The expectations follow an update, which also picks up the new position.
    scene->SetIconOffset(tall->GetCharaKey(), 0.0f, 30.0f, 0.0f);
    tall->SetPosition({-400.0f, 100.0f, 0.0f, 1.0f});
    Updates(1);
    EXPECT_FLOAT_EQ(a->screen.x(), -4.0f);
    EXPECT_FLOAT_EQ(a->screen.y(), 1.5f);
    EXPECT_FLOAT_EQ(a->model->m_root.m_translation.x(), -4.0f);

    // A camera that puts the point on its own plane (clip w 0) leaves the
    // icon where it stood.
    field.m_viewProjection.row(3).setZero();
    Updates(1);
    EXPECT_FLOAT_EQ(a->screen.x(), -4.0f);
    EXPECT_FLOAT_EQ(a->screen.y(), 1.5f);
    // A point that can't be projected isn't taken for a missing character, so the icon stays
    // active.
    EXPECT_TRUE(a->active);
}

TEST_F(MoodIconTest, AFinderTakesTheLookUpFromTheCharacterManager)
{
    // This character is never registered with the manager, so only the finder can supply it.
    CCharaBase player;
    player.SetPosition({200.0f, 0.0f, 0.0f, 1.0f});
    player.SetShown(true);
    std::vector<int32_t> asked;
    scene->SetCharaFinder([&](int32_t id) -> CCharaBase* {
        asked.push_back(id);
        return id == 900 ? &player : nullptr;
    });
    MoodIcon* icon = scene->ShowIcon(0, 900, 5, true, 0.0f, true);
    EXPECT_TRUE(icon->active);
    EXPECT_FLOAT_EQ(icon->screen.x(), 2.0f);
    CCharaBase* registered = Spawn(20, 0.0f, 0.0f);
    MoodIcon* other = scene->ShowIcon(20, registered->GetCharaKey(), 5, true, 0.0f, true);
    EXPECT_FALSE(other->active) << "the manager is not asked";
    // No update has run yet, so the list holds just one look-up for each of the two shows.
    EXPECT_EQ(asked, (std::vector<int32_t>{900, registered->GetCharaKey()}));
    // An empty finder gives the look-up back to the manager. It also drops the lambda, which
    // refers to locals of this test.
    scene->SetCharaFinder({});
    scene->ShowIcon(20, registered->GetCharaKey(), 5, true, 0.0f, true);
    EXPECT_TRUE(other->active);
    Updates(1);
    EXPECT_FALSE(icon->active) << "id 900 is no character of the manager";
}

TEST_F(MoodIconTest, TheConversationForwardsTheCharactersCodeAndId)
{
    CCharaBase* chara = Spawn(32, 0.0f, 0.0f);
    CAdvScene talk;
    talk.ShowMoodIcon(chara, 8, 1, 1);
    MoodIcon* icon = scene->FindIcon(chara->GetCharaKey());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->charaCode, 32);
    EXPECT_EQ(icon->type, 8);
    EXPECT_TRUE(icon->loop);
    EXPECT_TRUE(icon->silent);
    EXPECT_LT(icon->timeout, 0.0f) << "no time-out";
    talk.HideCharaMoodIcon(chara);
    EXPECT_FALSE(icon->active);
    // A null character is ignored by both calls. The count of one is the record of the hidden
    // icon, which hiding left in place.
    talk.ShowMoodIcon(nullptr, 1, 0, 0);
    talk.HideCharaMoodIcon(nullptr);
    EXPECT_EQ(scene->GetIcons().size(), 1u);
}

TEST_F(MoodIconTest, ClearHandsEveryModelToTheDeferredRelease)
{
    // Being static, the list can be used by the lambda without a capture; it is cleared first
    // because it outlives a single run of the test.
    static std::vector<const void*> released;
    released.clear();
    pel::SetDeferredReleaser([](const void* key, void* object, void (*destroy)(void*)) {
        released.push_back(key);
        // The releaser takes over the object and has to call destroy itself.
        destroy(object);
    });
    std::vector<const void*> models;
    for (float x : {0.0f, 10.0f, 20.0f}) {
        CCharaBase* chara = Spawn(20, x, 0.0f);
        models.push_back(scene->ShowIcon(20, chara->GetCharaKey(), 1, false, 0.0f, true)->model);
    }
    EXPECT_EQ(scene->GetModels().size(), 3u);
    scene->Clear();
    pel::SetDeferredReleaser(nullptr);
    EXPECT_TRUE(scene->GetIcons().empty());
    EXPECT_TRUE(scene->GetModels().empty());
    // Each key is the model's own address, handed over in the order of the shows. The models are
    // destroyed by now, so only the addresses may be compared.
    EXPECT_EQ(released, models);
    Updates(1);
    // A new show makes a new record.
    CCharaBase* chara = Spawn(20, 0.0f, 0.0f);
    EXPECT_NE(scene->ShowIcon(20, chara->GetCharaKey(), 1, false, 0.0f, true), nullptr);
    EXPECT_EQ(scene->GetModels().size(), 1u);
}

TEST_F(MoodIconTest, TheOverlayDrawsTheShownIcons)
{
    CCharaBase* chara = Spawn(20, 0.0f, 0.0f);
    MoodIcon* icon = scene->ShowIcon(20, chara->GetCharaKey(), 1, true, 0.0f, true);
    Updates(1);
    auto draws = [&] {
        // Clearing the log first makes each count that of a single DrawOverlay.
        Log().Clear();
        scene->DrawOverlay(*ctx, Eigen::Matrix4f::Identity());
        return Log().Draws().size();
    };
    EXPECT_EQ(draws(), 3u);
    scene->ShowIcon(20, chara->GetCharaKey(), 12, true, 0.0f, true);
    EXPECT_EQ(draws(), 2u) << "no tail";
    scene->HideIcon(chara->GetCharaKey());
    EXPECT_EQ(draws(), 0u);
    EXPECT_FALSE(icon->active);
}

// A plain TEST, so no fixture has made a scene and the first two calls on the conversation find no
// instance.
TEST(MoodIconSeam, WithoutTheScenesCallsDoNothing)
{
    CCharaBase chara;
    CAdvScene talk;
    talk.ShowMoodIcon(&chara, 1, 0, 0);
    talk.HideCharaMoodIcon(&chara);
    // Constructing the base class is enough to register it as the instance. Its own calls do
    // nothing, and the two that show an icon return null.
    CMentalIconScene seam;
    ASSERT_EQ(CMentalIconScene::GetInstance(), &seam);
    EXPECT_EQ(CMentalIconScene::GetInstance()->ShowIcon(0, 2, 1, false, 0.0f, false), nullptr);
    EXPECT_EQ(CMentalIconScene::GetInstance()->ShowCharaIcon(&chara, 1, false, 0.0f, false), nullptr);
    CMentalIconScene::GetInstance()->HideIcon(2);
    CMentalIconScene::GetInstance()->SetIconOffset(2, 1.0f, 2.0f, 3.0f);
    CMentalIconScene::GetInstance()->Clear();
    talk.ShowMoodIcon(&chara, 1, 0, 0);
}

} // namespace
