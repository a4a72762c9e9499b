#pragma once

#include <functional>
#include <string>
#include <vector>

// Which shader programs start-up loads from the shader folder, and from
// which stage files.
struct ShaderStageLoad {
    // Folder + base name, without the stage ending.
    std::string path;
    // 1 vertex "_vs.fxo", 2 pixel "_ps.fxo", 4 geometry "_gs.fxo".
    int stageMask = 0;
};

struct ShaderProgramPlan {
    // In load order; the program takes the name of its last load.
    std::vector<ShaderStageLoad> loads;
};

// One program per listed vertex file that names neither a "_skinning" nor
// an "_ins" variant (all stages), then, where the variant's vertex file
// exists, one program with the base's pixel stage and the variant's
// vertex stage. Names that do not end in "_vs.fxo" are passed over.
std::vector<ShaderProgramPlan> PlanShaderPrograms(const std::string& folder, const std::vector<std::string>& names,
                                                  const std::function<bool(const std::string&)>& exists);
