// The plug-in's C face: the provider and its replies behind plain functions,
// so that hosts need nothing but dlopen and this table.
#include "TolmMarkdownPreview/PreviewProvider.hpp"
#include "TolmMarkdownPreview/TolmMarkdownPreview.h"

#include <memory>
#include <new>

// Completes the type the C header leaves opaque. The handle owns the reply, and the functions
// below check only the handle for null, so the pointer inside must be set.
struct TolmPreviewReply {
    std::unique_ptr<tolm::preview::PreviewReply> reply;
};

namespace {

void providePreview(const TolmPreviewRequest* request, TolmPreviewCompletion completion, void* userData)
{
    if (completion == nullptr) {
        return;
    }
    // The provider runs the lambda before it returns, so capturing this local by reference is
    // sound and the handle is settled before the completion call below.
    TolmPreviewReply* handle = nullptr;
    try {
        // A null request or path becomes an empty path, which still gets a reply because no file
        // is read at this stage.
        const char* path = request != nullptr && request->file_path != nullptr ? request->file_path : "";
        tolm::preview::PreviewProvider().providePreview(path, [&handle](std::unique_ptr<tolm::preview::PreviewReply> reply) {
            handle = new TolmPreviewReply{std::move(reply)};
        });
    } catch (...) {
        delete handle;
        handle = nullptr;
    }
    // Kept outside the try block: if the host's callback threw, the handler would otherwise delete
    // a handle the host already owns.
    completion(handle, userData);
}

const char* replyContentType(const TolmPreviewReply* reply)
{
    return reply != nullptr ? reply->reply->contentType().c_str() : "";
}

void replyContentSize(const TolmPreviewReply* reply, double* width, double* height)
{
    if (width != nullptr) {
        *width = reply != nullptr ? reply->reply->width() : 0;
    }
    if (height != nullptr) {
        *height = reply != nullptr ? reply->reply->height() : 0;
    }
}

// With valid arguments both outputs are cleared first, so any status but OK leaves a null pointer
// and size 0.
TolmPreviewStatus replyData(TolmPreviewReply* reply, const uint8_t** data, size_t* size)
{
    if (reply == nullptr || data == nullptr || size == nullptr) {
        return TOLM_PREVIEW_FAILED;
    }
    *data = nullptr;
    *size = 0;
    try {
        // The reply caches its answer, so repeated calls yield the same pointer. If building
        // throws, nothing is cached and the next call tries again.
        const tolm::preview::PreviewReply::Data& result = reply->reply->data();
        if (const auto* page = std::get_if<std::string>(&result)) {
            *data = reinterpret_cast<const uint8_t*>(page->data());
            *size = page->size();
            return TOLM_PREVIEW_OK;
        }
        return TOLM_PREVIEW_INAPPLICABLE_STRING_ENCODING;
    } catch (...) {
        return TOLM_PREVIEW_FAILED;
    }
}

const char* replyTitle(const TolmPreviewReply* reply)
{
    return reply != nullptr ? reply->reply->title.c_str() : "";
}

const char* replyTextEncoding(const TolmPreviewReply* reply)
{
    return reply != nullptr ? reply->reply->stringEncoding.c_str() : "";
}

size_t replyAttachmentCount(const TolmPreviewReply* reply)
{
    return reply != nullptr ? reply->reply->attachments.size() : 0;
}

int replyAttachment(const TolmPreviewReply* reply, size_t index, TolmPreviewAttachment* attachment)
{
    // Before replyData has run the list is empty, so even index 0 gives -1.
    if (reply == nullptr || attachment == nullptr || index >= reply->reply->attachments.size()) {
        return -1;
    }
    const tolm::preview::PreviewReplyAttachment& source = reply->reply->attachments[index];
    attachment->key = source.key.c_str();
    attachment->content_type = source.contentType.c_str();
    attachment->data = reinterpret_cast<const uint8_t*>(source.data.data());
    attachment->size = source.data.size();
    return 0;
}

void replyFree(TolmPreviewReply* reply)
{
    delete reply;
}

// Entries are matched to the header's fields by position. Several share a signature, such as
// replyTitle and replyTextEncoding, so swapping them would still compile.
constexpr TolmPreviewPlugin kPlugin = {
    TOLM_PREVIEW_API_VERSION,
    providePreview,
    replyContentType,
    replyContentSize,
    replyData,
    replyTitle,
    replyTextEncoding,
    replyAttachmentCount,
    replyAttachment,
    replyFree,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const TolmPreviewPlugin* tolm_markdown_preview_plugin(void)
{
    return &kPlugin;
}
