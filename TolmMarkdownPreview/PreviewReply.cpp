#include "TolmMarkdownPreview/PreviewReply.hpp"

#include <utility>

namespace tolm::preview {

PreviewReply::PreviewReply(std::string contentType, double width, double height, DataBlock block)
    : contentType_(std::move(contentType)), width_(width), height_(height), block_(std::move(block))
{
}

const PreviewReply::Data& PreviewReply::data()
{
    if (!data_) {
        data_ = block_(*this);
        // What the block captured (the file and the stylesheet) is not needed again.
        block_ = nullptr;
    }
    return *data_;
}

} // namespace tolm::preview
