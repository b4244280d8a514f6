/* The C interface of the preview plug-in (TolmMarkdownPreview.so).
 *
 * A host loads the plug-in, looks up TOLM_PREVIEW_ENTRY_SYMBOL and checks the
 * table's api_version. provide_preview answers at once, before the file is
 * read; the page, title and attachments are produced on the first call of
 * reply_data. Strings and bytes handed out belong to the reply and live until
 * reply_free. Functions of one reply must not be called concurrently. */
#ifndef TOLM_MARKDOWN_PREVIEW_H
#define TOLM_MARKDOWN_PREVIEW_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TOLM_PREVIEW_API_VERSION 1u
#define TOLM_PREVIEW_ENTRY_SYMBOL "tolm_markdown_preview_plugin"

typedef struct TolmPreviewReply TolmPreviewReply;

typedef struct TolmPreviewRequest {
    const char* file_path; /* absolute path of the file to preview */
} TolmPreviewRequest;

typedef struct TolmPreviewAttachment {
    const char* key;          /* the page names it "cid:" + key */
    const char* content_type; /* MIME type */
    const uint8_t* data;
    size_t size;
} TolmPreviewAttachment;

typedef enum TolmPreviewStatus {
    TOLM_PREVIEW_OK = 0,
    TOLM_PREVIEW_INAPPLICABLE_STRING_ENCODING = 1, /* the page is not valid in its encoding */
    TOLM_PREVIEW_FAILED = 2                        /* out of memory or another internal fault */
} TolmPreviewStatus;

/* Receives the reply, which the host then owns (free it with reply_free);
 * NULL only when the plug-in could not allocate one. */
typedef void (*TolmPreviewCompletion)(TolmPreviewReply* reply, void* user_data);

typedef struct TolmPreviewPlugin {
    uint32_t api_version;
    void (*provide_preview)(const TolmPreviewRequest* request, TolmPreviewCompletion completion, void* user_data);
    const char* (*reply_content_type)(const TolmPreviewReply* reply);
    void (*reply_content_size)(const TolmPreviewReply* reply, double* width, double* height);
    /* Produces the page on the first call; the same answer afterwards. */
    TolmPreviewStatus (*reply_data)(TolmPreviewReply* reply, const uint8_t** data, size_t* size);
    /* The three below are set once reply_data has run. */
    const char* (*reply_title)(const TolmPreviewReply* reply);
    const char* (*reply_text_encoding)(const TolmPreviewReply* reply);
    size_t (*reply_attachment_count)(const TolmPreviewReply* reply);
    /* Returns 0 and fills `attachment` for an index below the count, else -1. */
    int (*reply_attachment)(const TolmPreviewReply* reply, size_t index, TolmPreviewAttachment* attachment);
    void (*reply_free)(TolmPreviewReply* reply);
} TolmPreviewPlugin;

/* The plug-in's only exported symbol. */
const TolmPreviewPlugin* tolm_markdown_preview_plugin(void);
typedef const TolmPreviewPlugin* (*TolmPreviewEntry)(void);

#ifdef __cplusplus
}
#endif

#endif
