#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One row of a settings list: a choice row (slider maximum below 0) or a
// slider row from 0 to its maximum.
struct OptionRow {
    int32_t labelMessageId = 28000000;
    // Shown in the list's help label while the row is highlighted.
    int32_t helpMessageId = 28000000;
    int32_t sliderValue = 0;
    int32_t sliderMax = -1;
    // What the row's slot sends when tapped or decided; -1 none.
    int32_t eventId = -1;
    int32_t choiceValue = 0;
    // Which option the row shows, 0 to 16.
    int32_t kind = 0;
    std::vector<int32_t> choiceMessageIds;
    // UTF-8; when there are any they are the choices and the message ids
    // are not read.
    std::vector<std::string> choiceTexts;
};

// A whole settings list as its window is made from it.
struct OptionRowList {
    // Sent to the tree when the list is left.
    int32_t closeEvent = 0x40000000;
    int32_t titleMessageId = 28000000;
    // Display rows (with their defaults, presets and open event), else
    // general rows.
    bool display = false;
    // Which builder a rebuild uses: the display list's, else the
    // start screen's.
    bool rebuildAsDisplay = false;
    std::vector<OptionRow> rows;
};
