// The refrigerator screen's store rules: only food, one item at a time.
#include "rules/scenes/viewer/refrigeratorviewer.h"

#include "rules/state/farmmaindata.h"

namespace FARMMAIN {

namespace {

StoreViewerBody::Rules RefrigeratorRules()
{
    StoreViewerBody::Rules rules;
    rules.kind = HeldObject::kItem;
    rules.rightTitle = ViewerRefrigerator::Implement::kRightTitle;
    rules.notice = ViewerRefrigerator::Implement::kNoticeText;
    // Wrapped hands are asked about on every way into a stack.
    rules.askForWrappedHands = true;
    rules.keepSpecialStacks = false;
    rules.mergeOntoLargeStacks = true;
    return rules;
}

} // namespace

ViewerRefrigerator::Implement::Implement(FarmMainData* game)
    : StoreViewerBody(game, game->farm.house.GetRefrigerator(), RefrigeratorRules())
{
}

} // namespace FARMMAIN
