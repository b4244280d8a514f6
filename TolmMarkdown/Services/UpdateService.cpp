/*
 * Decides whether the build can update itself, owns the updater and turns its callbacks into a
 * reminder that the interface observes. Configure creates the updater with this object as its
 * delegate; from then on the callbacks show or clear the reminder, and the end of a session clears
 * it unless the user has just dismissed the update. Builds whose reminder was dismissed are
 * remembered in memory only, so they can be announced again after a restart.
 */
#include "Services/UpdateService.hpp"

#include "Platform/Graphemes.hpp"

#include <unicode/unistr.h>

namespace tolm::services {
namespace {

constexpr std::int64_t kMinimumKeyCharacters = 32;

// "placeholder" anywhere, in any letter case (full Unicode case folding).
bool mentionsPlaceholder(const std::string& text)
{
    icu::UnicodeString folded = icu::UnicodeString::fromUTF8(text);
    folded.foldCase();
    return folded.indexOf(icu::UnicodeString("placeholder", -1, icu::UnicodeString::kInvariant)) >= 0;
}

} // namespace

const std::string& UpdateService::notConfiguredStatus()
{
    static const std::string text = "Software updates are not configured for this build.";
    return text;
}

const std::string& UpdateService::configuredStatus()
{
    static const std::string text = "Updates are checked automatically once a day.";
    return text;
}

const std::string& UpdateService::notConfiguredInstruction()
{
    static const std::string text =
        "Software updates are not set up for this build. Configure it with an HTTPS update feed address "
        "(TOLM_UPDATE_FEED_URL) and the feed's Ed25519 public key (TOLM_UPDATE_PUBLIC_KEY) before checking "
        "for updates; see the release instructions in README.md.";
    return text;
}

std::string UpdateService::reminderTitle(const std::string& displayVersion)
{
    return "Tolm Markdown " + displayVersion + " is ready";
}

UpdateService::UpdateService(UpdaterFactory makeUpdater)
    : makeUpdater_(std::move(makeUpdater)), status_(notConfiguredStatus())
{
}

void UpdateService::configure(const platform::BundleInfo& bundle)
{
    const std::string& feed = bundle.updateFeedURL;
    const bool feedUsable = feed.rfind("https://", 0) == 0 && !mentionsPlaceholder(feed);
    // The key is looked at only for a usable feed.
    const bool configured = feedUsable && platform::graphemeCount(bundle.updatePublicKey) >= kMinimumKeyCharacters &&
                            !mentionsPlaceholder(bundle.updatePublicKey);
    // The updater is made at most once; a later call keeps it and starts its automatic checks
    // again.
    if (configured && makeUpdater_ && !controller_) {
        platform::UpdaterConfiguration configuration;
        configuration.feedURL = feed;
        configuration.publicKey = bundle.updatePublicKey;
        configuration.runningBuild = bundle.build;
        controller_ = makeUpdater_(configuration, *this);
    }
    // The updater itself is tested, not the configured flag, so a missing factory or one that
    // returns null also ends in the unconfigured status.
    if (controller_) {
        controller_->startAutomaticChecks();
        status_.set(configuredStatus());
    } else {
        status_.set(notConfiguredStatus());
    }
}

std::optional<std::string> UpdateService::checkForUpdates()
{
    if (!controller_) {
        return notConfiguredInstruction();
    }
    controller_->checkForUpdates();
    return std::nullopt;
}

void UpdateService::dismissReminder()
{
    if (const auto& build = reminderBuild_.get()) {
        // The build must be noted before the reminder is cleared, since clearing resets the value
        // this reference points to.
        dismissedVersionsThisSession_.insert(*build);
    }
    clearReminder();
}

bool UpdateService::shouldHandleShowingScheduledUpdate(const platform::AvailableUpdate&, bool immediateFocus)
{
    return immediateFocus;
}

void UpdateService::willHandleShowingUpdate(bool handleShowingUpdate, const platform::AvailableUpdate& update,
                                            const platform::UpdateState& state)
{
    // A reminder is due only for an update that was not asked for by the user and is not being
    // shown by the updater.
    if (handleShowingUpdate || state.userInitiated) {
        clearReminder();
    } else {
        showReminder(update);
    }
}

void UpdateService::didReceiveUserAttention(const platform::AvailableUpdate&)
{
    clearReminder();
}

void UpdateService::didMakeChoice(platform::UpdateChoice choice, const platform::AvailableUpdate& update)
{
    if (choice == platform::UpdateChoice::dismiss) {
        // Dismissing the update keeps its reminder beyond the session: willFinishUpdateSession
        // finds the flag, resets it and leaves the reminder alone. The flag covers one session
        // end, so the next one clears the reminder unless the update is dismissed again.
        preserveReminderUntilUpdateSessionEnds_ = true;
        showReminder(update);
    } else {
        preserveReminderUntilUpdateSessionEnds_ = false;
        clearReminder();
    }
}

void UpdateService::willFinishUpdateSession()
{
    if (preserveReminderUntilUpdateSessionEnds_) {
        preserveReminderUntilUpdateSessionEnds_ = false;
    } else {
        clearReminder();
    }
}

void UpdateService::showReminder(const platform::AvailableUpdate& update)
{
    // Matching is by build, not by display version. A dismissed build also takes down a reminder
    // for any other build.
    if (dismissedVersionsThisSession_.contains(update.build)) {
        clearReminder();
        return;
    }
    // The build is set before the title, so an observer of the title that reads the build finds
    // the matching one.
    reminderBuild_.set(update.build);
    reminderVersion_.set(reminderTitle(update.displayVersion));
}

void UpdateService::clearReminder()
{
    // Cleared in the opposite order, so a title is never present without a build.
    reminderVersion_.set(std::nullopt);
    reminderBuild_.set(std::nullopt);
}

} // namespace tolm::services
