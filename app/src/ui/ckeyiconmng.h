#pragma once

#include "sys/csingleton.h"

// The button-glyph atlas of the current input device. Only the object
// exists so far.
class CKeyIconMng : public pel::CSingleton<CKeyIconMng> {
public:
    CKeyIconMng() = default;
    ~CKeyIconMng() override = default;
};
