/*
 * Lays out a copy button between explanatory notes and puts the bundled setup command on the
 * clipboard when it is clicked. The command is looked up once to decide whether the button is
 * usable, and again for each copy. Usage is reported only after a copy, and only when analytics
 * were supplied.
 */
#include "Screens/Gtk/SetupCommandControl.hpp"

#include "Platform/BundleResources.hpp"
#include "Screens/Gtk/ScreenWidgets.hpp"
#include "Screens/SetupCommand.hpp"

#include <gdkmm/clipboard.h>

namespace tolm::screens {
namespace {

Gtk::Label* note(const char* text)
{
    auto* label = ScreenWidgets::label(text, "screen-secondary");
    label->set_wrap(true);
    label->set_xalign(0);
    return label;
}

} // namespace

SetupCommandControl::SetupCommandControl(usage::UsageAnalytics* analytics)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8), analytics_(analytics), copyButton_("Copy Setup Command")
{
    ScreenWidgets::installStyleSheet();
    append(*note("Copy a command and run it in Terminal. Copying does not run it."));

    copyButton_.set_name("setup.copyCommand");
    copyButton_.set_halign(Gtk::Align::START);
    // Decided once, at construction; the button does not follow later changes.
    copyButton_.set_sensitive(bundledSetupCommand().has_value());
    copyButton_.signal_clicked().connect([this] { copyCommand(); });
    append(copyButton_);

    append(*note("If you confirm, Markdown files edited in Claude Code, Cursor, and Windsurf open in Tolm Markdown. "
                 "The same command can turn that off or uninstall it. It does not change your documents. VS Code "
                 "and JetBrains are not configured. Copy the command again after you move or replace the app."));
    if (isDevelopmentBuild(platform::bundleResourceDirectory())) {
        append(*note("This is a development build. The command stops working when that build is replaced."));
    }
}

void SetupCommandControl::copyCommand()
{
    // Looked up afresh because this method is public and can be called whatever state the button
    // is in. With no command, the clipboard keeps its content and nothing is reported.
    const auto command = bundledSetupCommand();
    if (!command) {
        return;
    }
    get_clipboard()->set_text(*command);
    // The report carries fixed labels only, not the copied command.
    if (analytics_ != nullptr) {
        analytics_->featureUsed("integration_setup", "command_copied", "unknown",
                                {{"tool", usage::UsageValue::text("unknown")}});
    }
}

} // namespace tolm::screens
