/*
 * Tests CModMng, which replaces the contents of textures registered by name with PNG files from
 * the Bustup and Friendship folders of the current directory. Its constructor notes which folders
 * exist and runs the first portrait poll, so a test creates folders and textures before the
 * manager. After that PollPortraits reloads portraits whose file time has moved, while
 * ReplaceFriendshipPicture reloads one picture at each call. The tests read the result from the
 * texture width, which starts at 1 and becomes the width of the picture written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/talk/cadvscene.h"
#include "game/talk/cmodmng.h"
#include "game/talk/portraittable.h"
#include "render/texture/ctexture.h"
#include "storage/resource/loosefile.h"
#include "support/userpictures.h"
#include "sys/base/log.h"
#include "ui/uifixture.h"

namespace {

using userpictures::WritePicture;

// The capture callback gets no context pointer, so the lines live in a static that it can reach
// without the fixture.
std::vector<std::string>& LogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void Capture(const char* /*tag*/, const char* text) { LogLines().emplace_back(text); }

constexpr int64_t kStart = 1700000000;

// The headless device, a placeholder texture, a working folder of its own
// and 1 x 1 textures registered by name; a reload shows as a new width.
class UserPictureTest : public uitest::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // Made before any test writes a file, because the tests and the manager use paths relative
        // to the current directory.
        folder = std::make_unique<userpictures::CurrentFolder>();
        placeholder = Texture("tofu");
        // From here on FindTexture returns this texture for a name that is not registered.
        pel::SetTextureFallback(placeholder);
        LogLines().clear();
        previousCapture = pel::log::SetCapture(&Capture);
    }
    void TearDown() override
    {
        pel::log::SetCapture(previousCapture);
        // The tests create the manager with new and leave it to this line. The fallback is cleared
        // before the textures are freed, as it would otherwise point to a destroyed placeholder.
        delete CModMng::GetInstance();
        pel::SetTextureFallback(nullptr);
        textures.clear();
        folder.reset();
        UITest::TearDown();
    }
    pel::CTexture* Texture(const std::string& name)
    {
        textures.push_back(std::make_unique<pel::CTexture>());
        // The fixture owns the texture. The raw pointer stays valid when the vector grows, since
        // only the unique_ptr moves, and it ends in TearDown.
        pel::CTexture* texture = textures.back().get();
        EXPECT_EQ(texture->CreatePlain(1, 1, 28, "plain"), pel::gfx::kOk);
        pel::RegisterTextureName(texture, name);
        return texture;
    }
    static std::string Portrait(int32_t index) { return "Bustup/" + GetPortraitName(index) + ".png"; }

    std::unique_ptr<userpictures::CurrentFolder> folder;
    std::vector<std::unique_ptr<pel::CTexture>> textures;
    pel::CTexture* placeholder = nullptr;
    pel::log::Capture previousCapture = nullptr;
};

TEST_F(UserPictureTest, WithoutTheFolderAtStartNothingIsPolledAllRun)
{
    pel::CTexture* first = Texture(GetPortraitName(0));
    auto* pictures = new CModMng;
    EXPECT_FALSE(pictures->HasPortraitFolder());
    EXPECT_FALSE(pictures->HasFriendshipFolder());
    // The folder comes after the constructor has looked for it, so even an explicit poll ignores
    // it. The time stamp stays 0, the value for a picture that was not loaded.
    std::filesystem::create_directory("Bustup");
    WritePicture(Portrait(0), 4, kStart);
    pictures->PollPortraits();
    EXPECT_EQ(first->m_width, 1u);
    EXPECT_EQ(pictures->GetTimeStamp(GetPortraitName(0)), 0);
}

