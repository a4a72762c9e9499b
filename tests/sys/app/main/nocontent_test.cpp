// The real program started where there is no content at all, as a new user
// starts it before fetching any; on an empty content tree, what it writes
// to the log; and on content in the user's own data folder.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/gfx/errorbox.h"
#include "programrun.h"
#include "storage/resource/resourcepath.h"
#include "sys/base/log.h"

namespace {

namespace fs = std::filesystem;
using programrun::ContentAt;
using programrun::FieldGame;
using programrun::kFramesToReachTheField;

struct LogLine {
    std::string tag;
    std::string text;
};

std::mutex g_linesMutex;
std::vector<LogLine> g_lines;

void CaptureLine(const char* tag, const char* text)
{
    std::lock_guard lock(g_linesMutex);
    g_lines.push_back({tag, text});
}

class LogCapture {
public:
    LogCapture() : m_previous(pel::log::SetCapture(&CaptureLine))
    {
        std::lock_guard lock(g_linesMutex);
        g_lines.clear();
    }
    ~LogCapture() { pel::log::SetCapture(m_previous); }
    std::vector<LogLine> Take()
    {
        std::lock_guard lock(g_linesMutex);
        std::vector<LogLine> lines;
        lines.swap(g_lines);
        return lines;
    }

private:
    pel::log::Capture m_previous;
};

// The file names a line speaks of, in one spelling.
std::vector<std::string> FileNamesIn(const std::string& text)
{
    static const std::regex file(R"([A-Za-z0-9_.\\/-]+\.(zem|lzs|bin|ctc|xwb|txt))", std::regex::icase);
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), file); it != std::sregex_iterator(); ++it) {
        std::string name = it->str();
        for (char& c : name) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names.push_back(name);
    }
    return names;
}

TEST(NoContent, AStartWithoutContentShowsTheBoxOnceAndEndsWithAnError)
{
    struct Box {
        std::string caption;
        std::string text;
    };
    std::vector<Box> boxes;
    pel::platform::SetErrorBoxHook([&](const std::string& caption, const std::string& text) {
        boxes.push_back({caption, text});
        return true;
    });
    LogCapture capture;
    const programrun::RunResult run =
        programrun::RunProgram("nocontentbox", [](int) { return true; }, {}, {}, ContentAt::Nowhere);
    const std::vector<LogLine> lines = capture.Take();
    pel::platform::SetErrorBoxHook(nullptr);

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.frames, 0);
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& text = boxes[0].text;
    EXPECT_NE(boxes[0].caption.find("no game content"), std::string::npos) << boxes[0].caption;
    // Every place looked at, in order, and where to read on.
    const pel::ResourceRoots& roots = pel::GetResourceRoots();
    size_t at = 0;
    for (const std::string& place :
         {roots.discImagePath.substr(0, roots.discImagePath.size() - 6) + "disc", std::string("DATA/win_resource/disc\""),
          std::string("DATA/win_resource/disc_test/\""), roots.userContentFolder + "disc\"",
          roots.userContentFolder + "disc_test/\""}) {
        const size_t found = text.find(place, at);
        ASSERT_NE(found, std::string::npos) << place << " in " << text;
        at = found + place.size();
    }
    EXPECT_NE(roots.userContentFolder.find("/KVELDAR/"), std::string::npos) << roots.userContentFolder;
    EXPECT_NE(text.find("README's \"Where to put your game content\""), std::string::npos) << text;
    // The same line is logged, and nothing after it.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().tag, "start-up");
    EXPECT_EQ(lines.back().text, text);
    ASSERT_FALSE(run.steps.empty());
    EXPECT_EQ(run.steps.back(), "destroy window posted");
    EXPECT_EQ(std::find(run.steps.begin(), run.steps.end(), "task manager deleted"), run.steps.end())
        << "nothing past the content search was made, so nothing is undone";
}

TEST(NoContent, ContentInTheUserDataFolderIsFound)
{
    LogCapture capture;
    bool found = false;
    const programrun::RunResult run = programrun::RunProgram(
        "usercontent",
        [&](int) {
            found = pel::ResourceFileExists("resource/marker.bin", false);
            return false;
        },
        {{"resource/marker.bin", {1, 2, 3}}}, {}, ContentAt::UserFolder);
    const std::vector<LogLine> lines = capture.Take();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(found);
    int startLines = 0;
    for (const LogLine& line : lines) {
        if (line.tag != "start-up" || line.text.find("content is read from") == std::string::npos) continue;
        ++startLines;
        EXPECT_NE(line.text.find("/KVELDAR/disc_test/\" (used)"), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("(not there)"), std::string::npos) << line.text;
    }
    EXPECT_EQ(startLines, 1);
}

