#pragma once

#include "App/FocusedWindow.hpp"
#include "App/MenuCommand.hpp"

#include <string>

namespace tolm::app {

// Whether a command can run for the focused window now, and the title its
// item shows.
bool isMenuCommandEnabled(MenuCommand command, const FocusedWindow& focused);
std::string menuCommandTitle(MenuCommand command, const FocusedWindow& focused);

// Runs a command on the focused window, the services or the preferences,
// checking again that it can run. The application's own commands (about,
// quit, new window, close) are the application's to run, not these.
void performMenuCommand(MenuCommand command, const FocusedWindow& focused);

} // namespace tolm::app
