#pragma once

#include <Eigen/Core>
#include <cstdint>

#include "effect/effectmath.h"

// The state an instance keeps for its emitter, force and mask nodes,
// written through numbered channels.

class CEffectMng;
class CEffectNode;
class CEffectTexture;

class CEffectEmitter {
public:
    explicit CEffectEmitter(const CEffectNode* node);

    void SetChannel(uint16_t channel, float value);
    // Local matrix = rotation (degrees) · scale; the translation is added
    // when emitting.
    void RebuildMatrix();
    // The spawned count for time `t`, after the instance's clock looped.
    void SyncCount(float t, float factor);

    Eigen::Matrix4f localMatrix;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float translation[3] = {0.0f, 0.0f, 0.0f};
    float rotation[3] = {0.0f, 0.0f, 0.0f};
    int32_t spawnShape = 0;
    int32_t childEffect = 0;
    float rate = 1.0f;
    float startFrame = -1.0f;
    float endFrame = -1.0f;
    bool inFrameMatrix = false;
    int32_t countPerSpawn = 1;
    float shape[4] = {1.0f, 1.0f, 360.0f, 0.0f};
    // Just below 1, so that any rate of at least 1e-7 spawns at once.
    float accumulator = 0.99999994f;
    float childTimeOffset = 0.0f;
    int32_t lastFrame = -1;
    int32_t spawnedCount = 0;
    int32_t timeMode = 0; // 1: start and end frames scale with the time factor
    const CEffectNode* node;
};

class CEffectForce {
public:
    // Draws the random word.
    explicit CEffectForce(const CEffectNode* node);

    void SetChannel(uint16_t channel, float value);

    float vector[3] = {0.0f, 0.0f, 0.0f};
    float vector2[3] = {0.0f, 0.0f, 0.0f};
    const CEffectNode* node;
    int32_t kind = 0;
    float strength = 0.0f; // 0: the force does nothing
    bool inFrameMatrix = false;
    uint32_t randomWord = 0;
};

class CEffectMask {
public:
    // `texture` is the instance's; without one the mask has no texture and
    // no sampler.
    CEffectMask(const CEffectNode* node, const CEffectTexture* texture);

    // Channel 36 picks the manager's texture by index: outside the list the
    // mask has none and keeps its sampler.
    void SetChannel(uint16_t channel, float value, const CEffectMng& manager);
    void UpdateUv();

    const CEffectTexture* texture = nullptr;
    int32_t sampler = -1;
    float uvRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};     // u, v, width, height
    float baseUvRect[4] = {0.0f, 0.0f, 1.0f, 1.0f}; // u offset, v offset, u scale, v scale
    int32_t columns = 1;
    int32_t rows = 1;
    int32_t frame = 0;
    float rotation = 0.0f; // degrees
    const CEffectNode* node;
};
