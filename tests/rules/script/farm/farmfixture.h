#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "escript/escript.h"
#include "rules/script/scriptfixture.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/cplayerfarm.h"
#include "rules/script/scripttable.h"
#include "rules/state/farmmaindata.h"

namespace farmtest {

// Fills the script table with the assembled sources, script n from source
// n, while it lives; the table is empty again afterwards.
class ScopedScripts {
public:
    explicit ScopedScripts(const std::vector<std::string>& sources)
    {
        std::vector<std::vector<uint8_t>> images;
        for (const std::string& s : sources) {
            images.push_back(escript::AssembleImage(s));
        }
        Load(images);
    }
    // Images built by hand.
    struct Images {
        std::vector<std::vector<uint8_t>> list;
    };
    explicit ScopedScripts(const Images& images) { Load(images.list); }
    ~ScopedScripts()
    {
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
    }
    ScopedScripts(const ScopedScripts&) = delete;
    ScopedScripts& operator=(const ScopedScripts&) = delete;

private:
    static void Load(const std::vector<std::vector<uint8_t>>& images)
    {
        const std::vector<uint8_t> file = escript::BuildDataFile(images);
        ScriptTable::Load(file.data(), file.size());
    }
};

// A main scene over a fresh record: the one farm script player of a game.
struct FarmGame {
    std::unique_ptr<FARMMAIN::FarmMain> main =
        std::make_unique<FARMMAIN::FarmMain>(std::make_unique<FARMMAIN::FarmMainData>());

    FARMMAIN::cPlayerFarm& Player() { return main->GetPlayer(); }
    FARMMAIN::FarmMainData& Data() { return *main->GetFarmMainData(); }
};

using scripttest::Stack;

using scripttest::Pushes;

} // namespace farmtest
