/*
 * Checks the cache that maps names to textures: how a name is derived when a texture is created,
 * what FindTexture returns, and how renaming, deleting and failing change the entries. The first
 * texture to take a name holds it, and a later one of that name exists without being found. Two
 * small helper functions for extensions and formats are tested at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/devicefixture.h"
#include "render/texture/ctexture.h"
#include "texturefixture.h"

namespace {

using namespace pel;
using rendertest::DeviceTest;
using texturetest::TexturePtr;

// Makes a 4 x 4 texture that is registered under the name's stem. A null name is allowed and
// counts as empty.
TexturePtr Plain(const char* name)
{
    TexturePtr t(new CTexture());
    EXPECT_EQ(t->CreatePlain(4, 4, 28, name), gfx::kOk) << name;
    return t;
}

TEST_F(DeviceTest, DecodedNamesTakeTheStemTargetsTheirFullName)
{
    TexturePtr a = Plain("Dir/a.PNG");
    EXPECT_EQ(a->GetName(), "a");
    EXPECT_EQ(FindTexture("a"), a.get());
    EXPECT_EQ(FindTexture("Dir/a.PNG"), nullptr);
    // Both kinds of slash separate directories, and just the last extension is cut: from b.tar.png
    // the name b.tar remains.
    TexturePtr b = Plain("C:\\pics\\sub/b.tar.png");
    EXPECT_EQ(FindTexture("b.tar"), b.get());

    TexturePtr target(new CTexture());
    ASSERT_EQ(target->CreateTarget(8, 8, 28, "rt/Scene.png"), gfx::kOk);
    EXPECT_EQ(FindTexture("rt/Scene.png"), target.get());
    EXPECT_EQ(FindTexture("Scene"), nullptr);

    // A texture that has a name keeps it when it gets new resources.
    ASSERT_EQ(a->CreatePlain(2, 2, 61, "other.png"), gfx::kOk);
    EXPECT_EQ(a->GetName(), "a");
    EXPECT_EQ(FindTexture("a"), a.get());
    EXPECT_EQ(a->m_width, 2u);
}

TEST_F(DeviceTest, AnEmptyNameFindsOnlyTheFirstSuchTexture)
{
    TexturePtr first = Plain("");
    TexturePtr second = Plain(nullptr);
    EXPECT_EQ(FindTexture(""), first.get());
    // Deleting the texture that did not get the name must leave the holder's entry alone.
    second.reset();
    EXPECT_EQ(FindTexture(""), first.get());
}

TEST_F(DeviceTest, DuplicateNamesKeepTheFirstUntilItIsDeleted)
{
    CTexture fallback;
    // FindTexture returns the fallback for a name it does not have. It is a local object here, so
    // it has to be unset before the test ends.
    SetTextureFallback(&fallback);
    TexturePtr first = Plain("dup.png");
    TexturePtr second = Plain("dup.png");
    EXPECT_EQ(FindTexture("dup"), first.get());
    // Deleting or renaming the unregistered duplicate leaves the live one.
    RegisterTextureName(second.get(), "elsewhere");
    EXPECT_EQ(FindTexture("dup"), first.get());
    EXPECT_EQ(FindTexture("elsewhere"), second.get());
    TexturePtr third = Plain("dup.png");
    third.reset();
    EXPECT_EQ(FindTexture("dup"), first.get());
    first.reset();
    // The other duplicates were renamed or deleted, and none takes over the name when its holder
    // goes, so the lookup ends at the fallback.
    EXPECT_EQ(FindTexture("dup"), &fallback);
    SetTextureFallback(nullptr);
}

TEST_F(DeviceTest, RenamingMovesARegisteredTexture)
{
    TexturePtr t = Plain("old.png");
    RegisterTextureName(t.get(), "CMovie");
    EXPECT_EQ(t->GetName(), "CMovie");
    EXPECT_EQ(FindTexture("CMovie"), t.get());
    EXPECT_EQ(FindTexture("old"), nullptr);
    // A name another texture holds: this one is left out of the cache.
    TexturePtr other = Plain("busy.png");
    RegisterTextureName(t.get(), "busy");
    EXPECT_EQ(FindTexture("busy"), other.get());
    // The rename dropped the old entry before the new name was refused, so t can no longer be
    // found under either name.
    EXPECT_EQ(FindTexture("CMovie"), nullptr);
}

TEST_F(DeviceTest, FailedCreationsRegisterNothing)
{
    CTexture t;
    // One creation fails for its zero width and the next for its format; neither may leave a name
    // on the texture or in the cache.
    EXPECT_TRUE(gfx::Failed(t.CreatePlain(0, 4, 28, "zero.png")));
    EXPECT_TRUE(gfx::Failed(t.CreatePlain(4, 4, 500, "badformat.png")));
    EXPECT_EQ(FindTexture("zero"), nullptr);
    EXPECT_EQ(FindTexture("badformat"), nullptr);
    EXPECT_FALSE(t.m_texture);
    EXPECT_TRUE(t.GetName().empty());
}

TEST(TextureNames, ExtensionsAndTargetFormats)
{
    // The extension runs from the last dot to the end and includes the dot. Slashes are not looked
    // at, so "dir.v/file" gives ".v/file".
    const std::pair<const char*, const char*> exts[] = {
        {"a.png", ".png"}, {"dir/a.png.bak", ".bak"}, {"noext", ""}, {"x.", "."}, {"dir.v/file", ".v/file"},
    };
    for (const auto& [path, ext] : exts) EXPECT_EQ(GetFileExtension(path), ext) << path;
    const uint32_t formats[] = {61, 49, 28, 54, 34, 41, 16, 45, 40, 20, 46, 21};
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(ToDxgiFormat(i), formats[i]) << i;
    // The table has the indices 0 to 11; past its end the result is 0.
    EXPECT_EQ(ToDxgiFormat(12), 0u);
}

} // namespace
