#pragma once

#include "Session/UndoRegistrar.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace tolm::session {

// Undo of whole-text replacements while no editor view is live: the session
// submits the new text at once and leaves an undo entry that submits the
// previous text again.
//
// An entry belongs to the document it was made for: the session moves the
// relay to a new scope whenever another document is shown, and an entry of an
// older scope then does nothing, so undo never carries one document's text
// into another's draft.
class SourceUndoRelay {
public:
    // `registrar` outlives the relay; none registers no undo at all.
    explicit SourceUndoRelay(UndoRegistrar* registrar = nullptr) : registrar_(registrar) {}
    SourceUndoRelay(const SourceUndoRelay&) = delete;
    SourceUndoRelay& operator=(const SourceUndoRelay&) = delete;

    using Submit = std::function<void(const std::string&)>;

    // Replaceable at any time; undo entries call the one set when they run.
    void setSubmit(Submit submit) { state_->submit = std::move(submit); }

    // Submits `updated`, then registers an undo that submits `previous`.
    void apply(const std::string& updated, const std::string& previous, const std::string& actionName);

    // Ends the scope of every entry made so far.
    void beginScope() { ++state_->scope; }

private:
    // Shared with the undo entries, which hold it weakly: an entry that
    // outlives its relay does nothing.
    struct State {
        std::uint64_t scope = 0;
        Submit submit;
    };

    UndoRegistrar* registrar_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace tolm::session
