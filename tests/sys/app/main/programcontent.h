#pragma once

// The small content the stage tests build, as files of the program's
// loose-file tree: the resident scene archive with a scene table of 101
// rows, row n named "l<n>", and for each row the stage archive
// "resource/map/l<n>.lzs" with its main model "l<n>.zem" (a few nodes) and
// its ground "col_l<n>.ctc".

#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/field/bgfixture.h"
#include "game/field/scenetable.h"
#include "programrun.h"
#include "scenedata/scenedatawriter.h"

namespace programrun {

constexpr int kContentRows = 101;

inline std::string ContentStageName(int row) { return "l" + std::to_string(row); }

inline ContentFiles SmallContent()
{
    ContentFiles files;
    std::vector<pel::scenew::SceneRow> rows;
    const std::vector<uint8_t> ground = scenetest::GroundMesh();
    for (int i = 0; i < kContentRows; ++i) {
        const std::string n = ContentStageName(i);
        rows.push_back({n, n + "_sd.bin", "", n, 0});
        pel::tools::ArcBuilder stage;
        stage.AddData(n + ".zem", 0, scenetest::NodeModelImage({"node_a", "node_b"}));
        stage.AddData("col_" + n + ".ctc", 0, ground);
        files.emplace_back("resource/map/" + n + ".lzs", stage.BuildLzs());
    }
    pel::tools::ArcBuilder scenes;
    scenes.AddData(SceneTable::kFileName, 0, pel::scenew::SceneTable(rows));
    files.emplace_back("resource/map/scene_data.lzs", scenes.BuildLzs());
    return files;
}

} // namespace programrun
