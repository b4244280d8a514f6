/*
 * Loads numbered documents on several threads and returns them in index order. Readers claim the
 * next index under the lock, load without it, and park the result in a ring of slots that the
 * consumer empties in turn. One condition variable wakes both sides.
 */
#include "Session/SearchDocumentReader.hpp"

#include <algorithm>

namespace tolm::session {
namespace {

// Four readers took a search of 6,000 small files from 1.45 times grep's time
// to well under it; more gain little on a shared disk and cost start-up.
constexpr unsigned kMostReaders = 4;
constexpr std::size_t kDocumentsAheadPerReader = 4;

} // namespace

SearchDocumentReader::SearchDocumentReader(std::size_t count, const std::function<Loader()>& makeLoader)
    : count_(count)
{
    // hardware_concurrency may return 0, hence the floor of 1. A count of 0 starts no reader.
    const std::size_t readers =
        std::min<std::size_t>({kMostReaders, std::max(1U, std::thread::hardware_concurrency()), count});
    slots_.resize(std::max<std::size_t>(readers * kDocumentsAheadPerReader, 1));
    for (std::size_t i = 0; i < readers; ++i) {
        readers_.emplace_back([this, loader = makeLoader()] { read(loader); });
    }
}

SearchDocumentReader::~SearchDocumentReader()
{
    {
        // Set under the lock so a reader about to wait can't miss the wake-up.
        const std::lock_guard guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Destroying a jthread joins it, so no reader outlives the slots.
    readers_.clear();
}

void SearchDocumentReader::read(Loader loader)
{
    std::unique_lock guard(lock_);
    while (true) {
        // With 16 slots, document 16 can't be claimed until document 0 has left slot 0.
        changed_.wait(guard, [this] { return stopping_ || claimed_ >= count_ || claimed_ < handedOut_ + slots_.size(); });
        if (stopping_ || claimed_ >= count_) {
            return;
        }
        const std::size_t index = claimed_++;
        guard.unlock();
        std::optional<SearchDocument> document = loader(index);
        guard.lock();
        // A skipped document also marks its slot ready, otherwise next() would wait on it forever.
        slots_[index % slots_.size()] = {true, std::move(document)};
        changed_.notify_all();
    }
}

std::optional<SearchDocument> SearchDocumentReader::next()
{
    std::unique_lock guard(lock_);
    while (handedOut_ < count_) {
        Slot& slot = slots_[handedOut_ % slots_.size()];
        changed_.wait(guard, [&slot] { return slot.ready; });
        std::optional<SearchDocument> document = std::move(slot.document);
        slot = {};
        ++handedOut_;
        changed_.notify_all();
        if (document) {
            return document;
        }
    }
    return std::nullopt;
}

} // namespace tolm::session