TEST_F(UserPictureTest, TheFirstPollLoadsEveryFileThenOnlyTimesMoreThanTwoSecondsApart)
{
    std::filesystem::create_directory("Bustup");
    pel::CTexture* first = Texture(GetPortraitName(0));
    pel::CTexture* last = Texture(GetPortraitName(kPortraitCount - 1));
    pel::CTexture* absent = Texture(GetPortraitName(7));
    WritePicture(Portrait(0), 4, kStart);
    WritePicture(Portrait(kPortraitCount - 1), 6, kStart);

    auto* pictures = new CModMng; // the first poll
    EXPECT_TRUE(pictures->HasPortraitFolder());
    EXPECT_EQ(first->m_width, 4u);
    EXPECT_EQ(last->m_width, 6u);
    EXPECT_EQ(absent->m_width, 1u);
    // A reload fills the existing texture object: its name, its registration and pointers held
    // elsewhere stay valid.
    EXPECT_EQ(first->GetName(), GetPortraitName(0));
    EXPECT_EQ(pel::FindTexture(GetPortraitName(0)), first);
    EXPECT_EQ(pictures->GetTimeStamp(GetPortraitName(0)), kStart);

    // The difference from the loaded time must be more than 2 seconds. kStart + 2 is exactly 2
    // away and is ignored; kStart + 3 is 3 away and loads.
    WritePicture(Portrait(0), 8, kStart + 2);
    pictures->PollPortraits();
    EXPECT_EQ(first->m_width, 4u);
    WritePicture(Portrait(0), 8, kStart + 3);
    pictures->PollPortraits();
    EXPECT_EQ(first->m_width, 8u);
    EXPECT_EQ(pictures->GetTimeStamp(GetPortraitName(0)), kStart + 3);
    // An older file counts as a change too.
    WritePicture(Portrait(0), 5, kStart - 10);
    pictures->PollPortraits();
    EXPECT_EQ(first->m_width, 5u);

    // The folder goes away: polls stop, and come back with it.
    std::filesystem::remove_all("Bustup");
    pictures->PollPortraits();
    // A poll without the folder keeps the recorded time of kStart - 10. The new file is then 110
    // seconds away from it and loads as an ordinary change.
    EXPECT_EQ(pictures->GetTimeStamp(GetPortraitName(0)), kStart - 10);
    std::filesystem::create_directory("Bustup");
    WritePicture(Portrait(0), 9, kStart + 100);
    pictures->PollPortraits();
    EXPECT_EQ(first->m_width, 9u);
}

TEST_F(UserPictureTest, NothingIsSwappedDuringAConversation)
{
    std::filesystem::create_directory("Bustup");
    pel::CTexture* first = Texture(GetPortraitName(3));
    auto* pictures = new CModMng;
    // Written after the constructor's poll, so the picture is still waiting to be loaded when the
    // conversation starts.
    WritePicture(Portrait(3), 4, kStart);
    auto scene = std::make_unique<CAdvScene>();
    EXPECT_FALSE(scene->IsActive());
    scene->SetActive(true);
    pictures->PollPortraits();
    EXPECT_EQ(first->m_width, 1u);
    scene->SetActive(false);
    // The change was only put off: the first poll after the conversation picks it up.
    pictures->PollPortraits();
    EXPECT_EQ(first->m_width, 4u);
}

TEST_F(UserPictureTest, FilesOfThreeMebibytesAndPlaceholderNamesAreSkipped)
{
    std::filesystem::create_directory("Bustup");
    struct Case {
        int32_t portrait;
        std::size_t size;
        bool registered;
        uint32_t width;
    };
    // The limit is 3 * 1024 * 1024 = 3145728 bytes: a file of that size is refused, and one byte
    // less loads. Portrait 12 has a file but no texture of its own.
    const Case cases[] = {
        {10, 3145728, true, 1},
        {11, 3145727, true, 4},
        {12, 0, false, 0},
    };
    for (const Case& c : cases) {
        if (c.registered) Texture(GetPortraitName(c.portrait));
        WritePicture(Portrait(c.portrait), 4, kStart, c.size);
        if (c.size != 0) {
            EXPECT_EQ(pel::GetLooseFileSize(Portrait(c.portrait)), c.size);
        }
    }
    auto* pictures = new CModMng;
    for (const Case& c : cases) {
        pel::CTexture* texture = pel::FindTexture(GetPortraitName(c.portrait));
        if (!c.registered) {
            // The lookup gives the placeholder here. Loading the portrait into it would show that
            // picture for every missing texture.
            EXPECT_EQ(texture, placeholder);
            EXPECT_EQ(placeholder->m_width, 1u);
            EXPECT_EQ(placeholder->GetName(), "tofu");
        } else {
            EXPECT_EQ(texture->m_width, c.width) << c.portrait;
        }
    }
    // A refused file leaves no time stamp.
    EXPECT_EQ(pictures->GetTimeStamp(GetPortraitName(10)), 0);
    EXPECT_EQ(pictures->GetTimeStamp(GetPortraitName(11)), kStart);
}

