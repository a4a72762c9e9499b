#pragma once

#include "sys/csingleton.h"

// The user's portrait overrides. Only the object exists so far.
class CModMng : public pel::CSingleton<CModMng> {
public:
    CModMng() = default;
    ~CModMng() override = default;
};
