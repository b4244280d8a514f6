/*
 * Words the alert that offers recovery for a recent item. Title, message and first button each
 * branch on the recovery kind first and then on whether the item is a folder, so a new kind has to
 * be handled in all three.
 */
#include "Session/RecentRecovery.hpp"

namespace tolm::session {

std::string RecentRecovery::title() const
{
    const bool folder = item.isDirectory;
    if (kind == Case::needsPermission) return folder ? "Folder needs access" : "File needs access";
    // Reached for the missing kind alone. A confirmed absence is stated as fact, while an
    // unconfirmed one gets the vaguer wording, matching the message below.
    if (confirmed) return folder ? "Folder not found" : "File not found";
    return folder ? "Can't open folder" : "Can't open file";
}

std::string RecentRecovery::message() const
{
    const std::string& name = item.displayName;
    if (kind == Case::needsPermission) {
        return name + " is still at its saved location, but Tolm Markdown no longer has permission to read it. Choose the " +
               (item.isDirectory ? "folder" : "file") + " again to restore access.";
    }
    if (confirmed) {
        return name + " is no longer at its saved location. It may have been moved or deleted. Locate it, or remove it "
                      "from Recents.";
    }
    return "Tolm Markdown can't open " + name +
           " from Recents. It may have been moved or deleted, or permission to read it may have expired. Locate it, "
           "or remove it from Recents.";
}

std::string RecentRecovery::recoverButton() const
{
    if (kind == Case::needsPermission) return item.isDirectory ? "Choose Folder" : "Choose File";
    return item.isDirectory ? "Locate Folder" : "Locate";
}

} // namespace tolm::session
