/*
 * Keeps each setting twice, as an observable in memory and as a value in the defaults store, and
 * changes both through one private template. The constructor fills the observables, and after that
 * the getters answer from memory; the list of workspace bookmarks is the exception and has no
 * observable. Setters for reading appearance also pass a text form to the usage callback, while
 * flags, bookmarks and the document path are not reported. The stepping and reset methods go
 * through the public setters, so they store and report in the same way.
 */
#include "Services/PreferenceStore.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tolm::services {

namespace {

// These names are the stored format: renaming one makes values saved under the old name
// unreachable.
constexpr std::string_view kAppearanceKey = "appearance";
constexpr std::string_view kReadingFontSizeKey = "readingFontSize";
constexpr std::string_view kReadingWidthKey = "readingWidth";
constexpr std::string_view kLineSpacingKey = "lineSpacing";
constexpr std::string_view kReadingTypeKey = "readingType";
constexpr std::string_view kShowOutlineByDefaultKey = "showOutlineByDefault";
constexpr std::string_view kShowHiddenFilesKey = "showHiddenFiles";
constexpr std::string_view kIgnoreGeneratedDirectoriesKey = "ignoreGeneratedDirectories";
constexpr std::string_view kRestoreLastWorkspaceKey = "restoreLastWorkspace";
constexpr std::string_view kAutoReloadKey = "autoReloadDocuments";
constexpr std::string_view kShowLineNumbersKey = "showLineNumbers";
constexpr std::string_view kHasCompletedOnboardingKey = "hasCompletedOnboarding";
constexpr std::string_view kLastWorkspaceBookmarkKey = "lastWorkspaceBookmark";
// Holds the whole list, while the singular key above holds one bookmark; setLastWorkspaceBookmarks
// writes both.
constexpr std::string_view kLastWorkspaceBookmarksKey = "lastWorkspaceBookmarks";
constexpr std::string_view kLastDocumentPathKey = "lastDocumentPath";

// Call only with a value that is not finite; any ordinary number would come out as an infinity.
std::string nonFiniteText(double value)
{
    if (std::isnan(value)) {
        return "nan";
    }
    return value < 0 ? "-inf" : "inf";
}

} // namespace

std::string roundedUsageText(double value)
{
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    // Adding zero turns a rounded -0 into 0.
    const double rounded = std::round(value) + 0.0;
    // Fixed notation writes out every digit, and the largest double has 309 of them before the
    // point, plus a sign, so the buffer is large enough.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr);
}

