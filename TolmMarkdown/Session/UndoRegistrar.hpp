#pragma once

#include <functional>
#include <string>

namespace tolm::session {

// The key window's undo stack, as the session reaches it.
class UndoRegistrar {
public:
    virtual ~UndoRegistrar() = default;

    // Registers `undo` under the action name; false, and nothing registered,
    // when no window is key or it has no undo stack.
    virtual bool registerUndo(const std::string& actionName, std::function<void()> undo) = 0;
};

} // namespace tolm::session
