// CArcMng::Find over ten archives of 1,000 entries each beside a hash-map
// lookup of the same names.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "benchratio.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "storage/resource/resourcepath.h"

namespace {

// Ten archive files are written to a fresh temporary folder and opened through the resource path,
// and one shared fixture keeps them for both benchmarks. The fixture also draws 256 query names
// and fills a hash map with what the manager's Find returned for each entry. Both loops then walk
// the same queries in the same order, so they differ only in the lookup.
constexpr int kArchives = 10;
constexpr int kPerArchive = 1000;

std::string EntryName(int arc, int i)
{
    return "model/chara_" + std::to_string(arc) + "_" + std::to_string(i) + ".zem";
}

// A flat table of kPerArchive entries, each with 4 bytes of data.
std::vector<uint8_t> BuildArchive(int arc)
{
    // The table takes 64,000 bytes and the data follows it: entry 0 points at 64,000 and entry 999
    // at 67,996, the last 4 of 68,000 bytes.
    const std::size_t tableEnd = 64 * kPerArchive;
    std::vector<uint8_t> b(tableEnd + 4 * kPerArchive, 0);
    for (int i = 0; i < kPerArchive; ++i) {
        uint8_t* e = &b[64 * i];
        // Only the first entry carries the count, low byte first: 1000 is stored as 0xE8, 0x03.
        if (i == 0) {
            e[0] = kPerArchive & 0xFF;
            e[1] = kPerArchive >> 8;
        }
        const uint32_t offset = static_cast<uint32_t>(tableEnd + 4 * i);
        const uint32_t size = 4;
        std::memcpy(e + 4, &offset, 4);
        std::memcpy(e + 8, &size, 4);
        const std::string name = EntryName(arc, i);
        // The longest name has 21 characters and 48 bytes are left in the entry, so the zeroed
        // buffer also ends the string.
        std::memcpy(e + 16, name.data(), name.size());
    }
    return b;
}

struct Fixture {
    std::filesystem::path dir;
    std::vector<std::unique_ptr<pel::CArc>> arcs;
    std::vector<std::string> queries;
    std::unordered_map<std::string, const uint8_t*> map;

    Fixture()
    {
        char pattern[] = "/tmp/pel_arcbench_XXXXXX";
        dir = mkdtemp(pattern);
        pel::ResourceRoots roots;
        roots.looseRoot = dir.string() + "/";
        roots.discImagePath = (dir / "none").string();
        roots.developmentImagePath = (dir / "none").string();
        pel::SetResourceRoots(roots);
        pel::CreateArcMng();
        for (int a = 0; a < kArchives; ++a) {
            const auto bytes = BuildArchive(a);
            const std::string name = "arc" + std::to_string(a) + ".bin";
            // The stream is a temporary, closed at the end of this statement, so the file is
            // complete before CArc opens it.
            std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                               static_cast<std::streamsize>(bytes.size()));
            arcs.push_back(std::make_unique<pel::CArc>(pel::GetResourcePath(name, false)));
        }
        std::mt19937 rng(99);
        for (int q = 0; q < 256; ++q) {
            queries.push_back(EntryName(static_cast<int>(rng() % kArchives), static_cast<int>(rng() % kPerArchive)));
        }
        for (int a = 0; a < kArchives; ++a) {
            for (int i = 0; i < kPerArchive; ++i) {
                const std::string n = EntryName(a, i);
                map.emplace(n, pel::CArcMng::GetInstance()->Find(n));
            }
        }
    }
    ~Fixture()
    {
        // The archives go while the manager still exists; left to the member destructors, they
        // would outlive it.
        arcs.clear();
        pel::DestroyArcMng();
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Fixture& Get()
{
    // Built on the first call, which both benchmarks make ahead of their timed loop, and kept
    // until the program exits.
    static Fixture f;
    return f;
}

void BM_ArcMngFind(benchmark::State& state)
{
    Fixture& f = Get();
    std::size_t q = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division and relies on there being exactly 256
        // queries, a power of two.
        benchmark::DoNotOptimize(pel::CArcMng::GetInstance()->Find(f.queries[q++ & 255]));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ArcMngFind);

void BM_HashMapFind(benchmark::State& state)
{
    Fixture& f = Get();
    std::size_t q = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.map.find(f.queries[q++ & 255]));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_HashMapFind);

} // namespace

int main(int argc, char** argv)
{
    return pel_bench::RunWithRatios(argc, argv, {{"BM_ArcMngFind", "BM_HashMapFind", "Find over 10,000 entries"}});
}
