/*
 * Writes small shader objects to a temporary content folder, starts the application system and
 * checks which programs it builds from them. The objects differ in marks such as the number of
 * inputs or a sampler slot, so the finished program shows which file a stage came from. The base
 * fixture has to run first because the content folder lies inside its save folder, and the device
 * has to exist before the system starts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "appsystem_fixture.h"
#include "fxo/fxowriter.h"
#include "render/device/cdevice.h"
#include "render/shader/cshader.h"
#include "storage/resource/resourcepath.h"
#include "sys/appsystem/cpelappsystem.h"

namespace {

using appsystem_test::AppSystemFixture;
namespace fxo = pel::fxo;

// Loose content with a shader folder, and a device as the window thread
// makes it.
class ShaderStartupTest : public AppSystemFixture {
protected:
    void SetUp() override
    {
        AppSystemFixture::SetUp();
        m_saved = pel::GetResourceRoots();
        pel::ResourceRoots roots = m_saved;
        roots.looseRoot = m_dir + "/content/";
        pel::SetResourceRoots(roots);
        m_shaders = m_dir + "/content/resource/shader/";
        std::filesystem::create_directories(m_shaders);
        ASSERT_TRUE(pel::GetDevice()->Init(nullptr, 1280, 720, 8, 28, 45, 0, 2, 0, 3));
    }
    void TearDown() override
    {
        if (pel::HasDevice()) pel::GetDevice()->Release();
        // The roots are global, so they go back before the base fixture deletes the folder they
        // point to.
        pel::SetResourceRoots(m_saved);
        AppSystemFixture::TearDown();
    }
    void Write(const std::string& name, const fxo::Object& o) { ASSERT_TRUE(fxo::WriteFile(m_shaders + name, fxo::Build(o))); }

    pel::ResourceRoots m_saved;
    std::string m_shaders;
};

TEST_F(ShaderStartupTest, BaseProgramsAndTheirVariantsAreLoaded)
{
    fxo::Object vs;
    vs.inputs = {fxo::Input("POSITION", 0, 0x7)};
    fxo::Object skinning;
    skinning.inputs = {fxo::Input("POSITION", 0, 0x7), fxo::Input("BLENDINDICES", 0, 0xF, pel::gfx::kComponentUint)};
    fxo::Object ps;
    ps.stage = pel::gfx::ShaderStage::Pixel;
    ps.bindings = {fxo::Sampler("sampler0", 4)};
    fxo::Object gs;
    gs.stage = pel::gfx::ShaderStage::Geometry;
    Write("x_vs.fxo", vs);
    Write("x_ps.fxo", ps);
    Write("x_gs.fxo", gs);
    Write("x_skinning_vs.fxo", skinning);
    Write("y_insect_vs.fxo", vs);

    // Counted first, as programs from earlier tests may still be there. The files should add two,
    // x and x_skinning.
    const std::size_t before = pel::ShaderCount();
    const bool spriteBefore = pel::FindShader("DrawSpriteShader") != nullptr;
    auto system = std::make_unique<CPelAppSystem>();
    // The post passes' sprite renderers add the sprite program when it is missing.
    EXPECT_EQ(pel::ShaderCount(), before + 2 + (spriteBefore ? 0 : 1));

    pel::CShader* x = pel::FindShader("x");
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->m_vertex && x->m_pixel && x->m_geometry);
    ASSERT_TRUE(x->m_layout);
    EXPECT_EQ(x->m_layout->GetElements().size(), 1u);

    pel::CShader* variant = pel::FindShader("x_skinning");
    ASSERT_NE(variant, nullptr);
    EXPECT_TRUE(variant->m_pixel);
    EXPECT_EQ(variant->FindSamplerSlot("sampler0"), 4u); // x's pixel object
    // The variant takes its vertex stage from its own file and its pixel stage from x, but not x's
    // geometry stage.
    EXPECT_FALSE(variant->m_geometry);
    ASSERT_TRUE(variant->m_layout);
    EXPECT_EQ(variant->m_layout->GetElements().size(), 2u); // the variant's vertex object

    // The name merely contains _ins, so it is no variant of y and yields no program at all.
    EXPECT_EQ(pel::FindShader("y_insect"), nullptr);
    EXPECT_EQ(pel::FindShader("y"), nullptr);
    EXPECT_EQ(pel::FindShader("x_ins"), nullptr);
    system.reset();
}

} // namespace
