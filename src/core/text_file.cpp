/*
 * Moves text between file bytes and the editor. ReadTextFile loads a regular file whole.
 * DecodeText turns its bytes into UTF-8 with LF line ends and records in a TextEncoding whether
 * they were Latin-1 and CRLF; EncodeText applies that record again on save. RTF is only shown:
 * RtfToHtml converts it into HTML paragraphs carrying bold, italic, underline, alignment and line
 * breaks. IsRtf and LooksLikeHtml inspect the start of a file to choose among these paths.
 */
#include "core/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "core/paths.h"

namespace folvane {
namespace {

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  // Checks the lead-byte ranges and that each continuation byte has the form 10xxxxxx; lead bytes
  // 0x80 to 0xC1 and above 0xF4 fail at once.
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    int follow = 0;
    if (c < 0x80) {
      follow = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      follow = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      follow = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      follow = 3;
    } else {
      return false;
    }
    // A sequence cut off by the end fails: a lone trailing 0xC3 has follow 1, and i + 1 equals the
    // size.
    if (i + follow >= bytes.size() && follow > 0) return false;
    for (int k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += follow + 1;
  }
  return true;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // Two bytes for U+0080 to U+07FF: U+00E9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

/// UTF-8 text as Latin-1 bytes; false when a character lies beyond Latin-1.
bool ToLatin1(std::string_view text, std::string& out) {
  // Only two-byte sequences led by 0xC2 or 0xC3 map into Latin-1: C3 A9 becomes (3 << 6) | 0x29 =
  // 0xE9. On false, out holds a partial result, which the caller replaces.
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
      out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
    } else {
      return false;
    }
  }
  return true;
}

void AppendHtmlEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

// --- RTF ---------------------------------------------------------------------

struct CharFormat {
  bool bold = false, italic = false, underline = false;
  // Equality lets Text merge consecutive characters of one format into one run.
  bool operator==(const CharFormat&) const = default;
};

struct GroupState {
  CharFormat format;
  bool skip = false;  ///< inside a destination that is not text
  int unicode_skip = 1;
};

/// Turns RTF into HTML paragraph by paragraph.
class RtfConverter {
 public:
  std::string Convert(std::string_view rtf) {
    rtf_ = rtf;
    while (at_ < rtf_.size()) {
      const char c = rtf_[at_];
      if (c == '{') {
        ++at_;
        stack_.push_back(state_);
        // Marks the next control word as the group's first, the only place where a destination
        // name takes effect.
        group_start_ = true;
        continue;
      }
      if (c == '}') {
        ++at_;
        // An unmatched '}' leaves the current state in force instead of popping an empty stack.
        if (!stack_.empty()) {
          state_ = stack_.back();
          stack_.pop_back();
        }
        group_start_ = false;
        continue;
      }
      if (c == '\\') {
        ControlWord();
        group_start_ = false;
        continue;
      }
      ++at_;
      group_start_ = false;
      // Raw line breaks are not text; paragraphs come from \par or from a backslash before the
      // break.
      if (c == '\r' || c == '\n') continue;
      Text(std::string(1, c));
    }
    // Text after the last \par still becomes a paragraph; with nothing pending, no empty paragraph
    // is added.
    if (!runs_.empty()) EndParagraph();
    return "<html><body>" + html_ + "</body></html>";
  }

