/*
 * Every method is a single forwarded call to the held commands; the two panel methods pass no
 * value for their three optional arguments.
 */
#include "App/ScreenActions.hpp"

#include "Session/WindowCommands.hpp"

namespace tolm::app {

void ScreenActions::presentOpenFilePanel()
{
    commands_.presentOpenFilePanel(std::nullopt, std::nullopt, std::nullopt);
}

void ScreenActions::presentOpenFolderPanel()
{
    commands_.presentOpenFolderPanel(std::nullopt, std::nullopt, std::nullopt);
}

void ScreenActions::retryFailedOpen()
{
    commands_.retryFailedOpen();
}

void ScreenActions::goBack()
{
    commands_.goBack();
}

} // namespace tolm::app
