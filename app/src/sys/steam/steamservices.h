#pragma once

namespace pel {

// The Steam client's game language as an index of the play data's language
// list, or -1 when the services are off or the name is unknown. The client
// library is not connected yet, so this answers -1.
int GetSteamLanguage();

} // namespace pel
