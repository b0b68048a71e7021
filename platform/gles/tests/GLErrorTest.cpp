/*
 * Tests checkError and errorName against a live context. Each known GL error is provoked and the
 * logged stderr text is checked, then the test confirms that the error queue has been drained.
 */
#include "platform/gles/GLError.h"

#include <gtest/gtest.h>

#include <string>

namespace gles {
namespace {

TEST(GLErrorTest, ReportsPendingErrorsWithTheLabelAndClearsThem) {
    // The later assertions expect checkError to see only the error each case provokes, so this
    // first call clears any errors left over.
    ASSERT_TRUE(checkError("clean start"));
    const struct {
        void (*provoke)();
        const char* expected;
    } cases[] = {
        {[] { glBindTexture(0x1234, 0); }, "GL error GL_INVALID_ENUM at provoked"},
        {[] { glLineWidth(-1.0f); }, "GL error GL_INVALID_VALUE at provoked"},
        {[] { glGenerateMipmap(GL_TEXTURE_2D); }, "GL error GL_INVALID_OPERATION at provoked"},
    };
    // Each case provokes one error, captures stderr around checkError, and then checks that a
    // second call finds nothing left.
    for (const auto& c : cases) {
        c.provoke();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(checkError("provoked"));
        const std::string logged = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(logged.find(c.expected), std::string::npos) << logged;
        // A second call returning true shows that the first call cleared the error it reported.
        EXPECT_TRUE(checkError("after draining"));
    }
}

TEST(GLErrorTest, NamesErrors) {
    const struct {
        GLenum code;
        const char* name;
    } cases[] = {
        {GL_NO_ERROR, "GL_NO_ERROR"},
        {GL_INVALID_ENUM, "GL_INVALID_ENUM"},
        {GL_INVALID_VALUE, "GL_INVALID_VALUE"},
        {GL_INVALID_OPERATION, "GL_INVALID_OPERATION"},
        {GL_INVALID_FRAMEBUFFER_OPERATION, "GL_INVALID_FRAMEBUFFER_OPERATION"},
        {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY"},
        {0x0599, "0x0599"},
    };
    // A code with no name is rendered as four hexadecimal digits, as the 0x0599 case shows.
    for (const auto& c : cases)
        EXPECT_EQ(errorName(c.code), c.name);
}

} // namespace
} // namespace gles
