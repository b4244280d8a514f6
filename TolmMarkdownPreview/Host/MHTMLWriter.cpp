#include "TolmMarkdownPreview/Host/MHTMLWriter.hpp"

#include <glib.h>

#include <algorithm>
#include <memory>

namespace tolm::preview {
namespace {

constexpr std::string_view kCRLF = "\r\n";

struct GFreeDeleter {
    void operator()(void* pointer) const { g_free(pointer); }
};
using OwnedText = std::unique_ptr<char, GFreeDeleter>;

std::string base64(std::string_view bytes)
{
    const OwnedText encoded(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
    return encoded.get();
}

// Lines of 76 characters, the most MIME allows.
void writeBase64Lines(std::ostream& out, std::string_view bytes)
{
    constexpr std::size_t kBytesPerLine = 57;
    constexpr std::size_t kBytesPerBlock = kBytesPerLine * 1024;
    for (std::size_t offset = 0; offset < bytes.size(); offset += kBytesPerBlock) {
        const std::string block = base64(bytes.substr(offset, kBytesPerBlock));
        for (std::size_t line = 0; line < block.size(); line += 76) {
            out << std::string_view(block).substr(line, 76) << kCRLF;
        }
    }
}

// Header values that come from the plug-in never break a header line.
std::string headerToken(std::string_view text)
{
    std::string token;
    for (const char c : text) {
        if (c > ' ' && c < 0x7F && c != '<' && c != '>' && c != '"' && c != ';') {
            token.push_back(c);
        }
    }
    return token;
}

// "Name: value", folded when it would pass the 998 characters a header line
// may hold (a deep path makes a long URL). A URL holds no white space, so
// readers drop the folding white space again.
std::string headerLine(std::string_view name, std::string_view value)
{
    constexpr std::size_t kMaximumLine = 998;
    constexpr std::size_t kFoldedLine = 76;
    std::string line = std::string(name) + ": ";
    if (line.size() + value.size() <= kMaximumLine) {
        return line + std::string(value);
    }
    std::size_t room = kFoldedLine - line.size();
    while (!value.empty()) {
        const std::size_t taken = std::min(room, value.size());
        line += value.substr(0, taken);
        value.remove_prefix(taken);
        if (!value.empty()) {
            line += "\r\n ";
        }
        room = kFoldedLine - 1;
    }
    return line;
}

std::string currentDate()
{
    GDateTime* now = g_date_time_new_now_utc();
    const OwnedText text(g_date_time_format(now, "%a, %d %b %Y %H:%M:%S +0000"));
    g_date_time_unref(now);
    return text ? text.get() : "";
}

std::size_t utf8SequenceStart(std::string_view text, std::size_t index)
{
    while (index > 0 && index < text.size() && (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80) {
        --index;
    }
    return index;
}

} // namespace

std::string mimeHeaderText(std::string_view text)
{
    // Short plain text stays readable; anything else (including text that
    // would read as an encoded word, or a line too long) is encoded.
    constexpr std::size_t kMaximumPlainLength = 200;
    const bool plain = text.size() <= kMaximumPlainLength &&
                       std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c < 0x7F; }) &&
                       text.find("=?") == std::string_view::npos;
    if (plain) {
        return std::string(text);
    }
    // A line that holds an encoded word may not pass 76 characters, the
    // header's name included: 39 bytes give a word of 64 characters, which
    // leaves room for "Subject: " on the first line.
    constexpr std::size_t kBytesPerWord = 39;
    std::string encoded;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.size(), start + kBytesPerWord);
        if (end < text.size()) {
            const std::size_t cut = utf8SequenceStart(text, end);
            end = cut > start ? cut : end;
        }
        if (!encoded.empty()) {
            encoded += "\r\n ";
        }
        encoded += "=?utf-8?B?" + base64(text.substr(start, end - start)) + "?=";
        start = end;
    }
    return encoded;
}

void writeMHTML(std::ostream& out, const PreviewDocument& document, std::string_view pageLocation)
{
    const std::string location = headerToken(pageLocation);
    const std::string separator = "--" + std::string(kMHTMLBoundary);
    out << "From: <Saved by Tolm Markdown>" << kCRLF                     //
        << headerLine("Snapshot-Content-Location", location) << kCRLF    //
        << "Subject: " << mimeHeaderText(document.title) << kCRLF      //
        << "Date: " << currentDate() << kCRLF                            //
        << "MIME-Version: 1.0" << kCRLF                                  //
        << "Content-Type: multipart/related;" << kCRLF                   //
        << "\ttype=\"text/html\";" << kCRLF                              //
        << "\tboundary=\"" << kMHTMLBoundary << "\"" << kCRLF << kCRLF;

    const std::string charset = headerToken(document.textEncoding);
    out << separator << kCRLF << "Content-Type: text/html";
    if (!charset.empty()) {
        out << "; charset=" << charset;
    }
    out << kCRLF << "Content-Transfer-Encoding: base64" << kCRLF << headerLine("Content-Location", location) << kCRLF
        << kCRLF;
    writeBase64Lines(out, document.page);

    for (const PreviewDocument::Part& part : document.attachments) {
        const std::string key = headerToken(part.key);
        const std::string type = headerToken(part.contentType);
        out << separator << kCRLF << "Content-Type: " << (type.empty() ? "application/octet-stream" : type)
            << kCRLF << "Content-ID: <" << key << ">" << kCRLF << "Content-Transfer-Encoding: base64" << kCRLF
            << "Content-Location: cid:" << key << kCRLF << kCRLF;
        writeBase64Lines(out, part.data);
    }
    out << separator << "--" << kCRLF;
}

} // namespace tolm::preview