 private:
  void ControlWord() {
    ++at_;  // the backslash
    if (at_ >= rtf_.size()) return;
    const char c = rtf_[at_];
    // A control symbol: a backslash and one non-letter, with no parameter.
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++at_;
      switch (c) {
        case '\\': case '{': case '}': Text(std::string(1, c)); break;
        case '~': Text("\xC2\xA0"); break;
        case '_': Text("-"); break;
        // \* marks the group as ignorable, so its text is dropped until the group closes.
        case '*': state_.skip = true; break;
        case '\'': Hex(); break;
        case '\r': case '\n': EndParagraph(); break;
        default: break;  // \- optional hyphen, \| and others: nothing to show
      }
      return;
    }
    const std::size_t start = at_;
    while (at_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[at_]))) ++at_;
    const std::string word(rtf_.substr(start, at_ - start));
    bool has_number = false;
    long number = 0;
    const std::size_t number_start = at_;
    if (at_ < rtf_.size() && (rtf_[at_] == '-' || std::isdigit(static_cast<unsigned char>(rtf_[at_])))) {
      ++at_;
      while (at_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[at_])) &&
             at_ - number_start < 11) {
        ++at_;
      }
      number = std::strtol(std::string(rtf_.substr(number_start, at_ - number_start)).c_str(),
                           nullptr, 10);
      // A lone '-' is no parameter: "\b-" gives has_number false and number 0.
      has_number = at_ > number_start + (rtf_[number_start] == '-' ? 1 : 0);
    }
    // One space after a control word is its delimiter and is consumed; any further spaces are
    // text.
    if (at_ < rtf_.size() && rtf_[at_] == ' ') ++at_;  // the delimiter belongs to the word
    Word(word, has_number, number);
  }

  void Word(const std::string& word, bool has_number, long number) {
    static const std::set<std::string> kDestinations = {
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer", "headerl",
        "headerr", "footerl", "footerr", "object", "listtable", "listoverridetable", "rsidtbl",
        "generator", "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore",
        "fldinst", "filetbl", "revtbl", "pgdsctbl", "bkmkstart", "bkmkend", "footnote", "nonshppict"};
    // A destination name counts only as the first word of a group: "{\info ...}" is skipped, while
    // \info anywhere else matches nothing below.
    if (group_start_ && kDestinations.count(word)) {
      state_.skip = true;
      return;
    }
    // A word without a parameter or with a non-zero one switches on: "\b" and "\b1" turn bold on,
    // "\b0" turns it off.
    const bool on = !has_number || number != 0;
    if (word == "par") {
      EndParagraph();
    } else if (word == "line") {
      Text("\n");
    } else if (word == "tab") {
      Text("\t");
    } else if (word == "b") {
      state_.format.bold = on;
    } else if (word == "i") {
      state_.format.italic = on;
    } else if (word == "ul") {
      state_.format.underline = on;
    } else if (word == "ulnone") {
      state_.format.underline = false;
    } else if (word == "plain") {
      state_.format = CharFormat{};
    } else if (word == "pard") {
      // \pard resets only the alignment, and the alignment is converter-wide, not saved with
      // groups.
      align_ = "";
    } else if (word == "qc") {
      align_ = "center";
    } else if (word == "qr") {
      align_ = "right";
    } else if (word == "qj") {
      align_ = "justify";
    } else if (word == "ql") {
      align_ = "";
    } else if (word == "uc" && has_number) {
      state_.unicode_skip = static_cast<int>(std::max(0L, std::min(number, 8L)));
    } else if (word == "u" && has_number) {
      std::string utf8;
      AppendUtf8(utf8, static_cast<std::uint32_t>(number < 0 ? number + 65536 : number) & 0xFFFF);
      Text(utf8);
      SkipFallback();
    } else if (word == "emdash") {
      Text("\xE2\x80\x94");
    } else if (word == "endash") {
      Text("\xE2\x80\x93");
    } else if (word == "bullet") {
      Text("\xE2\x80\xA2");
    } else if (word == "lquote") {
      Text("\xE2\x80\x98");
    } else if (word == "rquote") {
      Text("\xE2\x80\x99");
    } else if (word == "ldblquote") {
      Text("\xE2\x80\x9C");
    } else if (word == "rdblquote") {
      Text("\xE2\x80\x9D");
    }
  }

  /// The characters that stand in for a \u character in readers without Unicode.
  void SkipFallback() {
    // A \'hh counts as one character of 4 bytes and any other byte as one; a brace ends the
    // fallback early, as it belongs to the group structure.
    for (int n = 0; n < state_.unicode_skip && at_ < rtf_.size(); ++n) {
      if (rtf_[at_] == '\\' && at_ + 1 < rtf_.size() && rtf_[at_ + 1] == '\'') {
        at_ = std::min(at_ + 4, rtf_.size());
      } else if (rtf_[at_] == '{' || rtf_[at_] == '}') {
        return;
      } else {
        ++at_;
      }
    }
  }

  void Hex() {
    if (at_ + 2 > rtf_.size()) {
      at_ = rtf_.size();
      return;
    }
    const std::string digits(rtf_.substr(at_, 2));
    at_ += 2;
    char* end = nullptr;
    const long value = std::strtol(digits.c_str(), &end, 16);
    // Unless both characters are hex digits, the two are consumed and nothing is shown.
    if (end != digits.c_str() + 2) return;
    std::string utf8;
    AppendUtf8(utf8, static_cast<std::uint32_t>(value));  // the code page read as Latin-1
    Text(utf8);
  }

  void Text(const std::string& text) {
    if (state_.skip) return;
    // A new run starts only when the format changes: bold "ab" followed by plain "c" gives two
    // runs.
    if (runs_.empty() || !(runs_.back().format == state_.format)) {
      runs_.push_back({state_.format, ""});
    }
    runs_.back().text += text;
  }

  void EndParagraph() {
    // A \par inside a skipped destination adds nothing; a \par with no runs still writes an empty
    // "<p></p>".
    if (state_.skip) return;
    html_ += align_.empty() ? "<p>" : "<p align=\"" + align_ + "\">";
    for (const Run& run : runs_) {
      std::string open, close;
      // Tags open in the order b, i, u and close in reverse, so a bold italic run becomes
      // "<b><i>text</i></b>".
      if (run.format.bold) open += "<b>", close = "</b>" + close;
      if (run.format.italic) open += "<i>", close = "</i>" + close;
      if (run.format.underline) open += "<u>", close = "</u>" + close;
      std::string escaped;
      AppendHtmlEscaped(escaped, run.text);
      std::string with_breaks;
      // Line breaks from \line become <br>; tabs stay as tab characters.
      for (char c : escaped) {
        if (c == '\n') {
          with_breaks += "<br>";
        } else {
          with_breaks += c;
        }
      }
      html_ += open + with_breaks + close;
    }
    html_ += "</p>";
    runs_.clear();
  }

  struct Run {
    CharFormat format;
    std::string text;
  };

  // A view of the input, used only during Convert.
  std::string_view rtf_;
  std::size_t at_ = 0;
  GroupState state_;
  std::vector<GroupState> stack_;
  bool group_start_ = false;
  // Alignment of the paragraph being built; empty means left.
  std::string align_;
  std::vector<Run> runs_;
  std::string html_;
};

}  // namespace

