#pragma once

#include <cstdint>
#include <vector>

namespace FARMMAIN::MAP {

// One message the field shows once the running script has ended: a script
// number and its argument.
struct MessageRequest {
    int32_t number = 0;
    int32_t argument = 0;
};

// The map manager's show-message request. Until the map manager exists the
// requests are only recorded, in order. A null list or a count below 1
// asks for nothing.
void ShowMessage(const MessageRequest* list, int32_t count);

// The requests recorded so far, oldest first.
const std::vector<MessageRequest>& GetShownMessages();
void ClearShownMessages();

} // namespace FARMMAIN::MAP