TEST(NoContent, AnEmptyContentTreeSaysEachMissingFileOnce)
{
    LogCapture capture;
    int fieldFrames = 0;
    const programrun::RunResult run = programrun::RunProgram("nocontent", [&](int frame) {
        if (fieldFrames == 0) {
            programrun::DecideThroughTitle();
            if (FieldGame() == nullptr) return frame < kFramesToReachTheField;
        }
        // Long enough for the villagers to be made, who share their
        // motion files.
        return ++fieldFrames < 120;
    });
    const std::vector<LogLine> lines = capture.Take();

    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(fieldFrames, 120) << "the main game's field was not reached";
    ASSERT_FALSE(run.steps.empty());
    EXPECT_EQ(run.steps.back(), "destroy window posted");

    // One line at start-up names the places looked at and the one used.
    int startLines = 0;
    for (const LogLine& line : lines) {
        if (line.tag != "start-up") continue;
        ++startLines;
        EXPECT_NE(line.text.find("DATA/win_resource/disc_test/\" (used)"), std::string::npos) << line.text;
    }
    EXPECT_EQ(startLines, 1);

    // Each missing file is named in one line, whatever asked for it and
    // however often, and an item of a missing archive not at all; no line
    // is written twice, and an archive is named by its resource name.
    std::map<std::string, int> linesOfFile;
    std::map<std::string, int> copies;
    for (const LogLine& line : lines) {
        // A diagnostic's first line names again what its file's line said.
        if (line.text.find('\n') == std::string::npos) {
            for (const std::string& name : FileNamesIn(line.text)) ++linesOfFile[name];
        }
        ++copies[line.tag + ": " + line.text];
        EXPECT_EQ(line.text.find("CreateLabel"), std::string::npos) << line.text;
        EXPECT_FALSE(std::regex_search(line.text, std::regex("slot [0-9]"))) << line.text;
        if (line.text.rfind("archive ", 0) == 0) {
            EXPECT_EQ(line.text.find("DATA"), std::string::npos) << "no root before the name: " << line.text;
            EXPECT_EQ(line.text.find('\\'), std::string::npos) << line.text;
        }
    }
    // The engine's own diagnostic lines, word for word, once each, each
    // after a line that names what is missing.
    std::map<std::string, int> diagnostics;
    for (const LogLine& line : lines) {
        const size_t cut = line.text.find('\n');
        if (cut == std::string::npos) continue;
        const std::string engine = line.text.substr(cut + 1);
        ++diagnostics[engine];
        EXPECT_TRUE(engine == "CRUIBaseObj::GetControl nullptr" || engine == "CRUIBaseObj::SetAnimation nullptr" ||
                    engine == "CRUIBaseObj::MenuSePlay nullptr")
            << line.text;
        EXPECT_NE(line.text.substr(0, cut).find(".zem"), std::string::npos) << "names the layout: " << line.text;
    }
    EXPECT_EQ(diagnostics["CRUIBaseObj::SetAnimation nullptr"], 1);
    for (const auto& [engine, count] : diagnostics) EXPECT_EQ(count, 1) << engine;

    EXPECT_GT(linesOfFile.size(), 40u) << "the run asked for few files";
    for (const auto& [name, count] : linesOfFile) EXPECT_EQ(count, 1) << name;
    for (const auto& [text, count] : copies) EXPECT_EQ(count, 1) << text;
    EXPECT_EQ(linesOfFile.count("ch_motion_all.lzs") + linesOfFile.count("resource/chara/ch_motion_all.lzs"), 1u);

    // One closing line, at the shutdown, counts what was not written again.
    const std::regex counted(R"(([0-9]+) further uses of the ([0-9]+) missing names above were not logged)");
    int closingLines = 0;
    for (const LogLine& line : lines) {
        if (line.tag != "missing content") continue;
        ++closingLines;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line.text, m, counted)) << line.text;
        EXPECT_GT(std::stoi(m[1].str()), 100);
    }
    EXPECT_EQ(closingLines, 1);
}

} // namespace
