/*
 * Tests the defaults of the Object base, the class registry that creates objects by name, and
 * CountedSet, which counts objects by equality. Swatch gives value equality by id with a hash that
 * can be set freely, so collisions can be forced, while Plain keeps every default. The registry
 * tests cover unknown names, factories that call back into the shared registry, and registration
 * racing with creation on several threads.
 */
#include "platform/sys/ClassRegistry.h"
#include "platform/sys/CountedSet.h"
#include "platform/sys/Exception.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A value object whose hash can be forced to collide.
class Swatch : public sys::Object {
public:
    Swatch(int id, std::size_t hash) : id_(id), hash_(hash) {}
    // By default the hash is the id, so different ids hash apart.
    explicit Swatch(int id) : Swatch(id, static_cast<std::size_t>(id)) {}
    [[nodiscard]] std::string className() const override { return "Swatch"; }
    [[nodiscard]] bool isEqual(const Object& other) const override {
        // Only another Swatch with the same id is equal; any other Object type compares unequal.
        auto* swatch = dynamic_cast<const Swatch*>(&other);
        return swatch && swatch->id_ == id_;
    }
    [[nodiscard]] std::size_t hash() const override { return hash_; }

private:
    int id_;
    std::size_t hash_;
};

class Plain : public sys::Object {
public:
    [[nodiscard]] std::string className() const override { return "Plain"; }
};

TEST(Object, DefaultsAreIdentityAndNotCopyable) {
    auto a = std::make_shared<Plain>();
    auto b = std::make_shared<Plain>();
    EXPECT_TRUE(a->isEqual(*a));
    EXPECT_FALSE(a->isEqual(*b));
    // A null copy marks the default as not copyable. The description starts with the class name
    // and an address.
    EXPECT_EQ(a->copy(), nullptr);
    EXPECT_EQ(a->description().rfind("<Plain: 0x", 0), 0u);
    // The free isEqual treats two nulls as equal and null against an object as unequal.
    EXPECT_TRUE(sys::isEqual(nullptr, nullptr));
    EXPECT_FALSE(sys::isEqual(a, nullptr));
}

TEST(ClassRegistry, CreatesRegisteredClassesOnly) {
    sys::ClassRegistry registry;
    registry.registerClass("Plain", [] { return std::make_shared<Plain>(); });
    EXPECT_EQ(registry.create("Plain")->className(), "Plain");
    EXPECT_TRUE(registry.isRegistered("Plain"));
    try {
        (void)registry.create("../../bin/sh");
        FAIL() << "an unknown class was created";
    } catch (const sys::Exception& e) {
        EXPECT_EQ(e.name(), "Unknown Class");
        EXPECT_EQ(e.reason(), "../../bin/sh");
    }
}

TEST(ClassRegistry, FactoryMayUseTheRegistry) {
    auto& registry = sys::ClassRegistry::shared();
    // The names carry a prefix because the shared registry lives for the whole process and is
    // reachable from every test.
    registry.registerClass("ObjectTest.Inner", [] { return std::make_shared<Plain>(); });
    registry.registerClass("ObjectTest.Outer",
                           [] { return sys::ClassRegistry::shared().create("ObjectTest.Inner"); });
    EXPECT_EQ(registry.create("ObjectTest.Outer")->className(), "Plain");
}

TEST(ClassRegistry, ConcurrentRegistrationAndCreation) {
    sys::ClassRegistry registry;
    registry.registerClass("Plain", [] { return std::make_shared<Plain>(); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&registry, t] {
            for (int i = 0; i < 200; ++i) {
                registry.registerClass("C" + std::to_string(t) + "_" + std::to_string(i),
                                       [] { return std::make_shared<Plain>(); });
                EXPECT_NE(registry.create("Plain"), nullptr);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // The last name from the last thread is present, so that registration was not lost.
    EXPECT_TRUE(registry.isRegistered("C3_199"));
}

TEST(CountedSet, CountsEqualObjectsTogether) {
    sys::CountedSet set;
    auto first = std::make_shared<Swatch>(1);
    set.add(first);
    set.add(std::make_shared<Swatch>(1));
    set.add(std::make_shared<Swatch>(2));
    // A null add is ignored, leaving two distinct entries: id 1 counted twice and id 2 once.
    set.add(nullptr);
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.countFor(Swatch(1)), 2u);
    EXPECT_EQ(set.countFor(Swatch(2)), 1u);
    EXPECT_EQ(set.countFor(Swatch(3)), 0u);
    // The first one added stands for its equals.
    EXPECT_EQ(set.allObjects().front(), first);

    set.remove(Swatch(1));
    EXPECT_EQ(set.countFor(Swatch(1)), 1u);
    set.remove(Swatch(1));
    EXPECT_EQ(set.countFor(Swatch(1)), 0u);
    EXPECT_EQ(set.size(), 1u);
    set.remove(Swatch(1)); // absent: no effect
    EXPECT_EQ(set.countFor(Swatch(2)), 1u);
}

TEST(CountedSet, CollidingHashesStayApart) {
    sys::CountedSet set;
    for (int id : {1, 2, 3, 2, 3, 3})
        set.add(std::make_shared<Swatch>(id, 7));
    set.remove(Swatch(1, 7));
    EXPECT_EQ(set.countFor(Swatch(1, 7)), 0u);
    EXPECT_EQ(set.countFor(Swatch(2, 7)), 2u);
    EXPECT_EQ(set.countFor(Swatch(3, 7)), 3u);
    EXPECT_EQ(set.size(), 2u);
}

TEST(CountedSet, CopyIsIndependent) {
    sys::CountedSet set;
    set.add(std::make_shared<Swatch>(1));
    // copy returns a plain Object pointer, so it is cast back before use.
    auto copy = std::dynamic_pointer_cast<sys::CountedSet>(set.copy());
    ASSERT_NE(copy, nullptr);
    copy->add(std::make_shared<Swatch>(1));
    EXPECT_EQ(set.countFor(Swatch(1)), 1u);
    EXPECT_EQ(copy->countFor(Swatch(1)), 2u);
}

} // namespace
