#pragma once

#include <cstdint>
#include <memory>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/spriteanim.h"
#include "rules/runtime/spritelist.h"

// What the rule layer's scenes share beside the runtime.
namespace FARMMAIN {

// A scene's opening fade, started: blending on, a white mosaic fade in at
// the scenes' usual step, its task in the scene's task list.
inline std::unique_ptr<HardwareFade::Task> StartSceneFadeIn(GeneralEnvironment& scene)
{
    scene.GetIoRegisters().Set16(kRegBlendControl, 0x3F);
    auto fade = std::make_unique<HardwareFade::Task>(&scene.GetIoRegisters());
    HardwareFade::StartFadeIn(fade->GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, true);
    scene.GetTaskList().Add(fade.get());
    return fade;
}

// A sprite of a rule-layer scene: an animation cursor and where it stands.
struct SceneSprite {
    SpriteAnim anim;
    int16_t x = 0;
    int16_t y = 0;
    bool visible = false;

    // Steps when `animate`, then, when `shown`, appends the current frame
    // of `file` at (x, y).
    void Draw(SpriteList& list, const AOBCONV::cObjFile& file, bool animate, bool shown)
    {
        if (animate) {
            SpriteAnim::Step(anim);
        }
        if (!shown) {
            return;
        }
        const ObjClasses::FrameRef frame = file.GetFrame(anim.CurrentFrame());
        SpriteList::Placement at;
        at.x = x;
        at.y = y;
        SpriteList::AddCells(list, frame.cells, frame.cellCount, at);
    }
};

} // namespace FARMMAIN
