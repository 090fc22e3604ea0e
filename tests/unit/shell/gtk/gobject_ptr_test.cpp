// Every reference an owning pointer holds is released exactly once, and only
// by its last owner; a weak pointer follows the one object it watches.

#include "shell/gtk/gobject_ptr.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace shell::gtk {
namespace {

// Reads the count straight from the instance, without taking or dropping a reference.
guint references(gpointer object) { return G_OBJECT(object)->ref_count; }

// g_object_new gives one reference, which the test holds until adopt takes it over. add_ref adds a
// second reference, and moving it between owners must neither copy nor drop it.
TEST(Owned, ReleasesTheReferenceItHoldsOnceAndOnlyFromItsLastOwner) {
    GObject* lent = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    Weak<GObject> watched(lent);
    {
        Owned<GObject> first = add_ref(lent);
        EXPECT_EQ(references(lent), 2U);
        Owned<GObject> second = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), lent);
        EXPECT_EQ(references(lent), 2U);
    }
    EXPECT_EQ(references(lent), 1U);

    // adopt takes over the existing reference without adding one, and release hands it back
    // without dropping it.
    Owned<GObject> adopted = adopt(lent);
    GObject* released = adopted.release();
    EXPECT_EQ(released, lent);
    EXPECT_EQ(references(lent), 1U);

    // Dropping that last reference finalises the object, which clears the weak pointer.
    adopt(released).reset();
    EXPECT_FALSE(watched) << "the last reference was released and the object went";
    EXPECT_FALSE(add_ref<GObject>(nullptr));
}

// Counts every call to count_free, so a free of a null or moved-from pointer would show as an
// extra count.
int freed = 0;
void count_free(int* value) {
    ++freed;
    delete value;
}

TEST(Owned, FreesWithTheFunctionItNamesOnceAndNeverANullPointer) {
    freed = 0;
    {
        auto owned = adopt<&count_free>(new int(7));
        auto moved = std::move(owned);
        auto nothing = adopt<&count_free>(static_cast<int*>(nullptr));
        EXPECT_EQ(*moved, 7);
    }
    EXPECT_EQ(freed, 1);
}

TEST(Weak, FollowsOnlyTheObjectItWatchesNow) {
    GObject* first = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    GObject* second = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    Weak<GObject> weak(first);
    // reset moves the watch to second, so freeing first must leave weak alone; second's count
    // stays at 1.
    weak.reset(second);
    g_object_unref(first);
    EXPECT_EQ(weak.get(), second) << "the object it no longer watches went, and cleared it";
    EXPECT_EQ(references(second), 1U) << "a weak pointer takes no reference";
    g_object_unref(second);
    EXPECT_EQ(weak.get(), nullptr);
}

}  // namespace
}  // namespace shell::gtk
