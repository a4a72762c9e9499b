#include <gtest/gtest.h>

#include "sys/base/log.h"

namespace {

// The program mends these and goes on; a test that reaches one fails.
void FailTheTest(const char* tag, const char* text) { ADD_FAILURE() << "mended fault: " << tag << ": " << text; }

const bool kInstalled = (pel::log::SetStrictHook(&FailTheTest), true);

} // namespace
