/*
 * Gives stage cases a device, a live game record and a scene table, then lets them enter a stage
 * from an archive written on the spot. A case changes `data` first and calls Enter, which names
 * the archive after the row for the current date, writes it and runs ChangeScene on a new task.
 * The record must therefore be ready before the call. The fixture owns the task, so a reference
 * returned by one entry ends with the next.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archivefixture.h"
#include "bgfixture.h"
#include "disc/arcbuilder.h"
#include "game/chara/chit.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldmap.h"
#include "render/devicefixture.h"
#include "render/model/cbone.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livescenestate.h"
#include "scenedata/scenedatawriter.h"

namespace scenetest {

using StageEntries = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The node's own visible bit; false when the model lacks it.
inline bool NodeShown(CBgModel* model, const char* node)
{
    pel::CBone* bone = model != nullptr ? model->FindNode(node) : nullptr;
    return bone != nullptr && pel::IsNodeVisible(bone, false);
}

// Stages loaded over a live game record: a scene table of 101 rows, row n
// named "l<n>", whose stage archive is "resource/map/l<n>.lzs".
class LiveStageTest : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        // A device left over from an earlier case is released first, so that Init starts afresh.
        if (pel::HasDevice()) pel::GetDevice()->Release();
        ASSERT_TRUE(pel::GetDevice()->Init(nullptr, 1280, 720, 8, 28, 45, 0, 2, 0, 3));
        live = std::make_unique<FARMMAIN::ScopedLiveGame>(data.get());
        SetSceneGameState(&state);
        CHit::ClearAllLists();
        std::vector<pel::scenew::SceneRow> rows;
        for (int i = 0; i < 101; ++i) {
            const std::string n = StageName(i);
            rows.push_back({n, n + "_sd.bin", "", n, 0});
        }
        Load({{SceneTable::kFileName, pel::scenew::SceneTable(rows)}});
    }
    void TearDown() override
    {
        // The task goes first, while the record, scene state and device it was loaded with still
        // exist. The device goes last.
        task.reset();
        CTaskMainGame::SetInstance(nullptr);
        SetSceneGameState(nullptr);
        live.reset();
        ClearCurrentStage();
        ArchiveTest::TearDown();
        pel::GetDevice()->Release();
    }
    static std::string StageName(int row) { return "l" + std::to_string(row); }
    // Writes the stage archive "resource/map/<archive>.lzs" holding `entries`.
    void WriteStageArchive(const std::string& archive, const StageEntries& entries)
    {
        pel::tools::ArcBuilder b;
        for (const auto& [n, bytes] : entries) EXPECT_TRUE(b.AddData(n, 0, bytes));
        std::filesystem::create_directories(m_loose / "resource/map");
        content_test::WriteBytes(m_loose / ("resource/map/" + archive + ".lzs"), b.BuildLzs());
    }
    // A fresh task of type `Task` entering stage `id`.
    template <class Task = CTaskBG>
    Task& EnterStage(int id)
    {
        auto fresh = std::make_unique<Task>();
        // The reference is taken before the pointer is moved. It stays valid because the move
        // hands over ownership and leaves the object where it is.
        Task& entered = *fresh;
        // Destroys the previous task, with its models and collisions, before the new stage starts
        // loading.
        task = std::move(fresh);
        entered.ChangeScene(id);
        return entered;
    }
    // Stage `id` from the archive of its row for the date, "l<row>", whose
    // main model is "l<row>.zem".
    CTaskBG& Enter(int id, const std::vector<std::string>& nodes, StageEntries extra)
    {
        // Depends on the calendar: stage 0 on a summer date becomes "l71", not "l0".
        const std::string name = StageName(GetSceneRowForDate(id));
        images.push_back(NodeModelImage(nodes));
        extra.emplace_back(name + ".zem", images.back());
        WriteStageArchive(name, extra);
        return EnterStage(id);
    }
    bool Loaded(const std::string& file) const
    {
        // Needs a stage to have been entered, since `task` is null until then.
        for (const auto& hit : task->GetCollisions()) {
            if (hit->GetName() == file) return true;
        }
        return false;
    }
    static bool Shown(CBgModel* model, const char* node) { return NodeShown(model, node); }

    // Declared before `live`, which holds a pointer to it, so it is also destroyed later.
    std::unique_ptr<FARMMAIN::FarmMainData> data = std::make_unique<FARMMAIN::FarmMainData>();
    std::unique_ptr<FARMMAIN::ScopedLiveGame> live;
    FARMMAIN::LiveSceneGameState state;
    std::vector<std::vector<uint8_t>> images;
    std::unique_ptr<CTaskBG> task;
};

} // namespace scenetest
