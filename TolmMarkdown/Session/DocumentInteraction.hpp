#pragma once

namespace tolm::session {

// What the user is doing with the document.
enum class DocumentInteraction { reading, searching, editing, externalChange };

// Editing and an external change shown against unsaved edits both have the
// source editor up.
inline bool isEditingLike(DocumentInteraction interaction)
{
    return interaction == DocumentInteraction::editing || interaction == DocumentInteraction::externalChange;
}

} // namespace tolm::session
