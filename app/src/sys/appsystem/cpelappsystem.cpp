#include "sys/appsystem/cpelappsystem.h"

CPelAppSystem::CPelAppSystem() = default;
CPelAppSystem::~CPelAppSystem() = default;

void CPelAppSystem::CreateStencilView() {}
