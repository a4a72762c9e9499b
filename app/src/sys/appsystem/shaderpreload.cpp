// The plan of shader programs start-up loads: base programs and their skinning and instanced forms.
#include "sys/appsystem/shaderpreload.h"

namespace {

constexpr const char* kVertexEnding = "_vs.fxo";

bool EndsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

} // namespace

std::vector<ShaderProgramPlan> PlanShaderPrograms(const std::string& folder, const std::vector<std::string>& names,
                                                  const std::function<bool(const std::string&)>& exists)
{
    std::vector<ShaderProgramPlan> plans;
    for (const std::string& name : names) {
        if (!EndsWith(name, kVertexEnding)) {
            continue;
        }
        // Variants are skipped here because the loop below adds them from their base's entry, so a
        // variant listed without its base gets no program.
        if (name.find("_skinning") != std::string::npos || name.find("_ins") != std::string::npos) {
            continue;
        }
        // The folder is joined without a separator, so it must bring its own trailing slash.
        const std::string base = folder + name.substr(0, name.find(kVertexEnding));
        plans.push_back({{{base, 7}}});
        for (const char* variant : {"_skinning", "_ins"}) {
            if (exists && exists(base + variant + kVertexEnding)) {
                // The variant's load comes last so that the program takes its name: "a_vs.fxo"
                // with an "_ins" file gives a/2, then a_ins/1.
                plans.push_back({{{base, 2}, {base + variant, 1}}});
            }
        }
    }
    return plans;
}
