#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One page of a tutorial: the tutorial, the message ids of its title and of
// the page's text, and the name of the page's picture in the tutorial's
// archive.
struct TutorialPageRow {
    int32_t tutorialId = 0;
    int32_t titleMessageId = 0;
    int32_t pageMessageId = 0;
    std::string imageKey;

    bool operator==(const TutorialPageRow&) const = default;
};

// Tutorials are 0..34; only 0..12 and 14..24 have pages.
constexpr int32_t kTutorialCount = 35;
constexpr int32_t kTutorialPageRowCount = 185;

// Every page of every tutorial, tutorials in ascending order and each
// tutorial's pages in the order they are shown.
const std::array<TutorialPageRow, kTutorialPageRowCount>& TutorialPageTable();

// The rows of tutorial `id`, ascending; empty for an id outside 0..34.
std::vector<int32_t> GetTutorialPages(int32_t id);
int32_t GetTutorialPageCount(int32_t id);
// Null for a row outside 0..184.
const TutorialPageRow* GetTutorialPageEntry(int32_t row);
