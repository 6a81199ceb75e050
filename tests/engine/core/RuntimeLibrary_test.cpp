// A library loaded at run time: a missing file or entry point gives the reason, the first missing entry point is
// the one named, and the entry points found are callable.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/RuntimeLibrary.h"

using engine::RuntimeLibrary;

TEST(RuntimeLibraryTest, AMissingFileIsNamedAndResolvesNothing) {
    RuntimeLibrary library("libnot-a-real-library.so.9", "the test library");
    EXPECT_EQ(library.Error().rfind("the test library cannot be loaded (", 0), 0u) << library.Error();
    EXPECT_NE(library.Error().find("libnot-a-real-library.so.9"), std::string::npos) << library.Error();
    size_t (*length)(const char*) = nullptr;
    library.Resolve(length, "strlen");
    EXPECT_EQ(length, nullptr);
}

TEST(RuntimeLibraryTest, EntryPointsResolveAndTheFirstMissingOneIsTheError) {
    RuntimeLibrary library("libc.so.6", "the C library");
    EXPECT_TRUE(library.Error().empty()) << library.Error();
    size_t (*length)(const char*) = nullptr;
    library.Resolve(length, "strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);

    void (*missing)() = nullptr, (*alsoMissing)() = nullptr;
    library.Resolve(missing, "qb_no_such_function");
    library.Resolve(alsoMissing, "qb_nor_this_one");
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(library.Error(), "the C library lacks qb_no_such_function (libc.so.6)");
    // What was found stays usable.
    library.Resolve(length, "strlen");
    EXPECT_NE(length, nullptr);
}
