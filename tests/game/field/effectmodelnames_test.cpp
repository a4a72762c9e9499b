/*
 * Builds small effect images in memory, hands them to a CEffectMng and compares the model names
 * that ReadEffectModelNames gets back from it. The helpers nest: Text makes a string body, Chunk
 * puts a tag and a size before a body, and Image joins chunks under the file head. The last test
 * takes its image from the pebw writer instead, so the reader is also held against that layout.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "effect/ceffectmng.h"
#include "game/field/effectmodelnames.h"
#include "peb/pebwriter.h"

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The size field counts the 8 bytes of tag and size as well, so NAME with "a" and its zero says 2
// + 8 = 10. sizeDelta falsifies only that number; the body keeps its true length.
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

// The names the loader of a manager over `image` kept.
std::vector<std::string> ModelNames(const std::vector<uint8_t>& image)
{
    const CEffectMng mng(image);
    return ReadEffectModelNames(mng);
}

TEST(EffectModelNames, ListsNamesOfModelListsOnly)
{
    const auto mdll = Chunk("MDLL", Concat(Chunk("NAME", Text("spark")), Chunk("NAME", Text("ring"))));
    const auto other = Chunk("EMIT", Chunk("NAME", Text("not")));
    const auto image = Image({other, mdll});
    EXPECT_EQ(ModelNames(image), (std::vector<std::string>{"spark.zem", "ring.zem"}));
}

TEST(EffectModelNames, MalformedChunksEndTheWalk)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        std::vector<std::string> names;
    };
    const auto good = Chunk("MDLL", Chunk("NAME", Text("a")));
    // The -4 turns an empty chunk's size 8 into 4, less than its own head, and the good list
    // behind it is not reached. A list claiming 40 bytes too many still leaves the earlier a.zem.
    // A name lacking its zero is milder: it alone is dropped and d.zem follows.
    const std::vector<Case> cases = {
        {"size below the head", Image({Chunk("EMIT", {}, -4), good}), {}},
        {"past the image", Image({good, Chunk("MDLL", Chunk("NAME", Text("b")), 40)}), {"a.zem"}},
        {"sub-chunk past its list", Image({Chunk("MDLL", Chunk("NAME", Text("b"), 8))}), {}},
        {"name without its end", Image({Chunk("MDLL", Concat(Chunk("NAME", Text("abc", false)), Chunk("NAME", Text("d"))))}),
         {"d.zem"}},
        {"short image", {1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModelNames(c.image), c.names) << c.what;
    }
}

TEST(EffectModelNames, NameStopsAt1023Characters)
{
    const std::string longName(1500, 'x');
    const auto image = Image({Chunk("MDLL", Chunk("NAME", Text(longName)))});
    const auto names = ModelNames(image);
    ASSERT_EQ(names.size(), 1u);
    // The suffix is added after the cut, so the result has 1027 characters.
    EXPECT_EQ(names[0], std::string(1023, 'x') + ".zem");
}

TEST(EffectModelNames, AWrittenFileGivesItsNamesBesideItsEffects)
{
    namespace pw = pel::pebw;
    pw::Effect fx;
    fx.name = "fx";
    const auto image = pw::File({pw::Texture("fx_missing", 0, false, false), pw::ModelList({"fx_ring"}),
                                 pw::EffectChunk(fx), pw::ModelList({"fx_leaf"})});
    const CEffectMng mng(image);
    // Names from separate lists are joined in file order.
    EXPECT_EQ(ReadEffectModelNames(mng), (std::vector<std::string>{"fx_ring.zem", "fx_leaf.zem"}));
    EXPECT_EQ(mng.GetEffects().size(), 1u);
}

} // namespace
