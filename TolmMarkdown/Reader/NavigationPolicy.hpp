#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolm::reader {

// How a navigation came about, as far as the policy cares.
enum class NavigationKind { ownLoad, linkOrOther, reload, backForward, newWindow };

struct NavigationRequest {
    std::optional<std::string> uri;
    NavigationKind kind = NavigationKind::linkOrOther;
    // The page currently shown ("" before the first load).
    std::string currentURI;
};

enum class NavigationDecision {
    allow,
    refuse,
    openInApp,      // refuse here; the session opens the linked document
    openInBrowser,  // refuse here; the user's browser opens the web link
};

// Only the page itself and jumps within it load in the view: links to other
// documents go to the session, web links to the browser, everything else
// (other schemes, "about:" pages, reloads, history steps, new windows) is
// refused.
NavigationDecision decideNavigation(const NavigationRequest& request);

} // namespace tolm::reader
