// The test programs' common headers: the library's, and the test framework.
#pragma once

#include "pel_pch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
