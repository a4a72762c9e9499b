/*
 * Checks how a language number turns the _LANG part of a texture name into an ending, and that the
 * localized name is the one looked up in the texture cache. Language -1 stands for the message
 * store's language, so that test creates the global store, sets its language and deletes it again
 * at the end.
 */
#include <gtest/gtest.h>

#include "game/talk/cmessage.h"
#include "game/talk/localizedfile.h"
#include "render/texture/ctexture.h"

TEST(LocalizedTexture, LanguageEndings)
{
    struct Case {
        int language;
        const char* name;
    };
    // Numbers without an ending of their own, here 5 to 8, 12, 19 and -5, get the ja ending.
    const Case cases[] = {{0, "ui_ja.png"},  {1, "ui_us.png"},  {2, "ui_fr.png"},  {3, "ui_es.png"},
                          {4, "ui_de.png"},  {5, "ui_ja.png"},  {6, "ui_ja.png"},  {7, "ui_ja.png"},
                          {8, "ui_ja.png"},  {9, "ui_kr.png"},  {10, "ui_tw.png"}, {11, "ui_cn.png"},
                          {12, "ui_ja.png"}, {19, "ui_ja.png"}, {-5, "ui_ja.png"}};
    for (const Case& c : cases) {
        EXPECT_EQ(LocalizeTextureName("ui_LANG.png", c.language), c.name) << c.language;
    }
    EXPECT_EQ(LocalizeTextureName("ui.png", 3), "ui.png");
    // One replacement per name: the first _LANG becomes _fr and the second stays.
    EXPECT_EQ(LocalizeTextureName("a_LANG_LANG.png", 2), "a_fr_LANG.png");
    EXPECT_EQ(LocalizeTextureName("", 2), "");
}

TEST(LocalizedTexture, MinusOneIsTheMessageStoresLanguage)
{
    // No message store: the default ending.
    EXPECT_EQ(LocalizeTextureName("ui_LANG.png", -1), "ui_ja.png");
    CreateMessage();
    ASSERT_NE(CMessage::GetInstance(), nullptr);
    CMessage::GetInstance()->SetLanguage(10);
    EXPECT_EQ(LocalizeTextureName("ui_LANG.png", -1), "ui_tw.png");
    delete CMessage::GetInstance();
}

TEST(LocalizedTexture, FoundInTheTextureCache)
{
    auto* texture = new pel::CTexture();
    pel::RegisterTextureName(texture, "ui_es.png");
    EXPECT_EQ(FindLocalizedTexture("ui_LANG.png", 3), texture);
    delete texture;
}
