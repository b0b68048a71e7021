#pragma once

#include "platform/gles/Context.h"

#include <gtest/gtest.h>

#include <memory>

namespace gles::testing {

// Makes the process's shared GL context (headless, on Mesa's surfaceless
// platform) once per test executable, before the first test, and makes it
// current on the main thread. Every executable that links the
// pentimo_gles_testing library gets one registered automatically; when no
// context can be made, the run fails at once instead of test by test.
class HeadlessGLEnvironment : public ::testing::Environment {
public:
    void SetUp() override;

    // The context SetUp() made; null before it ran.
    [[nodiscard]] static std::shared_ptr<Context> context();
};

} // namespace gles::testing
