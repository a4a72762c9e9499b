#pragma once

#include <cstdint>
#include <memory>

#include "rules/scenes/viewer/viewerenv.h"
#include "rules/scenes/wrappingselect.h"

namespace FARMMAIN {

class Rucksack;
struct ToolSlot;

// Tools and the tool in hand on the left, items and the held object on
// the right. A on an item that may be wrapped asks; the first answer wraps
// it, takes the fee and ends the scene, as B does.
class WrappingSelect::Implement : public RucksackViewerBody {
public:
    enum Mode : int32_t { kBrowsing = 0, kQuestion = 1, kMessage = 2 };
    static constexpr uint32_t kLeftTitle = 34000024;
    static constexpr uint32_t kRightTitle = 34000020;
    static constexpr uint32_t kNotWrappable = 34000038;
    static constexpr uint32_t kDogRefusal = 34000039;
    static constexpr uint32_t kYes = 31000001;
    static constexpr uint32_t kNo = 31000002;
    static constexpr uint32_t kWrappedText = 34000041;
    static constexpr uint32_t kKeptText = 34000042;
    static constexpr uint32_t kGoodbyeText = 34000043;
    static constexpr uint32_t kFace = 67;
    static constexpr uint32_t kDogFace = 69;
    static constexpr uint32_t kFee = 100;
    static constexpr int32_t kWrappedImage = 356;
    static constexpr int32_t kNoFace = -1;

    explicit Implement(FarmMainData* game);

    void Run();
    void Choose(int32_t p) override;
    void WrapChosen(int32_t p);
    void FillToolPage(int32_t n);
    void FillItemPage(int32_t n);

    int32_t GetMode() const { return m_mode; }
    // The face given after the last text; kNoFace once hidden.
    int32_t GetFace() const { return m_face; }
    bool IsLeaveRequested() const { return m_leaveRequested; }

private:
    void FillLeftPage(int32_t n) override { FillToolPage(n); }
    void FillRightPage(int32_t n) override { FillItemPage(n); }
    void Frame() override;
    // B says goodbye, and the scene leaves after it.
    void Back() override;
    void Say(uint32_t message, uint32_t face);
    void Refuse(uint32_t message, uint32_t face);
    void Ask();

    int32_t m_mode = kBrowsing;
    int32_t m_face = kNoFace;
    bool m_leaveRequested = false;
};

} // namespace FARMMAIN
