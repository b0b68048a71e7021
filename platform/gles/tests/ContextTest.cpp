#include "platform/gles/Context.h"
#include "platform/gles/testing/HeadlessGLEnvironment.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace gles {
namespace {

class ContextTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Each test leaves the shared context current, as the others expect.
        ASSERT_TRUE(Context::shared().value()->makeCurrent());
    }
};

TEST_F(ContextTest, SharedIsOneCurrentOpenGLES3Context) {
    auto first = Context::shared();
    auto second = Context::shared();
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(first.value(), second.value());
    EXPECT_EQ(first.value(), testing::HeadlessGLEnvironment::context());
    EXPECT_TRUE(first.value()->isHeadless());
    EXPECT_TRUE(first.value()->isCurrent());
    EXPECT_EQ(first.value()->version().value_or("").rfind("OpenGL ES 3", 0), 0u);
    EXPECT_FALSE(first.value()->renderer().value_or("").empty());
}

TEST_F(ContextTest, SwitchesBetweenContexts) {
    auto shared = Context::shared().value();
    auto other = Context::createHeadless();
    ASSERT_TRUE(other.ok()) << other.error().description();
    EXPECT_NE(other.value()->nativeHandle(), shared->nativeHandle());
    EXPECT_TRUE(other.value()->isCurrent());
    EXPECT_FALSE(shared->isCurrent());
    EXPECT_FALSE(shared->renderer().has_value());

    EXPECT_TRUE(shared->makeCurrent());
    EXPECT_TRUE(shared->isCurrent());
    EXPECT_FALSE(other.value()->isCurrent());
}

TEST_F(ContextTest, DestroyingCurrentHeadlessContextLeavesNoneCurrent) {
    {
        auto other = Context::createHeadless();
        ASSERT_TRUE(other.ok());
    }
    EXPECT_FALSE(Context::wrapCurrent().ok());
    EXPECT_FALSE(Context::adoptCurrentContext().ok());
    EXPECT_TRUE(Context::shared().ok());
}

TEST_F(ContextTest, WrapCurrentFindsTheCurrentContextWithoutOwningIt) {
    auto other = Context::createHeadless().value();
    {
        auto wrapped = Context::wrapCurrent();
        ASSERT_TRUE(wrapped.ok());
        EXPECT_EQ(wrapped.value()->nativeHandle(), other->nativeHandle());
        EXPECT_FALSE(wrapped.value()->isHeadless());
        ASSERT_TRUE(Context::shared().value()->makeCurrent());
        EXPECT_TRUE(wrapped.value()->makeCurrent());
    }
    // The wrapper is gone; the context it wrapped still works.
    EXPECT_TRUE(other->isCurrent());
    EXPECT_TRUE(other->version().has_value());
}

TEST_F(ContextTest, AdoptionKeepsTheOneSharedContext) {
    auto shared = Context::shared().value();
    auto adopted = Context::adoptCurrentContext();
    ASSERT_TRUE(adopted.ok());
    EXPECT_EQ(adopted.value(), shared);

    // A window's context arriving after the shared one exists is refused:
    // what was made on the shared context would vanish for its users.
    auto other = Context::createHeadless().value();
    auto refused = Context::adoptCurrentContext();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(Context::shared().value(), shared);
}

// What keeps GL names for the process's life gives them back when the
// shared context ends: with that context current, whichever was before,
// the work registered last first, and each only once.
TEST_F(ContextTest, EndingTheSharedContextRunsItsEndWorkOnceWithItCurrent) {
    auto shared = Context::shared().value();
    auto other = Context::createHeadless();
    ASSERT_TRUE(other.ok());
    std::vector<int> ran;
    bool sharedCurrent = true;
    for (const int each : {1, 2})
        Context::atSharedEnd([&, each] {
            ran.push_back(each);
            sharedCurrent = sharedCurrent && shared->isCurrent();
        });
    Context::endShared();
    EXPECT_EQ(ran, (std::vector<int>{2, 1}));
    EXPECT_TRUE(sharedCurrent);
    Context::endShared();
    EXPECT_EQ(ran.size(), 2u) << "the work ran again";
}

TEST_F(ContextTest, ContextCurrentOnAnotherThreadIsRefusedNotFatal) {
    auto shared = Context::shared().value();
    bool madeCurrent = true;
    std::thread worker([&] { madeCurrent = shared->makeCurrent(); });
    worker.join();
    EXPECT_FALSE(madeCurrent);
    EXPECT_TRUE(shared->isCurrent());
}

TEST_F(ContextTest, AnotherThreadCanUseTheContextOnceReleased) {
    auto shared = Context::shared().value();
    auto other = Context::createHeadless().value(); // releases the shared one here
    std::optional<std::string> version;
    std::thread worker([&] {
        if (shared->makeCurrent()) version = shared->version();
        auto released = Context::createHeadless(); // and releases it again
    });
    worker.join();
    EXPECT_EQ(version.value_or("").rfind("OpenGL ES 3", 0), 0u);
}

} // namespace
} // namespace gles
