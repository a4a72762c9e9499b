#pragma once

#include "sys/csingleton.h"

namespace pel {
class CBone;
}

// The button-glyph atlas of the current input device. Only the object
// and the glyph call of the layouts exist so far.
class CKeyIconMng : public pel::CSingleton<CKeyIconMng> {
public:
    CKeyIconMng() = default;
    ~CKeyIconMng() override = default;

    // Shows abstract button 0-18 of the current device on the node's first
    // material and scales the node for that device. Nothing until the
    // atlases exist.
    virtual void SetGlyph(pel::CBone* node, int button, float padScale, float keyScale)
    {
        (void)node;
        (void)button;
        (void)padScale;
        (void)keyScale;
    }
};
