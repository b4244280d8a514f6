#pragma once

#include "Session/DocumentSearch.hpp"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tolm::session {

// Reads the documents of a folder search on a few threads, ahead of the
// matching, and hands them out in their given order: reading is most of a
// search's time, and the kernel serves several reads at once. Readers stay
// within a small window ahead of the consumer, so a search that stops early
// reads only a few documents more, and few texts are held at once.
class SearchDocumentReader {
public:
    // Reads document `index`; nothing skips it. Each reading thread gets its
    // own loader, so a loader may keep state without locks.
    using Loader = std::function<std::optional<SearchDocument>(std::size_t index)>;

    SearchDocumentReader(std::size_t count, const std::function<Loader()>& makeLoader);
    // Stops the readers after the document each is reading.
    ~SearchDocumentReader();
    SearchDocumentReader(const SearchDocumentReader&) = delete;
    SearchDocumentReader& operator=(const SearchDocumentReader&) = delete;

    // The next document in order that was read, nothing after the last.
    std::optional<SearchDocument> next();

private:
    struct Slot {
        bool ready = false;
        std::optional<SearchDocument> document;
    };

    void read(Loader loader);

    const std::size_t count_;
    std::mutex lock_;
    std::condition_variable changed_;
    // Document i waits in slot i % size: the window ahead of the consumer.
    std::vector<Slot> slots_;
    std::size_t claimed_ = 0;
    std::size_t handedOut_ = 0;
    bool stopping_ = false;
    // Last, so the readers start after everything they use exists.
    std::vector<std::jthread> readers_;
};

} // namespace tolm::session
