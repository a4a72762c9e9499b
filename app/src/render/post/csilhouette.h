#pragma once

#include <cstdint>

#include "sys/csingleton.h"

// The screen-sized image the characters draw their silhouettes into. Its
// target and drawing come with the renderer and the models.
class CSilhouette : public pel::CSingleton<CSilhouette> {
public:
    CSilhouette() = default;
    ~CSilhouette() override = default;

    // Sets up the target of that size class.
    void SetUp(int32_t sizeClass) { m_sizeClass = sizeClass; }
    int32_t GetSizeClass() const { return m_sizeClass; }

private:
    int32_t m_sizeClass = -1;
};
