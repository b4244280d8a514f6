#pragma once

#include "Session/UndoRegistrar.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tolm::testing {

// An undo stack the test inspects and runs; `hasKeyWindow` false refuses
// every registration, as when no window is key.
class FakeUndoRegistrar : public session::UndoRegistrar {
public:
    struct Entry {
        std::string actionName;
        std::function<void()> undo;
    };

    bool registerUndo(const std::string& actionName, std::function<void()> undo) override
    {
        if (!hasKeyWindow) {
            return false;
        }
        entries.push_back({actionName, std::move(undo)});
        return true;
    }

    // Runs and removes the newest entry; false when there is none.
    bool undoLast()
    {
        if (entries.empty()) {
            return false;
        }
        const Entry entry = std::move(entries.back());
        entries.pop_back();
        entry.undo();
        return true;
    }

    bool hasKeyWindow = true;
    std::vector<Entry> entries;
};

} // namespace tolm::testing
