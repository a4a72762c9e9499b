/*
 * Pins HashFnv1a64 to fixed 64-bit results, so a change to the algorithm shows up here.
 */
#include "sys/base/hash.h"

#include <gtest/gtest.h>

namespace {

TEST(Hash, Fnv1a64KnownValues)
{
    EXPECT_EQ(pel::HashFnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(pel::HashFnv1a64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(pel::HashFnv1a64("foobar"), 0x85944171f73967e8ull);
}

} // namespace
