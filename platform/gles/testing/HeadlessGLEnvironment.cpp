/*
 * Registers a gtest global environment before main() runs. Its SetUp gets the process's shared
 * headless context, makes it current, and keeps a reference that tests can fetch through
 * context(). The reference is stored only after both steps succeed.
 */
#include "platform/gles/testing/HeadlessGLEnvironment.h"

#include "platform/sys/Log.h"

namespace gles::testing {

namespace {

// A function-local static is initialised on first use, which avoids depending on the
// initialisation order of namespace-scope objects.
std::shared_ptr<Context>& madeContext() {
    static std::shared_ptr<Context> context;
    return context;
}

// Registered before main() runs; gtest owns and deletes the environment.
[[maybe_unused]] const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new HeadlessGLEnvironment);
    return true;
}();

} // namespace

void HeadlessGLEnvironment::SetUp() {
    auto shared = Context::shared();
    // An ASSERT failure returns from SetUp immediately, so madeContext() stays null and the run
    // fails.
    ASSERT_TRUE(shared.ok()) << "no headless GL context: " << shared.error().description();
    ASSERT_TRUE(shared.value()->makeCurrent()) << "the headless GL context cannot be made current";
    madeContext() = shared.value();
    sys::logDebugf("GL renderer: %s (%s)", shared.value()->renderer().value_or("?").c_str(),
                   shared.value()->version().value_or("?").c_str());
}

std::shared_ptr<Context> HeadlessGLEnvironment::context() { return madeContext(); }

} // namespace gles::testing
