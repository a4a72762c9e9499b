#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/field/effectmodelnames.h"

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Chunk(const std::string& tag, const std::vector<uint8_t>& body, int sizeDelta = 0)
{
    std::vector<uint8_t> out(tag.begin(), tag.end());
    PutU32(out, static_cast<uint32_t>(static_cast<int>(body.size() + 8) + sizeDelta));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> Text(const std::string& s, bool terminated = true)
{
    std::vector<uint8_t> out(s.begin(), s.end());
    if (terminated) out.push_back(0);
    return out;
}

std::vector<uint8_t> Image(const std::vector<std::vector<uint8_t>>& chunks)
{
    std::vector<uint8_t> body;
    for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    std::vector<uint8_t> out = {'P', 'E', 'B', '0'};
    PutU32(out, static_cast<uint32_t>(body.size() + 8));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(EffectModelNames, ListsNamesOfModelListsOnly)
{
    const auto mdll = Chunk("MDLL", Concat(Chunk("NAME", Text("spark")), Chunk("NAME", Text("ring"))));
    const auto other = Chunk("EMIT", Chunk("NAME", Text("not")));
    const auto image = Image({other, mdll});
    EXPECT_EQ(ReadEffectModelNames(image), (std::vector<std::string>{"spark.zem", "ring.zem"}));
}

TEST(EffectModelNames, MalformedChunksEndTheWalk)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        std::vector<std::string> names;
    };
    const auto good = Chunk("MDLL", Chunk("NAME", Text("a")));
    const std::vector<Case> cases = {
        {"size below the head", Image({Chunk("EMIT", {}, -4), good}), {}},
        {"past the image", Image({good, Chunk("MDLL", Chunk("NAME", Text("b")), 40)}), {"a.zem"}},
        {"sub-chunk past its list", Image({Chunk("MDLL", Chunk("NAME", Text("b"), 8))}), {}},
        {"name without its end", Image({Chunk("MDLL", Chunk("NAME", Text("abc", false)))}), {"abc.zem"}},
        {"short image", {1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadEffectModelNames(c.image), c.names) << c.what;
    }
}

TEST(EffectModelNames, NameStopsAt1023Characters)
{
    const std::string longName(1500, 'x');
    const auto image = Image({Chunk("MDLL", Chunk("NAME", Text(longName)))});
    const auto names = ReadEffectModelNames(image);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], std::string(1023, 'x') + ".zem");
}

} // namespace