TEST_F(UserPictureTest, FriendshipPicturesReloadAtEveryCallAndStayInTheirFolder)
{
    std::filesystem::create_directory("Friendship");
    pel::CTexture* picture = Texture("friend_05");
    // Friendship/../friend_06.png leads to a file that exists, and the texture is registered too,
    // so it is the check of the name that must stop this one.
    pel::CTexture* outside = Texture("../friend_06");
    WritePicture("Friendship/friend_05.png", 4, kStart);
    WritePicture("friend_06.png", 4, kStart);
    auto* pictures = new CModMng;
    EXPECT_TRUE(pictures->HasFriendshipFolder());
    EXPECT_FALSE(pictures->HasPortraitFolder());
    for (int call = 0; call < 2; ++call) {
        // Sets the width to 2 so that the reload to 4 can be seen. The file time is the same in
        // both rounds, so the second one shows that times do not matter here.
        ASSERT_EQ(picture->CreatePlain(2, 2, 28, "plain"), pel::gfx::kOk);
        pictures->ReplaceFriendshipPicture("friend_05");
        EXPECT_EQ(picture->m_width, 4u) << call;
    }
    pictures->ReplaceFriendshipPicture("../friend_06");
    EXPECT_EQ(outside->m_width, 1u);
    pictures->ReplaceFriendshipPicture("tofu_not_loaded");
    EXPECT_EQ(placeholder->m_width, 1u);

    std::filesystem::remove_all("Friendship");
    ASSERT_EQ(picture->CreatePlain(2, 2, 28, "plain"), pel::gfx::kOk);
    pictures->ReplaceFriendshipPicture("friend_05");
    EXPECT_EQ(picture->m_width, 2u);
}

TEST_F(UserPictureTest, PicturesTooLargeForATextureOrNotPngLeaveTheOldOne)
{
    std::filesystem::create_directory("Friendship");
    pel::CTexture* wide = Texture("wide");
    pel::CTexture* broken = Texture("broken");
    userpictures::WriteFile("Friendship/wide.png", pngw::WritePng(20000, 16, 0xFFFFFFFFu));
    // A PNG signature and header chunk take 8 + 25 = 33 bytes. Cut at 40, the file still states a
    // valid size but its image data is missing, so the failure comes after the header has been
    // read.
    std::vector<uint8_t> cut = pngw::WritePng(8, 8, 0xFFFFFFFFu);
    cut.resize(40);
    userpictures::WriteFile("Friendship/broken.png", cut);
    auto* pictures = new CModMng;
    pictures->ReplaceFriendshipPicture("wide");
    EXPECT_EQ(wide->m_width, 1u);
    ASSERT_EQ(LogLines().size(), 1u);
    // The log line gives the refused size, so that a user can tell why the picture did not change.
    EXPECT_NE(LogLines()[0].find("20000 x 16"), std::string::npos);
    pictures->ReplaceFriendshipPicture("broken");
    EXPECT_EQ(broken->m_width, 1u);
    EXPECT_EQ(LogLines().size(), 2u);
    userpictures::WriteFile("Friendship/broken.png", {'n', 'o', 't'});
    pictures->ReplaceFriendshipPicture("broken");
    EXPECT_EQ(broken->m_width, 1u);
}

TEST(UserPictureNames, OnlyPlainNamesAndLooseFileTimes)
{
    EXPECT_TRUE(IsPlainFileName("adv_026_00_usually"));
    // Both kinds of slash are refused, as are the empty name and the two dot names, so a name
    // cannot lead out of its folder.
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "../x", "/abs"}) {
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    }
    userpictures::CurrentFolder folder;
    WritePicture("a.png", 1, kStart + 5);
    EXPECT_EQ(pel::GetLooseFileTime("a.png"), kStart + 5);
    // A missing file reports time 0 and not an error.
    EXPECT_EQ(pel::GetLooseFileTime("none.png"), 0);
}

} // namespace
