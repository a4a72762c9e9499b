/*
 * Builds an archive from name and byte pairs, loads it through the game's resource path and keeps
 * it registered with the archive manager for one test.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "storage/content/content_fixture.h"

namespace scenetest {

// One archive of the given entries, loaded and registered.
class ArchiveTest : public content_test::ContentTest {
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        pel::CreateArcMng();
    }
    void TearDown() override
    {
        // The manager was handed a raw pointer while the fixture owns the archive, so the entry is
        // removed before reset destroys it. It is null when a test did not call Load.
        if (arc) pel::CArcMng::GetInstance()->RemoveArc(arc.get());
        arc.reset();
        ContentTest::TearDown();
    }

    void Load(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries)
    {
        pel::tools::ArcBuilder b;
        for (const auto& [name, bytes] : entries) ASSERT_TRUE(b.AddData(name, 0, bytes));
        content_test::WriteBytes(m_loose / "stage.arc", b.Build());
        arc = std::make_unique<pel::CArc>(pel::GetResourcePath("stage.arc", false));
        ASSERT_TRUE(arc->IsLoaded());
        pel::CArcMng::GetInstance()->AddArc(arc.get());
    }

    std::unique_ptr<pel::CArc> arc;
};

} // namespace scenetest
