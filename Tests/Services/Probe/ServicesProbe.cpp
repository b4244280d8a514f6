// A launch of the program's start-up path as a separate process, for the
// tests that need two processes at once or a real process start.
//
//   services-probe settings ARGS...   builds the services from ARGS, prints
//       "suite=NAME" and "fontSize=N" (the setting found at start), stores a
//       font size of 20, prints "stored" and waits for a line on stdin.
//   services-probe launch APP-ID ARGS...   runs a GApplication with ARGS the
//       way the program does; prints "open URI" for each item it is handed
//       and exits with GApplication's status.

#include "Services/AppServices.hpp"
#include "Services/ApplicationIntake.hpp"

#include <giomm/init.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

class QuietDesktop : public tolm::platform::DesktopAppearance {
public:
    bool prefersDark() const override { return false; }
    sigc::signal<void()>& signalChanged() override { return changed_; }

private:
    sigc::signal<void()> changed_;
};

int settings(const tolm::services::LaunchArguments& arguments)
{
    tolm::services::AppServices::Environment environment;
    environment.desktopAppearance = [] { return std::make_unique<QuietDesktop>(); };
    environment.bundle = tolm::platform::BundleInfo{};
    environment.makeSink = [](const tolm::platform::BundleInfo&) { return nullptr; };
    tolm::services::AppServices services(arguments, environment);
    std::cout << "suite=" << services.defaults().suiteName() << "\n"
              << "fontSize=" << services.preferences().readingFontSize().get() << "\n"
              << "onboarded=" << services.preferences().hasCompletedOnboarding().get() << std::endl;
    services.preferences().setReadingFontSize(20);
    std::cout << "stored" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

int launch(const std::string& applicationID, const tolm::services::LaunchArguments& arguments)
{
    auto application = Gio::Application::create(applicationID, Gio::Application::Flags::HANDLES_OPEN);
    tolm::services::AppDelegate delegate;
    delegate.setHandler([](const std::vector<std::filesystem::path>& files) {
        for (const auto& file : files) {
            std::cout << "open " << file.string() << std::endl;
        }
    });
    delegate.setCustomHandler([](const std::vector<std::string>& urls) {
        for (const auto& url : urls) {
            std::cout << "open " << url << std::endl;
        }
    });
    tolm::services::ApplicationIntake intake(*application, delegate);
    application->signal_activate().connect([] { std::cout << "activate" << std::endl; });
    std::vector<char*> argv;
    for (const auto& argument : arguments.forApplication) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    const int status = application->run(static_cast<int>(argv.size()), argv.data());
    std::cout << "status " << status << std::endl;
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    Gio::init();
    if (argc < 2) {
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "settings") {
        return settings(tolm::services::LaunchArguments::parse(argc - 1, argv + 1));
    }
    if (mode == "launch" && argc >= 3) {
        const std::string applicationID = argv[2];
        // The program's name stands first, as in a real start.
        argv[2] = argv[0];
        return launch(applicationID, tolm::services::LaunchArguments::parse(argc - 2, argv + 2));
    }
    return 2;
}
