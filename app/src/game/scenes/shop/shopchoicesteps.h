#pragma once

#include <cstdint>

class CRShopSortData;
class CRUIShopObj;

// The steps an order confirmation takes from its Open on: appear, settle,
// the default choice, the pad's input, the cancel and leave, and the
// clerk's talk over the shade when the purchase is refused. The smithy's
// and the carpenter's confirmations run them; each keeps its own results.
namespace shopchoice {

// The step numbers, taken in as members by the windows that run these
// steps, here or with a machine of their own.
struct Steps {
    static constexpr int32_t kStepAppear = 0;
    static constexpr int32_t kStepSettle = 1;
    static constexpr int32_t kStepDefault = 100;
    static constexpr int32_t kStepInput = 101;
    static constexpr int32_t kStepCancel = 1000;
    static constexpr int32_t kStepLeave = 1001;
    static constexpr int32_t kStepTalk = 2000;
    static constexpr int32_t kStepTalking = 2001;
    static constexpr int32_t kStepDone = 3000;
};

// The window's counters the steps move.
struct Counters {
    int32_t& step;
    int32_t& frames;
    int32_t& talkStep;
    // The clerk's line of a refusal.
    int32_t& talkLine;
    int32_t& choice;
    // The choice code (1 first, 2 second) remembered between openings; 0
    // for none.
    int32_t& remembered;
};

struct Rules {
    // 1 puts the choice on the first button when input starts.
    int32_t defaultCode = 1;
    bool remember = false;
    bool ownCancel = false;
};

// What the window does at the steps' turns.
class Window {
public:
    virtual bool ChoiceAppeared() = 0;
    virtual void ShowChoiceButtons() = 0;
    // The pad's decide, while input is taken.
    virtual void DecideChoice() = 0;
    virtual void StartChoiceLeave() = 0;
    virtual bool ChoiceLeft() = 0;
    // The talk opens (true) or is over (false).
    virtual void SetChoiceTalking(bool talking) = 0;
    // Left, declined by cancel, or the talk read.
    virtual void EndChoice() = 0;
    virtual void ShadeChoice(float alpha) = 0;

protected:
    ~Window() = default;
};

// One step a call.
void Step(CRUIShopObj& object, Window& window, const Counters& counters, const Rules& rules, float seconds);

// The first choice's purchase request and its follow-up.
struct Decision {
    // The request moved the step: nothing else happens otherwise.
    bool moved = false;
    int32_t code = 0;
    bool closes = false;
    bool flags[2] = {false, false};
};
// Requests one of the row (a sale in a selling shop) and moves the step
// and the talk line by its answer.
Decision RequestOrder(CRUIShopObj& object, const CRShopSortData* row, int32_t& step, int32_t& talkLine);

} // namespace shopchoice
