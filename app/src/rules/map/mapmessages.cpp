#include "rules/map/mapmessages.h"

namespace FARMMAIN::MAP {

namespace {

// Game thread only, like the rules that ask.
std::vector<MessageRequest>& Recorded()
{
    static std::vector<MessageRequest> requests;
    return requests;
}

} // namespace

void ShowMessage(const MessageRequest* list, int32_t count)
{
    if (list == nullptr) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        Recorded().push_back(list[i]);
    }
}

const std::vector<MessageRequest>& GetShownMessages() { return Recorded(); }

void ClearShownMessages() { Recorded().clear(); }

} // namespace FARMMAIN::MAP