std::string DecodeText(std::string_view bytes, TextEncoding& encoding) {
  // CRLF is recorded when the bytes contain any CRLF or no LF at all, so an empty or one-line file
  // is written back with CRLF.
  encoding.crlf = bytes.find("\r\n") != std::string_view::npos ||
                  bytes.find('\n') == std::string_view::npos;
  std::string text;
  // Valid UTF-8 is kept as it is; anything else is read as Latin-1, each byte becoming the
  // character with the same number.
  if (IsValidUtf8(bytes)) {
    encoding.latin1 = false;
    text.assign(bytes);
  } else {
    encoding.latin1 = true;
    for (char c : bytes) AppendUtf8(text, static_cast<unsigned char>(c));
  }
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays in the text.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

std::string EncodeText(std::string_view text, const TextEncoding& encoding) {
  std::string bytes;
  // Latin-1 is written only when the file was read as Latin-1 and every character fits; otherwise
  // the UTF-8 text is written unchanged.
  if (!encoding.latin1 || !ToLatin1(text, bytes)) bytes.assign(text);
  if (!encoding.crlf) return bytes;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A CR goes before each LF not already preceded by one: "a\nb" becomes "a\r\nb", while a kept
    // "\r\n" is not doubled.
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
    out += bytes[i];
  }
  return out;
}

bool IsRtf(std::string_view text) { return text.substr(0, 5) == "{\\rtf"; }

bool LooksLikeHtml(std::string_view text) {
  // Leading whitespace is allowed, then '<' must be followed by '!', '/' or a letter: "<!DOCTYPE",
  // "</p>" and "<html" count, but "< 3" and a lone "<" do not.
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || text[first] != '<' || first + 1 >= text.size()) {
    return false;
  }
  const char next = text[first + 1];
  return next == '!' || next == '/' || std::isalpha(static_cast<unsigned char>(next));
}

// A fresh converter for each call, since it keeps its position and output.
std::string RtfToHtml(std::string_view rtf) { return RtfConverter().Convert(rtf); }

}  // namespace folvane

namespace folvane {

bool ReadTextFile(const std::string& path, std::string& bytes, std::string& error) {
  constexpr off_t kLargest = off_t{1} << 28;  // 256 MiB: more is no text to edit
  // O_NONBLOCK keeps open from waiting on a FIFO, which the regular-file check then refuses.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = SystemErrorText(errno);
    return false;
  }
  struct stat info {};
  int failure = 0;
  // Directories, devices, FIFOs and files over the limit are refused before any read, each with
  // its own errno.
  if (::fstat(fd, &info) != 0) {
    failure = errno;
  } else if (S_ISDIR(info.st_mode)) {
    failure = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    failure = EINVAL;
  } else if (info.st_size > kLargest) {
    failure = EFBIG;
  }
  bytes.clear();
  char buffer[65536];
  while (failure == 0) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is retried; a result of 0 means the end of the file.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = errno;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // On any failure the partial bytes are discarded; the descriptor is closed in every case.
  if (failure != 0) {
    error = SystemErrorText(failure);
    bytes.clear();
    return false;
  }
  return true;
}

}  // namespace folvane
