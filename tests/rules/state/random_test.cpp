/*
 * Checks two random number generators: a runtime one that gives values up to kRuntimeRandMax and
 * can be fed by a scripted source, and the shared one seeded with four words. Both keep their
 * state outside the tests, so a test seeds before it draws, and the last one puts the shared state
 * back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "geom/mathkit.h"
#include "rules/runtime/crand.h"

TEST(RuntimeRand, SequenceOfTheHandheldRuntime)
{
    SeedRuntimeRand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected) {
        EXPECT_EQ(RuntimeRand(), e);
    }
}

TEST(RuntimeRand, SeededRunsRepeatAndStayInRange)
{
    const uint32_t seeds[] = {0u, 7u, 0xFFFFFFFFu, 123456u};
    for (uint32_t seed : seeds) {
        SeedRuntimeRand(seed);
        std::vector<int> first;
        for (int i = 0; i < 1000; ++i) {
            const int v = RuntimeRand();
            EXPECT_GE(v, 0);
            EXPECT_LE(v, kRuntimeRandMax);
            first.push_back(v);
        }
        SeedRuntimeRand(seed);
        for (int v : first) {
            EXPECT_EQ(RuntimeRand(), v);
        }
    }
}

TEST(RuntimeRand, ScriptedSource)
{
    SeedRuntimeRand(1);
    int n = 0;
    // The captured counter makes the first draw 16383 and later ones 0x12345, which is too wide
    // and is cut to its low 15 bits, 0x2345.
    SetRuntimeRandSource([&n] { return n++ == 0 ? 16383 : 0x12345; });
    EXPECT_EQ(RuntimeRand(), 16383);
    EXPECT_EQ(RuntimeRand(), 0x12345 & 0x7FFF);
    // An empty function takes the script out again.
    SetRuntimeRandSource({});
    EXPECT_EQ(RuntimeRand(), 41) << "the generator's state was left alone";
}

TEST(Random, SeededRunsRepeat)
{
    RandomState saved;
    GetRandomState(saved);
    SetRandomSeed(1, 2, 3, 4);
    std::vector<uint32_t> first;
    for (int i = 0; i < 100; ++i) {
        first.push_back(Random());
    }
    SetRandomSeed(1, 2, 3, 4);
    for (uint32_t v : first) {
        EXPECT_EQ(Random(), v);
    }
    SetRandomState(saved);
}
