#pragma once

#include <cstdint>

#include "rules/runtime/objfile.h"
#include "rules/runtime/spriteanim.h"
#include "rules/runtime/spritelist.h"

namespace FARMMAIN {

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
