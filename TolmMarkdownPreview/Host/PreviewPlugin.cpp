/*
 * Loads the preview plug-in as a shared library and talks to it through a C table of functions.
 * load opens the module and accepts its table only when the version matches; the PreviewPlugin it
 * returns owns the module handle and closes it on destruction. preview sends one request, takes
 * over the reply and copies its contents into a PreviewDocument, which therefore outlives the
 * reply.
 */
#include "TolmMarkdownPreview/Host/PreviewPlugin.hpp"

#include <dlfcn.h>

#include <memory>
#include <system_error>

namespace tolm::preview {
namespace {

// The reply is released by the plug-in's own function, so the deleter has to carry the table.
struct ReplyDeleter {
    const TolmPreviewPlugin* table;
    void operator()(TolmPreviewReply* reply) const { table->reply_free(reply); }
};

std::string bytesText(const uint8_t* data, size_t size)
{
    // With a size of zero the pointer is not looked at, so it may be null.
    return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

std::string nonNull(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace

std::filesystem::path PreviewPlugin::defaultLocation()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    // The link names the running program, so /opt/x/bin/app leads to
    // /opt/x/lib/TolmMarkdownPreview.so.
    return program.parent_path().parent_path() / "lib" / "TolmMarkdownPreview.so";
}

tl::expected<PreviewPlugin, std::string> PreviewPlugin::load(const std::filesystem::path& location)
{
    // defaultLocation() gives an empty path when the link cannot be read.
    if (location.empty()) {
        return tl::unexpected(std::string("the plug-in's location is unknown"));
    }
    // Kept loaded after dlclose: the Markdown library it brings registers its extensions in memory of its own,
    // which an unload would strand.
    void* module = dlopen(location.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr) {
        // Kept in a variable because dlerror() clears its message once it has been read.
        const char* reason = dlerror();
        return tl::unexpected("cannot load " + location.string() +
                              (reason != nullptr ? ": " + std::string(reason) : ""));
    }
    auto entry = reinterpret_cast<TolmPreviewEntry>(dlsym(module, TOLM_PREVIEW_ENTRY_SYMBOL));
    const TolmPreviewPlugin* table = entry != nullptr ? entry() : nullptr;
    // The version is compared before any function of the table is called, as another version may
    // lay the table out differently.
    if (table == nullptr || table->api_version != TOLM_PREVIEW_API_VERSION) {
        dlclose(module);
        return tl::unexpected(location.string() + " is not a preview plug-in of this version");
    }
    return PreviewPlugin(module, table);
}

PreviewPlugin::PreviewPlugin(PreviewPlugin&& other) noexcept : module_(other.module_), table_(other.table_)
{
    // Without this, both objects would close the same handle.
    other.module_ = nullptr;
}

PreviewPlugin::~PreviewPlugin()
{
    if (module_ != nullptr) {
        dlclose(module_);
    }
}

tl::expected<PreviewDocument, std::string> PreviewPlugin::preview(const std::filesystem::path& file) const
{
    const TolmPreviewRequest request{file.c_str()};
    TolmPreviewReply* answered = nullptr;
    // The lambda captures nothing, so it can serve as a C callback, and the slot carries the
    // address of the local to fill. The plug-in must therefore answer before this call returns.
    table_->provide_preview(
        &request, [](TolmPreviewReply* reply, void* slot) { *static_cast<TolmPreviewReply**>(slot) = reply; },
        &answered);
    if (answered == nullptr) {
        return tl::unexpected(std::string("the plug-in gave no reply"));
    }
    // From here on every return, the error ones included, frees the reply.
    const std::unique_ptr<TolmPreviewReply, ReplyDeleter> reply(answered, ReplyDeleter{table_});

    PreviewDocument document;
    document.contentType = nonNull(table_->reply_content_type(reply.get()));
    table_->reply_content_size(reply.get(), &document.width, &document.height);
    const uint8_t* data = nullptr;
    size_t size = 0;
    switch (table_->reply_data(reply.get(), &data, &size)) {
    case TOLM_PREVIEW_OK: break;
    case TOLM_PREVIEW_INAPPLICABLE_STRING_ENCODING:
        return tl::unexpected(std::string("the page is not valid in its text encoding"));
    default: return tl::unexpected(std::string("the plug-in could not produce the page"));
    }
    document.page = bytesText(data, size);
    document.title = nonNull(table_->reply_title(reply.get()));
    document.textEncoding = nonNull(table_->reply_text_encoding(reply.get()));
    const size_t count = table_->reply_attachment_count(reply.get());
    for (size_t i = 0; i < count; ++i) {
        TolmPreviewAttachment attachment{};
        // An attachment the plug-in does not hand over is skipped, and the others are still
        // delivered.
        if (table_->reply_attachment(reply.get(), i, &attachment) == 0) {
            document.attachments.push_back(
                {nonNull(attachment.key), nonNull(attachment.content_type), bytesText(attachment.data, attachment.size)});
        }
    }
    return document;
}

} // namespace tolm::preview
