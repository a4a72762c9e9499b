#include "sys/steam/steamservices.h"

namespace pel {

int GetSteamLanguage() { return -1; }

} // namespace pel
