/*
 * Registers callbacks with the render manager under 32-bit keys, draws, and compares the order in
 * which they ran with the expected one. Each callback appends a number to a list in the fixture,
 * so the list records both which passes ran and when. Every test gets its own manager, created
 * with the fixture and deleted in TearDown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/manager/crendermanager.h"

namespace {

// A manager whose passes note their key when they run.
class RenderManagerTest : public ::testing::Test {
protected:
    void TearDown() override { delete CRenderManager::GetInstance(); }

    // The callbacks capture the fixture and write to its list, so the manager must not draw after
    // the fixture is gone.
    void Add(uint32_t key) { EXPECT_TRUE(manager->SetRenderFunc([this, key] { ran.push_back(key); }, key)); }

    CRenderManager* manager = CreateRenderManager();
    std::vector<uint32_t> ran;
};

TEST_F(RenderManagerTest, ATakenKeyKeepsItsFirstCallback)
{
    EXPECT_EQ(CreateRenderManager(), manager);
    EXPECT_TRUE(manager->SetRenderFunc([this] { ran.push_back(1); }, 0x300C8));
    // The refused call must leave the first callback in place, which is why the draw below yields
    // 1 and not 2.
    EXPECT_FALSE(manager->SetRenderFunc([this] { ran.push_back(2); }, 0x300C8));
    manager->DrawAll();
    EXPECT_EQ(ran, (std::vector<uint32_t>{1}));

    EXPECT_TRUE(manager->RemoveRenderFunc(0x300C8));
    EXPECT_FALSE(manager->RemoveRenderFunc(0x300C8));
    EXPECT_TRUE(manager->SetRenderFunc([this] { ran.push_back(2); }, 0x300C8));
    ran.clear();
    manager->DrawAll();
    EXPECT_EQ(ran, (std::vector<uint32_t>{2}));
    EXPECT_EQ(manager->GetPassCount(), 1u);
}

TEST_F(RenderManagerTest, PassesRunInAscendingUnsignedKeyOrder)
{
    // The keys are added out of order, so running them in insertion order would fail.
    for (uint32_t key : {0x700C8u, 0x60000u, 0x300C8u, 0x100C8u, 0x500C8u, 0x200C8u, 0x400C8u}) Add(key);
    manager->DrawAll();
    EXPECT_EQ(ran, (std::vector<uint32_t>{0x100C8, 0x200C8, 0x300C8, 0x400C8, 0x500C8, 0x60000, 0x700C8}));

    // The map view's passes interleave by stage; a key with the top bit
    // set is a large unsigned number, not a negative one.
    for (uint32_t key : {0x4012Cu, 0x80000000u, 0x1012Cu, 0x3012Cu, 0x2012Cu}) Add(key);
    ran.clear();
    manager->DrawAll();
    EXPECT_EQ(ran, (std::vector<uint32_t>{0x100C8, 0x1012C, 0x200C8, 0x2012C, 0x300C8, 0x3012C, 0x400C8, 0x4012C,
                                          0x500C8, 0x60000, 0x700C8, 0x80000000}));
}

TEST_F(RenderManagerTest, AnEmptyCallbackIsSkipped)
{
    // A null callback is still accepted and takes its key. It sorts ahead of 0x200C8, so the draw
    // reaches it first and must still go on to the next pass.
    EXPECT_TRUE(manager->SetRenderFunc(nullptr, 0x100C8));
    Add(0x200C8);
    EXPECT_NO_THROW(manager->DrawAll());
    EXPECT_EQ(ran, (std::vector<uint32_t>{0x200C8}));
}

} // namespace
