// The bytes of a text file as the text editor shows them, and back: UTF-8 or
// Latin-1 text, CR LF or LF line ends, and RTF files turned into readable HTML.
#pragma once

#include <string>
#include <string_view>

namespace folvane {

/// How a file's text was written, so that a save writes it back the same way.
struct TextEncoding {
  bool crlf = true;     ///< lines end in CR LF (the default of new files)
  bool latin1 = false;  ///< the bytes are Latin-1, not UTF-8

  bool operator==(const TextEncoding&) const = default;
};

/// The file's text as UTF-8 with "\n" line ends; `encoding` says how it was written.
/// Bytes that are not valid UTF-8 are read as Latin-1.
std::string DecodeText(std::string_view bytes, TextEncoding& encoding);

/// The text's bytes in `encoding`. Latin-1 text with a character beyond Latin-1 is
/// written as UTF-8, so that nothing is lost.
std::string EncodeText(std::string_view text, const TextEncoding& encoding);

bool IsRtf(std::string_view text);
/// Text that starts (after blanks) with a tag, as an HTML file does.
bool LooksLikeHtml(std::string_view text);

/// A readable HTML form of an RTF document: its text, paragraphs and line breaks,
/// alignment, bold, italic and underline; tables of fonts, colours and styles,
/// pictures and other destinations are passed over.
std::string RtfToHtml(std::string_view rtf);

}  // namespace folvane

namespace folvane {

/// Reads a whole regular file; false with the system's error text otherwise. A
/// FIFO, a device or a folder is refused rather than waited on.
bool ReadTextFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace folvane
