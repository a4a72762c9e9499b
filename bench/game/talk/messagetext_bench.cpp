// CMessage::GetText over a loaded message archive beside copying the same
// texts out of a vector of strings.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "benchratio.h"
#include "game/talk/cmessage.h"
#include "message/msgbuilder.h"
#include "storage/arc/carcmng.h"
#include "storage/resource/resourcepath.h"

namespace {

constexpr int kTexts = 2000;
constexpr int kGroup = 28;

struct Fixture {
    std::filesystem::path dir;
    std::vector<std::u16string> texts;
    std::vector<uint32_t> ids;
    CMessage* store = nullptr;

    Fixture()
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/pel_msgbench_XXXXXX";
        dir = mkdtemp(pattern);
        pel::ResourceRoots roots;
        roots.looseRoot = dir.string() + "/";
        // Nothing is ever created under "none", so the archive can only come from the loose root.
        roots.discImagePath = (dir / "none").string();
        roots.developmentImagePath = (dir / "none").string();
        pel::SetResourceRoots(roots);
        pel::CreateArcMng();
        std::mt19937 rng(7);
        for (int i = 0; i < kTexts; ++i) {
            std::u16string text;
            const int length = 8 + static_cast<int>(rng() % 56);
            for (int k = 0; k < length; ++k) {
                text += static_cast<char16_t>(u'a' + rng() % 26);
            }
            texts.push_back(text);
        }
        for (int q = 0; q < 1024; ++q) {
            // An id is the group times 1,000,000 plus the text's index: 28000005 is text 5 of
            // group 28. The ids are drawn up front to keep the generator out of the timing.
            ids.push_back(static_cast<uint32_t>(kGroup * 1000000 + rng() % kTexts));
        }
        std::vector<uint8_t> lzs;
        pel::tools::BuildMessageArchive({{kGroup, pel::tools::BuildGroupFile(texts)}}, lzs);
        // The language here must be the one passed to SetLanguage below, or the store would look
        // for another file.
        const std::filesystem::path path = dir / CMessage::ArchiveName(1);
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before loading starts.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(lzs.data()), static_cast<std::streamsize>(lzs.size()));
        store = new CMessage;
        store->SetLanguage(1);
        // Loading advances only as the archive manager is updated, so it is driven here until the
        // texts are available.
        while (!store->IsReady()) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~Fixture()
    {
        // The store goes before the archive manager it loaded through. The error code keeps a
        // failed removal from throwing out of a destructor.
        delete store;
        pel::DestroyArcMng();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Fixture& Get()
{
    static Fixture f;
    return f;
}

void BM_GetText(benchmark::State& state)
{
    Fixture& f = Get();
    std::size_t q = 0;
    for (auto _ : state) {
        // The mask wraps the counter over the 1,024 ids and works only because that count is a
        // power of two.
        std::u16string text = f.store->GetText(f.ids[q++ & 1023]);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_GetText);

void BM_VectorCopy(benchmark::State& state)
{
    Fixture& f = Get();
    std::size_t q = 0;
    for (auto _ : state) {
        // Taking the remainder strips the group, so 28000005 reads texts[5]. Both benchmarks walk
        // the same ids and copy the same texts.
        std::u16string text = f.texts[f.ids[q++ & 1023] % 1000000];
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_VectorCopy);

} // namespace

int main(int argc, char** argv)
{
    return pel_bench::RunWithRatios(argc, argv, {{"BM_GetText", "BM_VectorCopy", "GetText / vector copy"}});
}
