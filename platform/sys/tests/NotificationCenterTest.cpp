/*
 * Exercises NotificationCenter. Observers register a handler for a name, optionally filtered to
 * one sender, and post calls matching handlers synchronously in registration order. The tests
 * cover removal and addition during delivery and posting from inside a handler. They also cover
 * Observation tokens that unregister on destruction and may outlive their centre, concurrent
 * posting while registrations change, and a single default centre. The fixture's ints serve only
 * as distinct addresses for observers and senders.
 */
#include "platform/sys/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sys {
namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter center;
    std::vector<std::string> trace;
    int senderA = 0, senderB = 0;
    int observer1 = 0, observer2 = 0, observer3 = 0;

    NotificationCenter::Handler record(std::string label) {
        // The label is captured by value because the argument no longer exists when the handler
        // runs; trace records the calls in order.
        return [this, label](const Notification&) { trace.push_back(label); };
    }
};

TEST_F(NotificationCenterTest, DeliversByNameAndSenderFilterInRegistrationOrder) {
    center.addObserver(&observer1, "Changed", &senderA, record("1 from A"));
    center.addObserver(&observer2, "Changed", nullptr, record("2 from any"));
    center.addObserver(&observer3, "Changed", &senderB, record("3 from B"));
    center.addObserver(&observer1, "Other", nullptr, record("1 other"));

    struct Case {
        const void* sender;
        std::vector<std::string> expected;
    };
    // A null sender reaches only unfiltered observers, and "1 other" never fires because its name
    // differs.
    const Case cases[] = {
        {&senderA, {"1 from A", "2 from any"}},
        {&senderB, {"2 from any", "3 from B"}},
        {nullptr, {"2 from any"}},
    };
    for (const auto& c : cases) {
        trace.clear();
        center.post("Changed", c.sender);
        EXPECT_EQ(trace, c.expected);
    }
}

TEST_F(NotificationCenterTest, CarriesUserInfoAndTheReadableObject) {
    struct Painting : Object {};
    auto painting = std::make_shared<Painting>();
    std::string layer;
    bool sameObject = false;
    const void* sender = nullptr;
    center.addObserver(&observer1, "Added", painting.get(), [&](const Notification& n) {
        layer = n.userInfo().get("layer").stringValue().value_or("");
        // The notification hands back the posted shared pointer itself, compared here by identity;
        // the sender is its raw pointer, which matches the filter.
        sameObject = n.object().object() == painting;
        sender = n.sender();
    });
    center.post("Added", painting, Dictionary{{"layer", "L1"}});
    EXPECT_EQ(layer, "L1");
    EXPECT_TRUE(sameObject);
    EXPECT_EQ(sender, painting.get());
}

TEST_F(NotificationCenterTest, RemoveObserverDropsAllItsObservations) {
    center.addObserver(&observer1, "A", nullptr, record("1a"));
    center.addObserver(&observer1, "B", &senderA, record("1b"));
    center.addObserver(&observer2, "A", nullptr, record("2a"));
    // Every registration of the observer goes, whatever its name or sender filter.
    center.removeObserver(&observer1);
    center.post("A", &senderA);
    center.post("B", &senderA);
    EXPECT_EQ(trace, std::vector<std::string>{"2a"});
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringDeliveryIsNotCalledAfterwards) {
    center.addObserver(&observer1, "N", nullptr, [&](const Notification&) {
        trace.push_back("1");
        // The removal takes effect within this same post, so observer 2 is skipped while observer
        // 3 still runs.
        center.removeObserver(&observer2);
    });
    center.addObserver(&observer2, "N", nullptr, record("2"));
    center.addObserver(&observer3, "N", nullptr, record("3"));
    center.post("N", nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"1", "3"}));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringDeliveryHearsTheNextPost) {
    center.addObserver(&observer1, "N", nullptr, [&](const Notification&) {
        trace.push_back("1");
        // The guard adds observer 2 only on the first delivery, and it first hears the second
        // post, giving 1, 1, 2.
        if (trace.size() == 1) center.addObserver(&observer2, "N", nullptr, record("2"));
    });
    center.post("N", nullptr);
    center.post("N", nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"1", "1", "2"}));
}

TEST_F(NotificationCenterTest, PostingFromAHandlerDeliversTheInnerNotificationFirst) {
    center.addObserver(&observer1, "Outer", nullptr, [&](const Notification&) {
        trace.push_back("outer 1");
        // The inner post is delivered completely before the outer post moves on to its second
        // handler.
        center.post("Inner", nullptr);
    });
    center.addObserver(&observer2, "Outer", nullptr, record("outer 2"));
    center.addObserver(&observer2, "Inner", nullptr, record("inner"));
    center.post("Outer", nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer 1", "inner", "outer 2"}));
}

TEST_F(NotificationCenterTest, HandlerMayRemoveItself) {
    center.addObserver(&observer1, "N", nullptr, [&](const Notification&) {
        trace.push_back("once");
        center.removeObserver(&observer1);
    });
    center.post("N", nullptr);
    center.post("N", nullptr);
    EXPECT_EQ(trace, std::vector<std::string>{"once"});
}

TEST_F(NotificationCenterTest, ObservationTokenRemovesItselfWhenDestroyedOrReset) {
    {
        auto token = center.observe("N", nullptr, record("scoped"));
        EXPECT_TRUE(token.isActive());
        center.post("N", nullptr);
    }
    auto kept = center.observe("N", nullptr, record("kept"));
    // The move transfers the registration: "kept" is heard once after it, and not after the reset.
    auto moved = std::move(kept);
    center.post("N", nullptr);
    moved.reset();
    EXPECT_FALSE(moved.isActive());
    center.post("N", nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"scoped", "kept"}));
}

TEST_F(NotificationCenterTest, TokenRemovedDuringDeliveryIsNotCalled) {
    NotificationCenter::Observation second;
    auto first = center.observe("N", nullptr, [&](const Notification&) {
        trace.push_back("first");
        // Resetting another token from inside a handler stops that observation within the current
        // post.
        second.reset();
    });
    second = center.observe("N", nullptr, record("second"));
    center.post("N", nullptr);
    EXPECT_EQ(trace, std::vector<std::string>{"first"});
}

TEST(NotificationCenterLifetimeTest, TokenMayOutliveItsCentre) {
    NotificationCenter::Observation token;
    {
        NotificationCenter center;
        // Once the centre is gone, the token reports inactive and can still be reset.
        token = center.observe("N", nullptr, [](const Notification&) {});
    }
    EXPECT_FALSE(token.isActive());
    token.reset();
}

TEST_F(NotificationCenterTest, PostingFromManyThreadsDeliversEveryNotification) {
    std::atomic<int> received{0};
    center.addObserver(&observer1, "N", nullptr, [&](const Notification&) { ++received; });
    // Four threads posting 500 times each must give exactly 2000 calls. The churned observations
    // never match, because one filters on sender A and the other listens for "M".
    constexpr int threads = 4, posts = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < posts; ++i) {
                center.post("N", nullptr);
                // Churn registrations at the same time.
                auto token = center.observe("N", &senderA, [](const Notification&) {});
                // Every thread uses the same observer address, so these registrations pile up
                // until a thread with i % 50 equal to its t removes them all.
                center.addObserver(&posters, "M", nullptr, [](const Notification&) {});
                if (i % 50 == t) center.removeObserver(&posters);
            }
        });
    }
    for (auto& poster : posters)
        poster.join();
    EXPECT_EQ(received.load(), threads * posts);
}

TEST(NotificationCenterDefaultTest, DefaultCenterIsOneObject) {
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

} // namespace
} // namespace sys
