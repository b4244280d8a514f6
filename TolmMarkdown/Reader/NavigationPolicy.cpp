/*
 * Sorts a navigation by the scheme of its address first and only then by how it came about. App
 * and web links are handed on whatever their kind, even from a new window. What is left must pass
 * allowedInView or is refused.
 */
#include "Reader/NavigationPolicy.hpp"

#include "Reader/AssetScheme.hpp"

namespace tolm::reader {
namespace {

// Without a colon the scheme is empty, so neither the app nor the browser gets the address.
std::string_view schemeOf(std::string_view uri)
{
    const std::size_t colon = uri.find(':');
    return colon == std::string_view::npos ? std::string_view() : uri.substr(0, colon);
}

std::string_view withoutFragment(std::string_view uri)
{
    // Without a '#' the search gives npos, and substr then keeps the whole text.
    return uri.substr(0, uri.find('#'));
}

// With page#a shown, page#b passes as a jump, while plain page has no '#' and is refused unless it
// is our own load.
bool allowedInView(const NavigationRequest& request, std::string_view uri, std::string_view scheme)
{
    if (request.kind == NavigationKind::reload || request.kind == NavigationKind::backForward ||
        request.kind == NavigationKind::newWindow) {
        return false;
    }
    // The page holds no frames, so "about:blank" could only blank the page.
    if (scheme != kAssetScheme) {
        return false;
    }
    if (request.kind == NavigationKind::ownLoad) {
        return uri == kPageBaseURI;
    }
    // A jump to a heading or footnote of the page shown.
    return !request.currentURI.empty() && uri.find('#') != std::string_view::npos &&
           withoutFragment(uri) == withoutFragment(request.currentURI);
}

} // namespace

NavigationDecision decideNavigation(const NavigationRequest& request)
{
    if (!request.uri) {
        return NavigationDecision::refuse;
    }
    const std::string_view uri = *request.uri;
    const std::string_view scheme = schemeOf(uri);
    if (scheme == "tolmmarkdown") {
        return NavigationDecision::openInApp;
    }
    if (scheme == "http" || scheme == "https") {
        return NavigationDecision::openInBrowser;
    }
    return allowedInView(request, uri, scheme) ? NavigationDecision::allow : NavigationDecision::refuse;
}

} // namespace tolm::reader
