/*
 * Tests a shared coding-progress object: it reports completed over total as a fraction, posts a
 * notification only when that fraction rises, and is fed by a JSON coder that counts container
 * elements. The fixture observes notifications posted for its own progress object and records the
 * fraction each one reports, so tests can compare the sequence.
 */
#include "document/WDCodingProgress.h"

#include "document/WDJSONCoder.h"
#include "platform/sys/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

class WDCodingProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        observation_ = sys::NotificationCenter::defaultCenter().observe(
            WDCodingProgressNotification, progress_.get(), [this](const sys::Notification& note) {
                EXPECT_EQ(note.object().objectAs<WDCodingProgress>(), progress_);
                // Each notification appends the current fraction, so reported_ holds the values in
                // the order they were posted.
                reported_.push_back(progress_->progress());
            });
    }

    std::shared_ptr<WDCodingProgress> progress_ = WDCodingProgress::create();
    sys::NotificationCenter::Observation observation_;
    std::vector<float> reported_;
};

TEST_F(WDCodingProgressTest, FractionOfAtLeastAHundredSteps) {
    progress_->setCompletedOfTotal(20, 40);
    EXPECT_FLOAT_EQ(progress_->progress(), 0.2f);
    progress_->setCompletedOfTotal(100, 400);
    EXPECT_FLOAT_EQ(progress_->progress(), 0.25f);
    progress_->complete();
    EXPECT_FLOAT_EQ(progress_->progress(), 1.0f);
    EXPECT_EQ(progress_->total(), 400);
    progress_->reset();
    EXPECT_EQ(progress_->completed(), 0);
    EXPECT_EQ(progress_->progress(), 0);
}

TEST_F(WDCodingProgressTest, OnlyRisingProgressIsReported) {
    progress_->setCompletedOfTotal(20, 40);
    progress_->setCompletedOfTotal(20, 40);
    // The first call reports 20/40 = 0.2; repeating it does not rise; total 400 gives 20/400 =
    // 0.05, a fall; completed 100 gives 100/400 = 0.25, a rise.
    progress_->setTotal(400); // the fraction falls: nothing reported
    progress_->setCompleted(100);
    EXPECT_EQ(reported_, (std::vector<float>{0.2f, 0.25f}));
}

TEST_F(WDCodingProgressTest, CoderCountsContainerElements) {
    WDJSONCoder coder(progress_);
    const sys::Array items{1, 2, 3, sys::Dictionary{{"a", 1}, {"b", 2}}};
    coder.encodeArray(&items, std::nullopt);
    // Four array items plus the dictionary's two members make 6; decoding the same text adds
    // another 6 to the unreset progress, giving 12.
    EXPECT_EQ(progress_->total(), 6);
    EXPECT_EQ(progress_->completed(), 6);
    WDJSONCoder reader(progress_);
    (void)reader.decodeText(coder.jsonString());
    EXPECT_EQ(progress_->total(), 12);
    EXPECT_EQ(progress_->completed(), 12);
}

} // namespace
