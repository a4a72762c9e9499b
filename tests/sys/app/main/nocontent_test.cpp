// The real program started where there is no content at all, as a new user
// starts it before fetching any: what it writes to the log.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "programrun.h"
#include "sys/base/log.h"

namespace {

namespace fs = std::filesystem;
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

TEST(NoContent, AStartWithoutContentSaysSoOnceAndEachMissingFileOnce)
{
    // An empty folder three steps deep: the loose-file root, three folders
    // up, lies inside it and is not there, nor is any disc image.
    const fs::path base = fs::temp_directory_path() / ("pel_nocontentcwd_" + std::to_string(::getpid()));
    fs::remove_all(base);
    const fs::path work = base / "a" / "b" / "c";
    fs::create_directories(work);
    {
        std::lock_guard lock(g_linesMutex);
        g_lines.clear();
    }
    const pel::log::Capture previous = pel::log::SetCapture(&CaptureLine);
    int fieldFrames = 0;
    programrun::RunResult run;
    {
        programrun::detail::WorkingFolder folder(work);
        run = programrun::RunProgram("nocontent", [&](int frame) {
            if (fieldFrames == 0) {
                programrun::DecideThroughTitle();
                if (FieldGame() == nullptr) return frame < kFramesToReachTheField;
            }
            // Long enough for the villagers to be made, who share their
            // motion files.
            return ++fieldFrames < 120;
        });
    }
    pel::log::SetCapture(previous);
    fs::remove_all(base);
    std::vector<LogLine> lines;
    {
        std::lock_guard lock(g_linesMutex);
        lines.swap(g_lines);
    }

    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(fieldFrames, 120) << "the main game's field was not reached";
    ASSERT_FALSE(run.steps.empty());
    EXPECT_EQ(run.steps.back(), "destroy window posted");

    // One line at start-up names the places looked in, absolute, and where
    // to read on.
    int startLines = 0;
    for (const LogLine& line : lines) {
        if (line.text.find("no content found") == std::string::npos) continue;
        ++startLines;
        EXPECT_EQ(line.tag, "start-up");
        const std::string loose = (base / "DATA" / "win_resource" / "disc_test").string() + "/";
        const std::string development = (base / "DATA" / "win_resource" / "disc").string();
        EXPECT_NE(line.text.find('"' + loose + '"'), std::string::npos) << line.text;
        EXPECT_NE(line.text.find('"' + development + '"'), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("README"), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("\"Where things live\""), std::string::npos) << line.text;
    }
    EXPECT_EQ(startLines, 1);

    // Each missing file is named in one line, whatever asked for it and
    // however often; no line is written twice.
    std::map<std::string, int> linesOfFile;
    std::map<std::string, int> copies;
    for (const LogLine& line : lines) {
        for (const std::string& name : FileNamesIn(line.text)) ++linesOfFile[name];
        ++copies[line.tag + ": " + line.text];
    }
    EXPECT_GT(linesOfFile.size(), 50u) << "the run asked for few files";
    for (const auto& [name, count] : linesOfFile) EXPECT_EQ(count, 1) << name;
    for (const auto& [text, count] : copies) EXPECT_EQ(count, 1) << text;

    // One closing line, at the shutdown, counts what was not written again.
    const std::regex counted(R"(([0-9]+) further uses of the ([0-9]+) missing names above were not logged)");
    int closingLines = 0;
    for (const LogLine& line : lines) {
        if (line.tag != "missing content") continue;
        ++closingLines;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line.text, m, counted)) << line.text;
        EXPECT_GT(std::stoi(m[1].str()), 100);
        EXPECT_GT(std::stoi(m[2].str()), 50);
    }
    EXPECT_EQ(closingLines, 1);
}

} // namespace
