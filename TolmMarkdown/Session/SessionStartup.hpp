#pragma once

#include "Rendering/DocumentLoadError.hpp"
#include "Session/OnboardingOutcome.hpp"

#include <tl/expected.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace tolm::services {
class AppServices;
}

namespace tolm::session {

class WindowCommands;
class WindowFolders;
class WorkspaceSession;

// A window's start, once, when it is first shown: the URL queued for this
// new window, the files the program was handed, a sample asked for at
// launch, the last workspace, or the onboarding sheet; then the window's
// usage. Also the ways the onboarding sheet ends, and the sample project.
// Main thread only.
class SessionStartup {
public:
    using SamplePreparation = std::function<tl::expected<std::filesystem::path, rendering::DocumentLoadError>()>;

    // `prepareSample` makes (or finds) the user's copy of the sample project.
    SessionStartup(WorkspaceSession& session, services::AppServices& services, WindowFolders& folders,
                   WindowCommands& commands, SamplePreparation prepareSample);

    // Called by the window after it made this session the focused one,
    // attached the intake and installed the open-in-new-window action.
    void start();
    void startUsage();
    void finishOnboarding(OnboardingOutcome outcome, bool markCompleted, bool callerOpensPanel);
    // "skipped" from the Escape key, "not_offered" from the editor-setup button.
    void dismissOnboarding(std::string_view setupChoice);
    void openSampleProject();
    void openSampleFile();

private:
    std::optional<std::filesystem::path> preparedSample();
    void recordOnboardingCompleted(OnboardingOutcome outcome, std::optional<std::string_view> setupChoice);

    WorkspaceSession& session_;
    services::AppServices& services_;
    WindowFolders& folders_;
    WindowCommands& commands_;
    SamplePreparation prepareSample_;
};

} // namespace tolm::session
