#pragma once

#include "Platform/DefaultsStore.hpp"
#include "Platform/Observable.hpp"
#include "Rendering/ReadingType.hpp"
#include "Services/AppearancePreference.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::services {

// The user's settings and the last workspace's bookmarks and document, one
// defaults key each. Values are read once at creation; every set writes its
// key at once (also an unchanged value) and observers hear only of real
// changes. One per process; main thread only.
class PreferenceStore {
public:
    using Bookmark = platform::DefaultsData;
    // Reports a reading-appearance setting as (key, value text) for usage analytics.
    using UsageAppearanceChange = std::function<void(const std::string& key, const std::string& value)>;

    static constexpr double kDefaultReadingFontSize = 17;
    static constexpr double kDefaultReadingWidth = 800;
    static constexpr double kDefaultLineSpacing = 1.6;
    static constexpr double kMinimumStepFontSize = 14;
    static constexpr double kMaximumStepFontSize = 22;

    explicit PreferenceStore(platform::DefaultsStore& defaults);

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    platform::DefaultsStore& defaults() const { return defaults_; }

    const platform::Observable<AppearancePreference>& appearance() const { return appearance_; }
    const platform::Observable<double>& readingFontSize() const { return readingFontSize_; }
    const platform::Observable<double>& readingWidth() const { return readingWidth_; }
    const platform::Observable<double>& lineSpacing() const { return lineSpacing_; }
    const platform::Observable<rendering::ReadingType>& readingType() const { return readingType_; }
    const platform::Observable<bool>& showOutlineByDefault() const { return showOutlineByDefault_; }
    const platform::Observable<bool>& showHiddenFiles() const { return showHiddenFiles_; }
    const platform::Observable<bool>& ignoreGeneratedDirectories() const { return ignoreGeneratedDirectories_; }
    const platform::Observable<bool>& restoreLastWorkspace() const { return restoreLastWorkspace_; }
    const platform::Observable<bool>& autoReload() const { return autoReload_; }
    const platform::Observable<bool>& showLineNumbers() const { return showLineNumbers_; }
    const platform::Observable<bool>& hasCompletedOnboarding() const { return hasCompletedOnboarding_; }
    const platform::Observable<std::optional<Bookmark>>& lastWorkspaceBookmark() const { return lastWorkspaceBookmark_; }
    const platform::Observable<std::optional<std::string>>& lastDocumentPath() const { return lastDocumentPath_; }

    void setAppearance(AppearancePreference value);
    void setReadingFontSize(double value);
    void setReadingWidth(double value);
    void setLineSpacing(double value);
    void setReadingType(rendering::ReadingType value);
    void setShowOutlineByDefault(bool value);
    void setShowHiddenFiles(bool value);
    void setIgnoreGeneratedDirectories(bool value);
    void setRestoreLastWorkspace(bool value);
    void setAutoReload(bool value);
    void setShowLineNumbers(bool value);
    void setHasCompletedOnboarding(bool value);
    // None removes the key.
    void setLastWorkspaceBookmark(std::optional<Bookmark> value);
    void setLastDocumentPath(std::optional<std::string> value);

    // One step up to at most 22, or down to at least 14; a fraction is kept.
    void increaseReadingFontSize();
    void decreaseReadingFontSize();
    // Size, width, spacing and typeface back to their defaults; each is
    // written and reported, whatever it was.
    void resetTypography();

    // Read from the defaults store on every call. Without the list key, the
    // single bookmark stands for the list.
    std::vector<Bookmark> lastWorkspaceBookmarks() const;
    void setLastWorkspaceBookmarks(const std::vector<Bookmark>& bookmarks);

    void setOnUsageAppearanceChange(UsageAppearanceChange callback) { onUsageAppearanceChange_ = std::move(callback); }

private:
    template <typename T>
    void store(platform::Observable<T>& property, T value, std::string_view key, std::optional<platform::DefaultsValue> stored);
    void setFlag(platform::Observable<bool>& property, bool value, std::string_view key);
    void report(const std::string& key, const std::string& value) const;

    platform::DefaultsStore& defaults_;
    platform::Observable<AppearancePreference> appearance_;
    platform::Observable<double> readingFontSize_;
    platform::Observable<double> readingWidth_;
    platform::Observable<double> lineSpacing_;
    platform::Observable<rendering::ReadingType> readingType_;
    platform::Observable<bool> showOutlineByDefault_;
    platform::Observable<bool> showHiddenFiles_;
    platform::Observable<bool> ignoreGeneratedDirectories_;
    platform::Observable<bool> restoreLastWorkspace_;
    platform::Observable<bool> autoReload_;
    platform::Observable<bool> showLineNumbers_;
    platform::Observable<bool> hasCompletedOnboarding_;
    UsageAppearanceChange onUsageAppearanceChange_;
    platform::Observable<std::optional<Bookmark>> lastWorkspaceBookmark_;
    platform::Observable<std::optional<std::string>> lastDocumentPath_;
};

// The value texts of the usage report: a whole number rounded half away from
// zero ("16.5" -> "17"), and the shortest decimal that reads back as the same
// double, always with a fraction ("2" -> "2.0"). Values that are not finite
// give "nan", "inf" or "-inf"; no value is ever converted to an integer.
std::string roundedUsageText(double value);
std::string decimalUsageText(double value);

} // namespace tolm::services
