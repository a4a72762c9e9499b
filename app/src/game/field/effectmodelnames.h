#pragma once

#include <string>
#include <vector>

class CEffectMng;

// The model file names an effect manager's file lists: the names its
// loader kept from the "MDLL" chunks (terminated inside their entry, at
// most 1023 characters), each with ".zem" appended, in file order.
std::vector<std::string> ReadEffectModelNames(const CEffectMng& mng);

// Loads the listed models found in the archives into the manager, each
// with its index; names the archives lack are skipped.
void LoadEffectModels(CEffectMng* mng);
