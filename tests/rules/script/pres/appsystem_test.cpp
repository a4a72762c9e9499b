/*
 * Runs short event scripts against a live app system and reads back the colour filter, depth of
 * field switch and simple texture they leave behind, then checks the filter's matrices without a
 * script. In the first test one system serves each script in turn, so a later check starts from
 * the state the earlier commands left. The second test drives its own filter object, but writes to
 * a filter table that other filter objects share.
 */
#include <gtest/gtest.h>

#include <memory>

#include "render/post/colorfiltertable.h"
#include "render/post/cpostrenderbase.h"
#include "render/texture/ctexture.h"
#include "rules/script/pres/presfixture.h"
#include "storage/playdata/cplaydata.h"
#include "sys/appsystem/appsystem_fixture.h"
#include "sys/appsystem/cpelappsystem.h"

namespace {

using appsystem_test::AppSystemFixture;
using prestest::Call;
using prestest::RunOnce;

TEST_F(AppSystemFixture, PresColourFilterDepthOfFieldAndEventTexture)
{
    CPlaydata playdata;
    auto system = std::make_unique<CPelAppSystem>();
    pel::CColorFilterRender* filter = system->GetColorFilterRender();
    ASSERT_NE(filter, nullptr);
    farmtest::FarmGame g;

    RunOnce(g, Call(402, {1}) + "end");
    EXPECT_EQ(filter->m_filterType, 1);
    // Filter types outside 0..13 leave the filter as it was.
    RunOnce(g, Call(402, {14}) + Call(402, {-1}) + "end");
    EXPECT_EQ(filter->m_filterType, 1);
    filter->m_brightness = 0.5f;
    // The brightness set above goes into the matrix when the type is chosen: 0.5 is expected as a
    // diagonal scale of 1 + 0.5 = 1.5.
    RunOnce(g, Call(402, {9}) + "end");
    EXPECT_EQ(filter->m_filterType, 9);
    EXPECT_FLOAT_EQ(filter->GetMatrix()[0], 1.5f);
    EXPECT_FLOAT_EQ(filter->GetMatrix()[15], 0.0f);

    playdata.Options().dof = 1;
    RunOnce(g, Call(462, {0}) + "end");
    EXPECT_FALSE(system->GetDofSwitch());
    RunOnce(g, Call(462, {3}) + "end");
    EXPECT_TRUE(system->GetDofSwitch());
    // The player's option overrides the script: the switch is still on from argument 3, and with
    // the option at 0 even a non-zero argument must turn it off.
    playdata.Options().dof = 0;
    RunOnce(g, Call(462, {1}) + "end");
    EXPECT_FALSE(system->GetDofSwitch());

    pel::CTexture texture;
    pel::RegisterTextureName(&texture, "event_tex");
    RunOnce(g, ".string \"event_tex\"\n" + Call(454, {0}) + "end");
    EXPECT_EQ(system->GetSimpleTextureRender()->GetPicture(), &texture);
    // Locals are destroyed in reverse order, so the texture goes before the system; clearing the
    // picture here also leaves the render holding no pointer to it.
    RunOnce(g, Call(455) + "end");
    EXPECT_EQ(system->GetSimpleTextureRender()->GetPicture(), nullptr);
}

TEST(PresColourFilter, ComputedAndTableFilters)
{
    pel::CColorFilterRender filter(0);
    filter.m_emboss = 2.0f;
    filter.SetFilter(pel::CColorFilterRender::kEmboss);
    // The rows -2 -1 0, -1 0 1 and 0 1 2 multiplied by the strength 2.0, so the first entry is -2
    // * 2 = -4.
    const float emboss[16] = {-4, -2, 0, 0, -2, 0, 2, 0, 0, 2, 4, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(filter.GetMatrix()[i], emboss[i]) << i;
    }
    filter.m_contrast = -1.0f;
    filter.SetFilter(pel::CColorFilterRender::kContrast);
    EXPECT_FLOAT_EQ(filter.GetMatrix()[0], 1.0f);
    EXPECT_FLOAT_EQ(filter.GetMatrix()[12], 0.0f);
    filter.m_contrast = 1.0f;
    filter.SetFilter(pel::CColorFilterRender::kContrast);
    EXPECT_FLOAT_EQ(filter.GetMatrix()[0], 2.0f);
    // The offset keeps mid grey in place: with scale 2, 128/255 * 2 - 128/255 is 128/255 again.
    EXPECT_FLOAT_EQ(filter.GetMatrix()[12], -128.0f / 255.0f);

    const float grey[16] = {0.213f, 0.213f, 0.213f, 0, 0.715f, 0.715f, 0.715f, 0, 0.072f, 0.072f, 0.072f, 0, 0, 0, 0, 1};
    pel::CColorFilterRender::SetFilterTableEntry(1, grey);
    filter.SetFilter(1);
    EXPECT_FLOAT_EQ(filter.GetMatrix()[4], 0.715f);
    filter.SetFilter(0);
    EXPECT_FLOAT_EQ(filter.GetMatrix()[4], 0.0f);
    EXPECT_FLOAT_EQ(filter.GetMatrix()[5], 1.0f);
    // The table entry is static and outlives this test, so the stock matrix is put back for
    // whatever runs next in the process.
    pel::CColorFilterRender::SetFilterTableEntry(1, pel::ColorFilterMatrixTable[1]);
}

} // namespace