std::string decimalUsageText(double value)
{
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    char buffer[64];
    // Without a format to_chars picks the shortest text that round-trips, which fits easily in 64
    // characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // 1.6 stays "1.6" and 2 becomes "2.0"; a text with an exponent, such as "1e+30", is left alone
    // because a suffix would spoil it.
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// A missing key, or a text that names no known appearance or typeface, falls back to the default.
// Numbers are taken as stored, without a range check, and defaults used here are not written back.
// The store is kept by reference and must outlive this object.
PreferenceStore::PreferenceStore(platform::DefaultsStore& defaults)
    : defaults_(defaults),
      appearance_(appearancePreferenceFromRawValue(defaults.text(kAppearanceKey).value_or(""))
                      .value_or(AppearancePreference::system)),
      readingFontSize_(defaults.number(kReadingFontSizeKey).value_or(kDefaultReadingFontSize)),
      readingWidth_(defaults.number(kReadingWidthKey).value_or(kDefaultReadingWidth)),
      lineSpacing_(defaults.number(kLineSpacingKey).value_or(kDefaultLineSpacing)),
      readingType_(rendering::readingTypeFromRawValue(defaults.text(kReadingTypeKey).value_or("")).value_or(rendering::ReadingType::serif)),
      showOutlineByDefault_(defaults.boolean(kShowOutlineByDefaultKey).value_or(true)),
      showHiddenFiles_(defaults.boolean(kShowHiddenFilesKey).value_or(false)),
      ignoreGeneratedDirectories_(defaults.boolean(kIgnoreGeneratedDirectoriesKey).value_or(true)),
      restoreLastWorkspace_(defaults.boolean(kRestoreLastWorkspaceKey).value_or(true)),
      autoReload_(defaults.boolean(kAutoReloadKey).value_or(true)),
      showLineNumbers_(defaults.boolean(kShowLineNumbersKey).value_or(false)),
      hasCompletedOnboarding_(defaults.boolean(kHasCompletedOnboardingKey).value_or(false)),
      lastWorkspaceBookmark_(defaults.data(kLastWorkspaceBookmarkKey)),
      lastDocumentPath_(defaults.text(kLastDocumentPathKey))
{
}

// The common path of the setters. `stored` is the form to write, and none removes the key. It is
// passed separately because `value` is moved into the property first and can't be read afterwards.
template <typename T>
void PreferenceStore::store(platform::Observable<T>& property, T value, std::string_view key,
                            std::optional<platform::DefaultsValue> stored)
{
    property.set(std::move(value));
    if (stored) {
        defaults_.set(key, std::move(*stored));
    } else {
        defaults_.remove(key);
    }
}

// Does nothing until a callback has been set.
void PreferenceStore::report(const std::string& key, const std::string& value) const
{
    if (onUsageAppearanceChange_) {
        onUsageAppearanceChange_(key, value);
    }
}

// The usage key "theme" is separate from the defaults key "appearance"; the other reported
// settings also use short names of their own.
void PreferenceStore::setAppearance(AppearancePreference value)
{
    store(appearance_, value, kAppearanceKey, platform::DefaultsValue(std::string(rawValue(value))));
    report("theme", std::string(rawValue(value)));
}

// Accepts any size; the limits of 14 and 22 belong to the stepping methods alone.
void PreferenceStore::setReadingFontSize(double value)
{
    store(readingFontSize_, value, kReadingFontSizeKey, platform::DefaultsValue(value));
    report("size", roundedUsageText(value));
}

void PreferenceStore::setReadingWidth(double value)
{
    store(readingWidth_, value, kReadingWidthKey, platform::DefaultsValue(value));
    report("width", roundedUsageText(value));
}

void PreferenceStore::setLineSpacing(double value)
{
    store(lineSpacing_, value, kLineSpacingKey, platform::DefaultsValue(value));
    report("spacing", decimalUsageText(value));
}

void PreferenceStore::setReadingType(rendering::ReadingType value)
{
    store(readingType_, value, kReadingTypeKey, platform::DefaultsValue(std::string(rawValue(value))));
    report("typeface", std::string(rawValue(value)));
}

// Shared by the boolean settings, which are stored but not reported.
void PreferenceStore::setFlag(platform::Observable<bool>& property, bool value, std::string_view key)
{
    store(property, value, key, platform::DefaultsValue(value));
}

void PreferenceStore::setShowOutlineByDefault(bool value) { setFlag(showOutlineByDefault_, value, kShowOutlineByDefaultKey); }
void PreferenceStore::setShowHiddenFiles(bool value) { setFlag(showHiddenFiles_, value, kShowHiddenFilesKey); }
void PreferenceStore::setIgnoreGeneratedDirectories(bool value)
{
    setFlag(ignoreGeneratedDirectories_, value, kIgnoreGeneratedDirectoriesKey);
}
void PreferenceStore::setRestoreLastWorkspace(bool value) { setFlag(restoreLastWorkspace_, value, kRestoreLastWorkspaceKey); }
void PreferenceStore::setAutoReload(bool value) { setFlag(autoReload_, value, kAutoReloadKey); }
void PreferenceStore::setShowLineNumbers(bool value) { setFlag(showLineNumbers_, value, kShowLineNumbersKey); }
void PreferenceStore::setHasCompletedOnboarding(bool value)
{
    setFlag(hasCompletedOnboarding_, value, kHasCompletedOnboardingKey);
}

void PreferenceStore::setLastWorkspaceBookmark(std::optional<Bookmark> value)
{
    std::optional<platform::DefaultsValue> stored;
    if (value) {
        // Copies the bookmark before the original is moved away in the call below.
        stored = platform::DefaultsValue(*value);
    }
    store(lastWorkspaceBookmark_, std::move(value), kLastWorkspaceBookmarkKey, std::move(stored));
}

void PreferenceStore::setLastDocumentPath(std::optional<std::string> value)
{
    std::optional<platform::DefaultsValue> stored;
    if (value) {
        stored = platform::DefaultsValue(*value);
    }
    store(lastDocumentPath_, std::move(value), kLastDocumentPathKey, std::move(stored));
}

void PreferenceStore::increaseReadingFontSize()
{
    // 16.5 becomes 17.5, while 21.5 stops at 22. At the limit the value is still stored and
    // reported again.
    setReadingFontSize(std::min(readingFontSize_.get() + 1, kMaximumStepFontSize));
}

void PreferenceStore::decreaseReadingFontSize()
{
    // 14.5 stops at 14 rather than going to 13.5.
    setReadingFontSize(std::max(readingFontSize_.get() - 1, kMinimumStepFontSize));
}

void PreferenceStore::resetTypography()
{
    // Four separate setter calls, so an observer of one setting can run while the later ones still
    // have their old values.
    setReadingFontSize(kDefaultReadingFontSize);
    setReadingWidth(kDefaultReadingWidth);
    setLineSpacing(kDefaultLineSpacing);
    setReadingType(rendering::ReadingType::serif);
}

std::vector<PreferenceStore::Bookmark> PreferenceStore::lastWorkspaceBookmarks() const
{
    // A null pointer means the key is absent, which differs from a stored empty list: only the
    // absent key falls back to the single bookmark.
    const platform::DefaultsValue* stored = defaults_.value(kLastWorkspaceBookmarksKey);
    if (stored == nullptr) {
        if (const auto& single = lastWorkspaceBookmark_.get()) {
            return {*single};
        }
        return {};
    }
    std::vector<Bookmark> bookmarks;
    // A stored value that is not an array gives an empty result, and elements that are not data
    // are left out while the rest keep their order.
    if (const auto* array = stored->get<platform::DefaultsArray>()) {
        for (const auto& element : *array) {
            if (const auto* data = element.get<platform::DefaultsData>()) {
                bookmarks.push_back(*data);
            }
        }
    }
    return bookmarks;
}

// Writes the list and then sets the single bookmark to its first entry, so the two agree. The
// reverse does not hold: setLastWorkspaceBookmark leaves the list as it is.
void PreferenceStore::setLastWorkspaceBookmarks(const std::vector<Bookmark>& bookmarks)
{
    platform::DefaultsArray array;
    array.reserve(bookmarks.size());
    for (const auto& bookmark : bookmarks) {
        array.emplace_back(bookmark);
    }
    // The list goes first, so an observer of the single bookmark that calls
    // lastWorkspaceBookmarks() already reads the new list.
    defaults_.set(kLastWorkspaceBookmarksKey, std::move(array));
    // front() needs at least one element. An empty list removes the single key but stays stored as
    // an empty array, so later reads give no bookmarks.
    setLastWorkspaceBookmark(bookmarks.empty() ? std::nullopt : std::optional<Bookmark>(bookmarks.front()));
}

} // namespace tolm::services
