/*
 * The constructor builds all widgets once and stacks them in their final order; `update` then only
 * changes texts, the icon and visibility. Hiding a part instead of removing it keeps the order
 * fixed. Edits to the filter leave through the callback given to the search field, and the
 * resulting query comes back as an argument of `update`.
 */
#include "Workspace/Gtk/SidebarHeader.hpp"

#include "Session/FolderListing.hpp"
#include "Workspace/ListedFolder.hpp"
#include "Workspace/SidebarTexts.hpp"

#include <gtkmm/spinner.h>

namespace tolm::workspace {

SidebarHeader::SidebarHeader(std::function<void(const std::string&)> onFilterEdit)
    : Gtk::Box(Gtk::Orientation::VERTICAL), filter_(std::move(onFilterEdit))
{
    titleLine_.set_margin_start(14);
    titleLine_.set_margin_end(14);
    titleLine_.set_margin_top(10);
    titleLine_.set_margin_bottom(8);
    icon_.add_css_class("dim-label");
    title_.set_name("sidebar-title");
    title_.add_css_class("heading");
    title_.set_xalign(0);
    title_.set_hexpand(true);
    // Shortening in the middle keeps both the start and the end of a long name readable.
    title_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    titleLine_.append(icon_);
    titleLine_.append(title_);
    append(titleLine_);

    scanning_.set_name("scanning-folder");
    scanning_.set_margin_start(38);
    scanning_.set_margin_bottom(6);
    // Managed widgets are owned by the box they are appended to. The spinner is started once and
    // never stopped; showing or hiding `scanning_` is all that `update` does.
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    auto* scanningText = Gtk::make_managed<Gtk::Label>("Scanning folder");
    scanningText->add_css_class("caption");
    scanningText->add_css_class("dim-label");
    scanning_.append(*spinner);
    scanning_.append(*scanningText);
    append(scanning_);

    filter_.set_margin_start(12);
    filter_.set_margin_end(12);
    filter_.set_margin_bottom(8);
    append(filter_);

    notice_.set_name("single-file-notice");
    notice_.add_css_class("caption");
    notice_.add_css_class("dim-label");
    notice_.set_xalign(0);
    notice_.set_wrap(true);
    notice_.set_margin_start(12);
    notice_.set_margin_end(12);
    notice_.set_margin_bottom(6);
    append(notice_);
}

void SidebarHeader::update(const session::FolderListing& listing, const session::ShownDocument& shown,
                           FolderActivity activity, const std::string& query, bool hasFilterableFiles)
{
    std::vector<std::filesystem::path> urls;
    for (const auto& folder : listing.folders.get()) urls.push_back(folder->url);
    const auto& document = shown.get();
    // The title is worked out from folders, mode and document together; with no document shown, it
    // gets an empty optional.
    const auto header = SidebarTexts::headerTitle(
        urls, listing.isSingleFile.get(),
        document ? std::optional<std::filesystem::path>(document->url) : std::nullopt);
    title_.set_text(header.title);
    title_.set_tooltip_text(header.tooltip);
    icon_.set_from_icon_name(!urls.empty() || listing.isSingleFile.get() ? "folder-symbolic"
                                                                         : "accessories-dictionary-symbolic");
    scanning_.set_visible(activity == FolderActivity::loading);
    filter_.set_visible(hasFilterableFiles);
    // Passed on even while the field is hidden, so it has the current query when it comes back.
    filter_.showText(query);
    // Single-file mode may have no notice, so both are tested; this also guards the dereference
    // below. The text is emptied when hidden, leaving no old notice behind.
    const bool showNotice = listing.isSingleFile.get() && listing.singleFileNotice.get().has_value();
    notice_.set_visible(showNotice);
    notice_.set_text(showNotice ? *listing.singleFileNotice.get() : "");
}

} // namespace tolm::workspace
