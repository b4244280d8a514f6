/*
 * Checks that a reader which loads documents on several threads still hands them out in index
 * order, stays within a bounded distance of its consumer, and keeps every loader on one thread.
 * Each test passes a document count and a factory whose product turns an index into a document or
 * nullopt, then takes the results through next().
 */
#include "Session/SearchDocumentReader.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tolm::session {
namespace {

SearchDocument documentAt(std::size_t index)
{
    const std::string name = std::to_string(index) + ".md";
    return {name, name, "text " + std::to_string(index)};
}

// The first nullopt ends the loop, so a skipped index has to be passed over inside the reader;
// otherwise the list would stop short at it.
std::vector<std::string> namesRead(SearchDocumentReader& reader)
{
    std::vector<std::string> names;
    while (const auto document = reader.next()) {
        names.push_back(document->name);
    }
    return names;
}

TEST(SearchDocumentReader, HandsOutReadDocumentsInTheirOrder)
{
    struct Case {
        const char* name;
        std::size_t count;
        std::set<std::size_t> skipped;
    };
    const Case cases[] = {
        {"none", 0, {}},
        {"one", 1, {}},
        {"fewer than the readers", 3, {1}},
        {"many, some skipped", 500, {0, 1, 2, 17, 18, 250, 499}},
        {"all skipped", 40, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This case is picked by its name, since its skipped set is empty; renamed, it would
        // expect all 40 documents.
        const bool allSkipped = std::string(c.name) == "all skipped";
        SearchDocumentReader reader(c.count, [&] {
            return [&](std::size_t index) -> std::optional<SearchDocument> {
                // Odd documents take longer, so readers finish out of order.
                for (int i = 0; i < (index % 2 == 1 ? 200 : 0); ++i) std::this_thread::yield();
                if (allSkipped || c.skipped.contains(index)) return std::nullopt;
                return documentAt(index);
            };
        });
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < c.count; ++i) {
            if (!allSkipped && !c.skipped.contains(i)) expected.push_back(documentAt(i).name);
        }
        EXPECT_EQ(namesRead(reader), expected);
        EXPECT_EQ(reader.next(), std::nullopt);
    }
}

TEST(SearchDocumentReader, ReadsOnlyAWindowAheadOfWhatWasTaken)
{
    std::atomic<std::size_t> loads{0};
    {
        SearchDocumentReader reader(10'000, [&] {
            return [&](std::size_t index) -> std::optional<SearchDocument> {
                ++loads;
                return documentAt(index);
            };
        });
        ASSERT_EQ(reader.next()->name, "0.md");
        ASSERT_EQ(reader.next()->name, "1.md");
    }
    // Four readers, four documents ahead each, beyond the two taken.
    EXPECT_LE(loads.load(), 2u + 16u);
}

TEST(SearchDocumentReader, EachReadingThreadHasALoaderOfItsOwn)
{
    std::mutex lock;
    int loadersMade = 0;
    std::map<int, std::set<std::thread::id>> threadsOfLoader;
    SearchDocumentReader reader(300, [&] {
        const std::lock_guard guard(lock);
        // Copied into the loader, because this local is gone by the time the loader runs.
        const int loader = loadersMade++;
        return [&, loader](std::size_t index) -> std::optional<SearchDocument> {
            const std::lock_guard loading(lock);
            threadsOfLoader[loader].insert(std::this_thread::get_id());
            return documentAt(index);
        };
    });
    EXPECT_EQ(namesRead(reader).size(), 300u);
    // The reader is still in scope, so the shared data is read under the lock its loaders take.
    const std::lock_guard guard(lock);
    EXPECT_GE(loadersMade, 1);
    EXPECT_LE(loadersMade, 4);
    for (const auto& [loader, threads] : threadsOfLoader) {
        EXPECT_EQ(threads.size(), 1u) << loader;
    }
}

} // namespace
} // namespace tolm::session
