/*
 * Tests for the text helpers: decoding bytes into text and encoding them back, turning RTF into
 * HTML, telling HTML from plain text, and reading only regular files. DecodeText records what it
 * saw in a TextEncoding. EncodeText takes that same value and must give back the original bytes.
 */
#include "core/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace folvane {
namespace {

using testing::TempDir;
using testing::WriteFile;

// The first TextEncoding flag is true for CR LF input, and also when no line end appears at all.
// The second flag is true when the bytes are not valid UTF-8, including a sequence cut short;
// those bytes are then read as Latin-1, so 0xE9 becomes C3 A9.
TEST(TextFile, DecodesAndWritesBackTheSameBytes) {
  const struct {
    const char* bytes;
    const char* text;
    TextEncoding encoding;
  } cases[] = {
      {"VexoV6.0\r\n/ \"Outer\"\r\n", "VexoV6.0\n/ \"Outer\"\n", {true, false}},
      {"one\ntwo\n", "one\ntwo\n", {false, false}},
      {"no line end", "no line end", {true, false}},
      {"caf\xC3\xA9\r\n", "caf\xC3\xA9\n", {true, false}},
      {"caf\xE9\r\n", "caf\xC3\xA9\n", {true, true}},  // Latin-1, not UTF-8
      {"cut \xC3", "cut \xC3\x83", {true, true}},        // a sequence cut short
  };
  // Each case is decoded, its encoding is checked, and the text is encoded back with that encoding
  // to prove the round trip gives the same bytes.
  for (const auto& c : cases) {
    TextEncoding encoding;
    EXPECT_EQ(DecodeText(c.bytes, encoding), c.text) << c.bytes;
    EXPECT_EQ(encoding, c.encoding) << c.bytes;
    EXPECT_EQ(EncodeText(c.text, encoding), c.bytes) << c.bytes;
  }
}

// With the Latin-1 flag set, text that fits Latin-1 goes back to one byte per character (é becomes
// 0xE9). Text holding a character outside Latin-1 is written unchanged as UTF-8.
TEST(TextFile, LatinOneTextWithAWiderCharacterIsWrittenAsUtf8) {
  const TextEncoding latin1{false, true};
  EXPECT_EQ(EncodeText("caf\xC3\xA9 \xE2\x82\xAC", latin1), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(EncodeText("caf\xC3\xA9", latin1), "caf\xE9");
}

TEST(TextFile, RtfBecomesReadableHtml) {
  const struct {
    const char* rtf;
    const char* html;
  } cases[] = {
      {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs20 Job ticket\par Second line\par})",
       "<p>Job ticket</p><p>Second line</p>"},
      {R"({\rtf1 plain {\b bold} and {\i\ul both}\par})",
       "<p>plain <b>bold</b> and <i><u>both</u></i></p>"},
      {R"({\rtf1\qc Centred\par\pard left\par})", "<p align=\"center\">Centred</p><p>left</p>"},
      {R"({\rtf1 caf\'e9 \u8364? a\line b\tab c < & >})",
       "<p>caf\xC3\xA9 \xE2\x82\xAC a<br>b\tc &lt; &amp; &gt;</p>"},
      {R"({\rtf1{\*\generator Writer;}{\info{\title T}}{\colortbl;\red0;}Text})", "<p>Text</p>"},
      {R"({\rtf1 \{braces\} and \\ backslash})", "<p>{braces} and \\ backslash</p>"},
      {R"({\rtf1 unterminated {\b bold)", "<p>unterminated <b>bold</b></p>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RtfToHtml(c.rtf), std::string("<html><body>") + c.html + "</body></html>") << c.rtf;
  }
  // IsRtf needs the "{\rtf" opening; a brace followed by plain letters does not count.
  EXPECT_TRUE(IsRtf("{\\rtf1 x}"));
  EXPECT_FALSE(IsRtf("{rtf"));
}

// Leading blanks and line ends are skipped. A lone "<" that is followed by a blank or by a digit
// does not make text HTML, and neither does empty input.
TEST(TextFile, TellsHtmlFromPlainText) {
  EXPECT_TRUE(LooksLikeHtml("<!DOCTYPE html><p>x</p>"));
  EXPECT_TRUE(LooksLikeHtml("\n  <html>"));
  EXPECT_FALSE(LooksLikeHtml("a < b"));
  EXPECT_FALSE(LooksLikeHtml("<3 notes"));
  EXPECT_FALSE(LooksLikeHtml(""));
}

// Only the regular file is read. A missing name, a FIFO and the folder itself all fail, and each
// error text carries "(ErrorCode: ".
TEST(TextFile, ReadsRegularFilesOnly) {
  TempDir dir;
  WriteFile(dir.File("notes.txt"), "text");
  ::mkfifo(dir.File("fifo").c_str(), 0644);
  std::string bytes, error;
  EXPECT_TRUE(ReadTextFile(dir.File("notes.txt"), bytes, error));
  EXPECT_EQ(bytes, "text");
  for (const std::string name : {"missing.txt", "fifo", ""}) {
    error.clear();
    // An empty name stands for the temporary folder itself.
    EXPECT_FALSE(ReadTextFile(name.empty() ? dir.path() : dir.File(name), bytes, error)) << name;
    EXPECT_NE(error.find("(ErrorCode: "), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace folvane
