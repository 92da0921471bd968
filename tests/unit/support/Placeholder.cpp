/*
 * Confirms that the test binary builds, links and starts.
 */
#include "gtest/gtest.h"
TEST(Build, Links) { SUCCEED(); }
