/*
 * Tests shader translation that runs in a helper process and keeps its results as files in a cache
 * folder. Each test creates shaders through the device or asks for a batch, then looks at the
 * result, the count of helpers started, the cache files and the captured log. Cache folder, helper
 * path and time limit are settings of the whole process, so the fixture sets the folder before
 * each test and puts the path and the limit back after it. The spawn count runs on from test to
 * test and is therefore compared with a value taken beforehand. Several tests swap the helper for
 * a shell script to bring about one kind of failure.
 */
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "platform/gfx/shadertranslator.h"
#include "platform/gfx/vulkantranslatecache.h"
#include "platform/process/pprocess.h"
#include "sys/base/logcapture.h"
#include "handobjects.h"
#include "vulkanfixture.h"

namespace pel::gfx::vulkantest {
namespace {

namespace cfs = std::filesystem;

// Counts line ends, so a last line without one would not be counted.
std::size_t LineCount(const std::string& text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

// A file that cannot be opened reads as an empty string, so callers check for empty where the file
// has to exist.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary and closes at the end of this statement. The bytes are then on
    // file before the caller reads them, and a script is no longer open for writing when it is
    // started, which Linux would refuse.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each test gets a cache folder of its own and the build's helper back.
class ContainedTranslationTest : public VulkanTest {
protected:
    void SetUp() override
    {
        VulkanTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        std::string pattern = ::testing::TempDir() + "pel_shadercache_XXXXXX";
        // mkdtemp replaces the six X's in place, so from here on `pattern` holds the real folder
        // name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        // The cache folder is only named here and not created. Entries() counts 0 until something
        // has made it.
        cache = root + "KVELDAR/shaders/";
        vulkan::SetShaderCacheFolder(cache);
    }

    void TearDown() override
    {
        vulkan::SetShaderCacheFolder("");
        vulkan::SetTranslatorPath(PEL_TRANSLATOR_PATH);
        vulkan::SetTranslatorTimeLimit(std::chrono::seconds(5));
        // root is still empty when SetUp stopped early, and then there is nothing to remove.
        if (!root.empty()) cfs::remove_all(root);
    }

    // Also checks that a shader comes back exactly when the call succeeds. The shader is released
    // on return, so a second call with the same blob is a new request.
    HResult Create(ShaderStage stage, const Blob& blob)
    {
        Ref<Shader> s;
        const HResult r = device->CreateShader(stage, blob.data(), blob.size(), &s);
        EXPECT_EQ(Succeeded(r), bool(s));
        return r;
    }

    std::string EntryPath(ShaderStage stage, const Blob& blob) const
    {
        // `cache` ends in a slash, so the key can be appended as it is. The key depends on the
        // stage as well as on the bytes.
        return cache + vulkan::ShaderCacheKey(blob.data(), blob.size(), stage);
    }

    std::size_t Entries() const
    {
        if (!cfs::exists(cache)) return 0;
        // Counts whatever lies in the folder, so a leftover temporary file would show up in the
        // number.
        return std::size_t(std::distance(cfs::directory_iterator(cache), cfs::directory_iterator()));
    }

    // A stand-in helper: a shell script of `body`.
    std::string Script(const std::string& name, const std::string& body) const
    {
        // Scripts go into root, beside the cache folder and not inside it, so Entries() does not
        // count them. The file is created without execute permission, which the chmod below adds.
        const std::string path = root + name;
        WriteAll(path, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    std::string root, cache;
};

TEST_F(ContainedTranslationTest, CacheFolderFollowsTheEnvironment)
{
    const char* oldCache = std::getenv("XDG_CACHE_HOME");
    // Copied because the text getenv returns may change or go away once setenv is called below.
    const std::optional<std::string> saved = oldCache ? std::optional<std::string>(oldCache) : std::nullopt;
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    vulkan::SetShaderCacheFolder(std::nullopt);
    struct Case {
        const char* xdg; // null: unset
        std::string folder;
    };
    // A relative XDG_CACHE_HOME is treated like an unset one and falls back to HOME. Without HOME
    // either, the folder is empty.
    const Case cases[] = {
        {"/var/tmp/c", "/var/tmp/c/KVELDAR/shaders/"},
        {nullptr, home.empty() ? "" : home + "/.cache/KVELDAR/shaders/"},
        {"relative/c", home.empty() ? "" : home + "/.cache/KVELDAR/shaders/"},
    };
    for (const Case& c : cases) {
        if (c.xdg) {
            ::setenv("XDG_CACHE_HOME", c.xdg, 1);
        } else {
            ::unsetenv("XDG_CACHE_HOME");
        }
        EXPECT_EQ(vulkan::ShaderCacheFolder(), c.folder) << (c.xdg ? c.xdg : "unset");
    }
    // A translation lands in the folder the environment names.
    ::setenv("XDG_CACHE_HOME", (root + "xdg").c_str(), 1);
    const Blob vs = PassVertex();
    EXPECT_EQ(Create(ShaderStage::Vertex, vs), kOk);
    EXPECT_TRUE(cfs::exists(root + "xdg/KVELDAR/shaders/" + vulkan::ShaderCacheKey(vs.data(), vs.size(), ShaderStage::Vertex)));
    // The environment belongs to the whole process and has to be put back. The checks above are
    // not fatal, so this is reached even after one fails.
    if (saved) {
        ::setenv("XDG_CACHE_HOME", saved->c_str(), 1);
    } else {
        ::unsetenv("XDG_CACHE_HOME");
    }
}

TEST_F(ContainedTranslationTest, SecondStartSpawnsNothingForCachedPrograms)
{
    const Blob vs = PassVertex();
    const Blob ps = ConstantPixel(0.25f, 0.5f, 0.75f, 1);
    // A program that stops the translator costs one spawn too.
    ShaderStage stage;
    const Blob refused = ShaderCorpusInput("vulkanshader-abort-1.bin", &stage);
    // The stage is set only when the corpus file could be read, so this has to stop the test
    // before `stage` is used.
    ASSERT_FALSE(refused.empty());

    const uint64_t before = vulkan::TranslatorSpawns();
    EXPECT_EQ(Create(ShaderStage::Vertex, vs), kOk);
    EXPECT_EQ(Create(ShaderStage::Pixel, ps), kOk);
    logtest::LogCapture capture;
    EXPECT_EQ(Create(stage, refused), kFail);
    // One helper each for the vertex shader, the pixel shader and the refused program. The refusal
    // gets a cache entry too, which makes three files.
    EXPECT_EQ(vulkan::TranslatorSpawns(), before + 3);
    EXPECT_EQ(Entries(), 3u);
    EXPECT_EQ(LineCount(capture.Take()), 1u);

    // Nothing is held in memory between translations: these read the files
    // as the next start of the game would.
    EXPECT_EQ(Create(ShaderStage::Vertex, vs), kOk);
    EXPECT_EQ(Create(ShaderStage::Pixel, ps), kOk);
    EXPECT_EQ(Create(stage, refused), kFail);
    EXPECT_EQ(vulkan::TranslatorSpawns(), before + 3);
    const std::string again = capture.Take();
    // A refusal read from the cache is logged again, once, while the two good entries are read
    // without a word.
    EXPECT_EQ(LineCount(again), 1u) << again;
    EXPECT_NE(again.find("CDevice Error: "), std::string::npos);
    // The same bytes as another stage are another entry.
    EXPECT_NE(vulkan::ShaderCacheKey(ps.data(), ps.size(), ShaderStage::Pixel),
              vulkan::ShaderCacheKey(ps.data(), ps.size(), ShaderStage::Vertex));
}

TEST_F(ContainedTranslationTest, DamagedEntryIsIgnoredAndRewritten)
{
    struct Damage {
        const char* name;
        std::string (*apply)(std::string);
    };
    // Both shorter and longer files have to be noticed, and so does a changed byte in a file of
    // the right length.
    const Damage damages[] = {
        {"truncated", [](std::string s) { return s.substr(0, s.size() / 2); }},
        {"cut by one byte", [](std::string s) { return s.substr(0, s.size() - 1); }},
        {"empty", [](std::string) { return std::string(); }},
        {"a flipped SPIR-V byte", [](std::string s) { s[s.size() - 20] ^= 0x40; return s; }},
        {"a byte appended", [](std::string s) { return s + "x"; }},
    };
    float shade = 0.1f;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        const Blob ps = ConstantPixel(shade, 0, 0, 1);
        // A new colour gives each damage an entry of its own, so the count at the end is one file
        // per damage.
        shade += 0.1f;
        ASSERT_EQ(Create(ShaderStage::Pixel, ps), kOk);
        const std::string path = EntryPath(ShaderStage::Pixel, ps);
        const std::string good = ReadAll(path);
        ASSERT_FALSE(good.empty());
        WriteAll(path, d.apply(good));
        const uint64_t before = vulkan::TranslatorSpawns();
        EXPECT_EQ(Create(ShaderStage::Pixel, ps), kOk);
        EXPECT_EQ(vulkan::TranslatorSpawns(), before + 1);
        // The rewritten entry has to match the first byte for byte, so a translation may not
        // contain anything that varies from run to run. The third creation then reads it without a
        // helper.
        EXPECT_EQ(ReadAll(path), good);
        EXPECT_EQ(Create(ShaderStage::Pixel, ps), kOk);
        EXPECT_EQ(vulkan::TranslatorSpawns(), before + 1);
    }
    // No temporary file is left behind.
    EXPECT_EQ(Entries(), std::size(damages));
}

// Whether process `pid` is gone (or only waits to be reaped).
bool Gone(pid_t pid)
{
    // Signal 0 sends nothing and only asks whether the process exists. Another error than ESRCH
    // means that it does.
    if (::kill(pid, 0) != 0) return errno == ESRCH;
    const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    // The line reads like "12 (sleep) Z 1". The name may itself contain a bracket, so the last one
    // is taken, and the state letter stands two characters after it. If the process vanishes
    // before the file is read, the text is empty and the answer is false until the next try.
    const std::size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
}

TEST_F(ContainedTranslationTest, HangingHelperIsKilledAtTheTimeLimit)
{
    // The helper and what it started: both must go.
    const std::string pidFile = root + "sleeper.pid";
    // The shell starts a sleep, notes its process id and waits for it. Killing the shell alone
    // would leave the sleep running, which the check further down would find.
    vulkan::SetTranslatorPath(Script("hang.sh", "sleep 30 &\necho $! > " + pidFile + "\nwait"));
    vulkan::SetTranslatorTimeLimit(std::chrono::milliseconds(1000));
    const Blob ps = ConstantPixel(0, 1, 0, 1);
    logtest::LogCapture capture;
    const uint64_t before = vulkan::TranslatorSpawns();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Create(ShaderStage::Pixel, ps), kFail);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(1000));
    // Well below the 30 seconds of the sleep, so the creation cannot have waited for the script to
    // end by itself.
    EXPECT_LT(took, std::chrono::seconds(4));
    EXPECT_EQ(vulkan::TranslatorSpawns(), before + 1);
    const std::string log = capture.Take();
    EXPECT_EQ(LineCount(log), 1u) << log;
    EXPECT_NE(log.find("CDevice Error: "), std::string::npos);
    EXPECT_NE(log.find("hang.sh took longer than 1000 ms"), std::string::npos) << log;
    const pid_t sleeper = pid_t(std::atoi(ReadAll(pidFile).c_str()));
    // A missing or empty file gives 0, and kill would take 0 to mean the test's own process group.
    ASSERT_GT(sleeper, 0);
    bool gone = false;
    // The kill may take a moment to show, so this looks up to 100 times, 10 ms apart, for about a
    // second in all.
    for (int i = 0; i < 100 && !(gone = Gone(sleeper)); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(gone);
    // A time-out may not happen again: it is not kept.
    EXPECT_EQ(Entries(), 0u);
    vulkan::SetTranslatorPath(PEL_TRANSLATOR_PATH);
    vulkan::SetTranslatorTimeLimit(std::chrono::seconds(5));
    // The same object that timed out now translates, which a stored refusal would have prevented.
    EXPECT_EQ(Create(ShaderStage::Pixel, ps), kOk);
}

TEST_F(ContainedTranslationTest, MissingHelperIsOneClearError)
{
    const std::string missing = root + "no-such-translator";
    vulkan::SetTranslatorPath(missing);
    logtest::LogCapture capture;
    const uint64_t before = vulkan::TranslatorSpawns();
    EXPECT_EQ(Create(ShaderStage::Vertex, PassVertex()), kFail);
    EXPECT_EQ(Create(ShaderStage::Pixel, ConstantPixel(1, 1, 0, 1)), kFail);
    EXPECT_EQ(Create(ShaderStage::Pixel, ConstantPixel(1, 0, 1, 1)), kFail);
    // A helper that could not be started does not count as a spawn.
    EXPECT_EQ(vulkan::TranslatorSpawns(), before);
    const std::string log = capture.Take();
    // Three creations failed, but the missing helper is reported once and not for each shader.
    EXPECT_EQ(LineCount(log), 1u) << log;
    EXPECT_EQ(log.rfind("CDevice Error: ", 0), 0u) << log;
    EXPECT_NE(log.find(missing + " cannot be started: No such file or directory"), std::string::npos) << log;
    EXPECT_EQ(Entries(), 0u);
    // Unset, it is looked for beside the running executable.
    vulkan::SetTranslatorPath("");
    EXPECT_EQ(vulkan::TranslatorPath(), platform::ExecutableFolder() + "farmlife-translate");
    // The build's helper again: the same objects translate.
    vulkan::SetTranslatorPath(PEL_TRANSLATOR_PATH);
    EXPECT_EQ(Create(ShaderStage::Pixel, ConstantPixel(1, 1, 0, 1)), kOk);
}

TEST_F(ContainedTranslationTest, HelperGetsTheObjectWhenTheGameHasNoStandardInput)
{
    // The object's descriptor is then 0 already, where the helper reads it.
    const int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    ::close(0);
    // With 0 closed, the next descriptor opened gets that number. The result is checked only after
    // standard input is back, so a failure cannot leave the process without it.
    const HResult r = Create(ShaderStage::Pixel, ConstantPixel(0.5f, 0.5f, 0.5f, 1));
    ::dup2(saved, 0);
    ::close(saved);
    EXPECT_EQ(r, kOk);
}

TEST_F(ContainedTranslationTest, HelperThatFailsIsARefusal)
{
    struct Case {
        const char* name;
        const char* body;
        const char* logged;
    };
    // Status 2 marks a refusal whose reason is on standard output, and its two lines are joined so
    // that the log entry stays on one. Another status is reported by number, a signal by its name
    // with the text from standard error. Status 0 still needs output that is SPIR-V.
    const Case cases[] = {
        {"abort.sh", "echo 'the translator gave up' >&2\nkill -ABRT $$", "stopped on signal 6 (SIGABRT) (the translator gave up)"},
        {"status.sh", "cat > /dev/null\nexit 3", "ended with status 3"},
        {"garbage.sh", "cat > /dev/null\nprintf 'not spirv at all!!!!'", "garbage.sh wrote no SPIR-V"},
        {"refuse.sh", "cat > /dev/null\nprintf 'no: line one\\nline two'\nexit 2", "refused: no: line one line two"},
    };
    float shade = 0.05f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vulkan::SetTranslatorPath(Script(c.name, c.body));
        // The colour changes from case to case, so a refusal stored by an earlier one cannot
        // answer for this one.
        const Blob ps = ConstantPixel(0, 0, shade, 1);
        shade += 0.1f;
        logtest::LogCapture capture;
        EXPECT_EQ(Create(ShaderStage::Pixel, ps), kFail);
        const std::string log = capture.Take();
        EXPECT_EQ(LineCount(log), 1u) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // Kept as a refusal: the build's helper is not asked again.
        vulkan::SetTranslatorPath(PEL_TRANSLATOR_PATH);
        const uint64_t before = vulkan::TranslatorSpawns();
        // Still refused although the working helper is back, and without a spawn: the answer came
        // from the cache. A time-out or a missing helper leaves no such entry.
        EXPECT_EQ(Create(ShaderStage::Pixel, ps), kFail);
        EXPECT_EQ(vulkan::TranslatorSpawns(), before);
    }
}

TEST_F(ContainedTranslationTest, BatchRunsHelpersSideBySide)
{
    std::vector<Blob> blobs;
    // Twelve different colours give twelve different keys, so with the vertex shader the empty
    // cache calls for 13 helpers.
    for (int i = 0; i < 12; ++i) blobs.push_back(ConstantPixel(float(i) / 16, 0.5f, 0, 1));
    blobs.push_back(PassVertex());
    // The requests hold pointers into the blobs, so `blobs` has to be complete before this and
    // stay unchanged until both batches are done.
    std::vector<vulkan::TranslationRequest> requests;
    for (std::size_t i = 0; i < blobs.size(); ++i)
        requests.push_back({blobs[i].data(), blobs[i].size(), i + 1 < blobs.size() ? ShaderStage::Pixel : ShaderStage::Vertex});
    const uint64_t before = vulkan::TranslatorSpawns();
    const std::vector<vulkan::Translation> first = vulkan::TranslateBatch(requests);
    ASSERT_EQ(first.size(), requests.size());
    for (const vulkan::Translation& t : first) {
        EXPECT_EQ(t.outcome, vulkan::Translation::Translated) << t.error;
        EXPECT_FALSE(t.spirv.empty());
    }
    EXPECT_EQ(vulkan::TranslatorSpawns(), before + requests.size());
    const std::vector<vulkan::Translation> second = vulkan::TranslateBatch(requests);
    EXPECT_EQ(vulkan::TranslatorSpawns(), before + requests.size());
    // Results are compared by position, so the batch has to answer in the order of its requests,
    // whether from a helper or from the cache.
    for (std::size_t i = 0; i < second.size(); ++i) EXPECT_EQ(second[i].spirv, first[i].spirv) << i;
}

} // namespace
} // namespace pel::gfx::vulkantest
