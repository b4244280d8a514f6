#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tolm::preview {

// Why a reply's data could not be produced.
enum class PreviewDataError {
    // The page could not be encoded in the reply's text encoding.
    fileReadInapplicableStringEncoding,
};

// One file delivered with the page, which names it "cid:" + key.
struct PreviewReplyAttachment {
    std::string key;
    std::string data;
    std::string contentType;  // MIME type

    bool operator==(const PreviewReplyAttachment&) const = default;
};

// A preview answered at once whose page is produced only when its data is
// asked for; producing it also fills in the title, encoding and attachments.
class PreviewReply {
public:
    using Data = std::variant<std::string, PreviewDataError>;
    using DataBlock = std::function<Data(PreviewReply&)>;

    PreviewReply(std::string contentType, double width, double height, DataBlock block);

    const std::string& contentType() const { return contentType_; }
    double width() const { return width_; }
    double height() const { return height_; }

    // Runs the data block the first time and keeps its answer.
    const Data& data();

    std::string stringEncoding;
    std::string title;
    std::vector<PreviewReplyAttachment> attachments;

private:
    std::string contentType_;
    double width_;
    double height_;
    DataBlock block_;
    std::optional<Data> data_;
};

} // namespace tolm::preview
