#pragma once

#include <cstdint>
#include <memory>

#include "geom/primitive/primitive.h"

namespace pel {
class CBone;
class CUIModel;
} // namespace pel

// A vertical fill gauge under one tool of the equipment carousel, with an
// "empty" animation once it runs dry. The carousel sets capacity, value,
// target, step, position and the mark switch directly.
class CMainWaterGauge {
public:
    static constexpr const char* kModelName = "main_water_gauge.zem";
    enum State : int32_t { kIdle = 0, kValueAnimation = 1, kEmptyAnimation = 2 };
    static constexpr float kEmptyEndTime = 38.0f;

    CMainWaterGauge();
    ~CMainWaterGauge();
    CMainWaterGauge(const CMainWaterGauge&) = delete;
    CMainWaterGauge& operator=(const CMainWaterGauge&) = delete;

    // Nothing is built without "main_water_gauge.zem".
    void Build();
    void Reset();
    // The bar from the value; left as it is without a positive capacity.
    void ApplyFill();
    void UpdateEmptyMark();
    void Update(float seconds);

    // The model, for the owner that draws it and hands it to the release.
    pel::CUIModel* GetModel() const { return model.get(); }
    std::unique_ptr<pel::CUIModel> TakeModel();

    std::unique_ptr<pel::CUIModel> model;
    pel::CBone* root = nullptr;
    pel::CBone* area = nullptr;
    pel::CBone* bar = nullptr;
    pel::CBone* emptyMark = nullptr;
    pel::CBone* node4 = nullptr;
    pel::geom::Aabb areaBox;
    int32_t stepCounter = 0;
    int32_t state = kIdle;
    int32_t position = -1;
    uint8_t frameCount = 1;
    float value = 0.0f;
    float capacity = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    float animTime = 0.0f;
    float emptyEndTime = kEmptyEndTime;
    float animEndTime = 0.0f;
    float barScaleX = 1.0f;
    float barRatio = 0.0f;
    float barScaleZ = 1.0f;
    bool readsSecondCondition = false;
    bool emptying = false;
    bool emptyShown = false;
    bool emptyMarkEnabled = false;

private:
    void ApplyAnimation(float time);
};
