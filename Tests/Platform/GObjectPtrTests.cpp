/*
 * Checks who owns the reference to a GObject after a smart pointer adopts, moves, retains or
 * releases it, using a weak pointer that turns null when the object dies.
 */
#include "Platform/GObjectPtr.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace tolm::platform {
namespace {

// A plain object that clears `watched` when it is finalized.
GObject* watchedObject(gpointer* watched)
{
    // The new object has a single reference, which passes to the caller.
    auto* object = static_cast<GObject*>(g_object_new(G_TYPE_OBJECT, nullptr));
    *watched = object;
    // GObject writes null through this address later, so the caller's variable must outlive the
    // object.
    g_object_add_weak_pointer(object, watched);
    return object;
}

TEST(GObjectPtr, DropsTheAdoptedReferenceOnceWhereverItWasMoved)
{
    gpointer watched = nullptr;
    GObjectPtr<GObject> outer;
    {
        GObjectPtr<GObject> inner(watchedObject(&watched));
        outer = std::move(inner);
        EXPECT_FALSE(inner);
    }
    EXPECT_NE(watched, nullptr) << "the moved-from pointer dropped nothing";
    outer.reset();
    EXPECT_EQ(watched, nullptr);
}

TEST(GObjectPtr, ARetainedObjectLivesUntilItsOtherOwnerLetsGo)
{
    gpointer watched = nullptr;
    GObject* owned = watchedObject(&watched);
    {
        const auto held = GObjectPtr<GObject>::retained(owned);
        EXPECT_EQ(held.get(), owned);
    }
    EXPECT_NE(watched, nullptr);
    // Drops the last reference: `held` added one of its own and gave back only that.
    g_object_unref(owned);
    EXPECT_EQ(watched, nullptr);
}

TEST(GObjectPtr, AReleasedReferenceBelongsToTheCaller)
{
    gpointer watched = nullptr;
    GObjectPtr<GObject> held(watchedObject(&watched));
    GObject* released = held.release();
    EXPECT_FALSE(held);
    // Resetting the emptied pointer must not drop the reference that `released` now carries.
    held.reset();
    EXPECT_NE(watched, nullptr);
    g_object_unref(released);
    EXPECT_EQ(watched, nullptr);
}

} // namespace
} // namespace tolm::platform
