/*
 * Tests for TokenReader, which splits text or a file into tokens separated by blanks and line
 * ends, honours double quotes, and reports through its result whether a token ended the input.
 * Bytes are classed with the high bit ignored, so 0x8A acts as a line feed and 0xA2 as a quote,
 * yet each byte is stored as read. Other tests cover Position and Seek, the NothingLeft
 * look-ahead, ReadLineRest, opening files and FIFOs, the EndOfInput flags set by ReadBytes, and
 * the kMaxToken cut on hostile input.
 */
#include "core/token_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace folvane {
namespace {

// One read: the token text together with ReadToken's result. The defaulted == lets whole vectors
// of them be compared.
struct Token {
  std::string text;
  bool result;
  bool operator==(const Token&) const = default;
};

// Prints a Token so that a failed comparison shows readable text and result.
std::ostream& operator<<(std::ostream& os, const Token& t) {
  return os << "{\"" << t.text << "\", " << (t.result ? "true" : "false") << "}";
}

// Calls ReadToken exactly count times, even past the end, so a case can state what reads after the
// end return.
std::vector<Token> ReadAll(const std::string& input, std::size_t count) {
  TokenReader in = TokenReader::FromText(input);
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < count; ++i) {
    Token t;
    t.result = in.ReadToken(t.text);
    tokens.push_back(t);
  }
  return tokens;
}

// The size of expected sets how many reads ReadAll makes. name becomes the test's name.
struct TokenCase {
  const char* name;
  std::string input;
  std::vector<Token> expected;
};

// Shows only the case name in gtest output, not the raw input bytes.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class TokenTable : public ::testing::TestWithParam<TokenCase> {};

// ReadToken returns true when a blank or a line feed ends the token. It returns false when end of
// input or Ctrl-Z ends it, as "3" at the end of "maxcrop 3" shows.
TEST_P(TokenTable, ReadsTokens) {
  const TokenCase& c = GetParam();
  EXPECT_EQ(ReadAll(c.input, c.expected.size()), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TokenTable,
    ::testing::Values(
        TokenCase{"keyword and number with CR LF", "PSversion 2\r\n", {{"PSversion", true}, {"2", true}}},
        TokenCase{"leading and double blanks", "   a  b\n", {{"a", true}, {"b", true}}},
        TokenCase{"quoted path with a blank",
                  "\"C:\\My Pages\\a.eps\" word\n",
                  {{"C:\\My Pages\\a.eps", true}, {"word", true}}},
        TokenCase{"letters behind the closing quote are hidden",
                  "\"abc\"def ghi\n",
                  {{"abc", true}, {"ghi", true}}},
        TokenCase{"empty quotes", "\"\" x\n", {{"", true}, {"x", true}}},
        TokenCase{"empty line", "\r\nx\n", {{"", true}, {"x", true}}},
        TokenCase{"last line without a line feed",
                  "maxcrop 3",
                  {{"maxcrop", true}, {"3", false}, {"", false}}},
        TokenCase{"tab is an ordinary character", "a\tb c\n", {{"a\tb", true}, {"c", true}}},
        TokenCase{"Ctrl-Z ends the input", "ab\x1a" "cd\n", {{"ab", false}, {"cd", true}}},
        TokenCase{"high bit: 0x8A is a line feed", "a\x8a" "b\n", {{"a", true}, {"b", true}}},
        TokenCase{"high bit: 0x9A is Ctrl-Z", "a\x9a" "b\n", {{"a", false}, {"b", true}}},
        TokenCase{"high bit: 0xA0 is a blank", "a\xa0" "b\n", {{"a", true}, {"b", true}}},
        TokenCase{"high bit: 0xA2 is a quote", "\xa2" "a b\xa2 c\n", {{"a b", true}, {"c", true}}},
        TokenCase{"high bit: 0x8D is dropped", "a\x8d" "b\n", {{"ab", true}}},
        TokenCase{"bytes are stored as read", "\xe9t\xe9\n", {{"\xe9t\xe9", true}}},
        TokenCase{"a NUL byte hides the rest", std::string("ab\0cd ef\n", 9),
                  {{"ab", true}, {"ef", true}}},
        TokenCase{"blank inside quotes at the start", "\" a\"\n", {{" a", true}}},
        TokenCase{"unterminated quote runs to the end", "\"a b\nc", {{"a b", true}, {"c", false}}},
        TokenCase{"CR alone is dropped, not a line end", "a\rb c\r", {{"ab", true}, {"c", false}}}),
    [](const ::testing::TestParamInfo<TokenCase>& info) {
      // gtest parameter names may hold only letters, digits and underscores, so every other
      // character of the case name becomes '_'.
      std::string name;
      for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// AtEnd turns true only once a byte read finds nothing. Taking the final line feed still delivered
// a byte, so the flag stays false until the next ReadToken, which returns false with an empty
// token.
TEST(TokenReader, EndFlagIsSetOnlyWhenAByteReadFindsNone) {
  TokenReader in = TokenReader::FromText("a 1\r\n");
  std::string t;
  EXPECT_TRUE(in.ReadToken(t));
  EXPECT_FALSE(in.AtEnd());
  EXPECT_TRUE(in.ReadToken(t));
  EXPECT_EQ(t, "1");
  // The line feed was the last byte: the read that took it delivered a byte.
  EXPECT_FALSE(in.AtEnd());
  EXPECT_TRUE(in.NothingLeft());
  EXPECT_FALSE(in.AtEnd()) << "NothingLeft must not change the flag";
  EXPECT_FALSE(in.ReadToken(t));
  EXPECT_EQ(t, "");
  EXPECT_TRUE(in.AtEnd());
}

// NothingLeft skips the blank lines and blanks to find "b" without moving the read position: after
// "a\r\n" Position is 3, the three bytes consumed so far.
TEST(TokenReader, NothingLeftSeesValuesAfterBlankLines) {
  TokenReader in = TokenReader::FromText("a\r\n\r\n  \r\nb\r\n");
  std::string t;
  in.ReadToken(t);
  EXPECT_FALSE(in.NothingLeft());
  EXPECT_EQ(in.Position(), 3u);
  in.ReadToken(t);
  in.ReadToken(t);
  in.ReadToken(t);
  EXPECT_EQ(t, "b");
  EXPECT_TRUE(in.NothingLeft());
}

// ReadToken takes "key" and one blank, so the rest starts with the second blank. Quotes are kept,
// and the CR before the line feed is dropped. At the end ReadLineRest returns false with empty
// text and sets AtEnd.
TEST(TokenReader, ReadLineRestKeepsBlanksAndQuotes) {
  TokenReader in = TokenReader::FromText("key  rest of \"the\" line\r\nnext\n");
  std::string t;
  in.ReadToken(t);
  EXPECT_TRUE(in.ReadLineRest(t));
  EXPECT_EQ(t, " rest of \"the\" line");
  EXPECT_TRUE(in.ReadLineRest(t));
  EXPECT_EQ(t, "next");
  EXPECT_FALSE(in.ReadLineRest(t));
  EXPECT_EQ(t, "");
  EXPECT_TRUE(in.AtEnd());
}

// 30000 tokens make roughly 200 000 bytes of text. A position taken before reading token 20000
// must still lead back to it after later reads, and seeking to 0 restarts at "tok0".
TEST(TokenReader, PositionAndSeekAcrossBufferRefills) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "tok" + std::to_string(i) + " ";
  TokenReader in = TokenReader::FromText(text);
  std::string t;
  std::uint64_t at_20000 = 0;
  for (int i = 0; i < 30000; ++i) {
    if (i == 20000) at_20000 = in.Position();
    in.ReadToken(t);
    ASSERT_EQ(t, "tok" + std::to_string(i));
  }
  ASSERT_TRUE(in.Seek(at_20000));
  in.ReadToken(t);
  EXPECT_EQ(t, "tok20000");
  ASSERT_TRUE(in.Seek(0));
  in.ReadToken(t);
  EXPECT_EQ(t, "tok0");
}

// A real temporary file is written with WriteText and read back with quoting applied. Open on a
// path that does not exist gives an empty optional.
TEST(TokenReader, ReadsFilesAndRefusesMissingOnes) {
  char path[] = "/tmp/folvane-token-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(WriteText(fd, "\"a b\" c\r\n"));
  ::close(fd);
  std::optional<TokenReader> in = TokenReader::Open(path);
  ASSERT_TRUE(in);
  std::string t;
  in->ReadToken(t);
  EXPECT_EQ(t, "a b");
  in->ReadToken(t);
  EXPECT_EQ(t, "c");
  ::unlink(path);
  EXPECT_FALSE(TokenReader::Open("/nonexistent/folvane/x"));
}

// Opening a FIFO that has no writer still gives a reader. Its first read returns false and sets
// AtEnd.
TEST(TokenReader, AFifoWithoutAWriterReadsAsEmpty) {
  char folder[] = "/tmp/folvane-fifo-XXXXXX";
  ASSERT_TRUE(::mkdtemp(folder));
  const std::string fifo = std::string(folder) + "/t.imp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::optional<TokenReader> in = TokenReader::Open(fifo);
  ASSERT_TRUE(in);
  std::string t;
  EXPECT_FALSE(in->ReadToken(t));
  EXPECT_TRUE(in->AtEnd());
  ::unlink(fifo.c_str());
  ::rmdir(folder);
}

// ReadBytes returns how many bytes it read. Only a read shorter than asked sets the named
// channel's flag: 2 of 3 bytes leaves it clear, and asking 8 while 1 remains sets it. Other
// channels stay clear.
TEST(ReadBytes, SetsTheChannelFlagOnAShortRead) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ASSERT_TRUE(WriteText(pipe_fds[1], "abc"));
  ::close(pipe_fds[1]);
  EndOfInput flags;
  char buffer[8];
  EXPECT_EQ(ReadBytes(pipe_fds[0], buffer, 2, EndOfInput::kSourceFile, flags), 2u);
  EXPECT_FALSE(flags[EndOfInput::kSourceFile]);
  EXPECT_EQ(ReadBytes(pipe_fds[0], buffer, 8, EndOfInput::kSourceFile, flags), 1u);
  EXPECT_TRUE(flags[EndOfInput::kSourceFile]);
  EXPECT_FALSE(flags[EndOfInput::kTokens]);
  // After Clear(1, 3) the kSourceFile flag reads false again.
  flags.Clear(1, 3);
  EXPECT_FALSE(flags[EndOfInput::kSourceFile]);
  ::close(pipe_fds[0]);
}

// Hostile input: reading always ends, nothing crashes, and a token never holds
// more than the cut.
TEST(TokenReaderHostile, HugeTokenIsCut) {
  // A 10 MiB token is cut to kMaxToken, and the remaining x's are dropped rather than returned.
  // The next read gives "next" with false, since the input ends there.
  std::string text(10 * 1024 * 1024, 'x');
  text += " next";
  TokenReader in = TokenReader::FromText(std::move(text));
  std::string t;
  EXPECT_TRUE(in.ReadToken(t));
  EXPECT_EQ(t.size(), TokenReader::kMaxToken);
  EXPECT_FALSE(in.ReadToken(t));
  EXPECT_EQ(t, "next");
}

TEST(TokenReaderHostile, EndlessLineIsCut) {
  // A 3 MiB line without a line end: ReadLineRest stops at the end of input, returns false and
  // keeps no more than kMaxToken.
  TokenReader in = TokenReader::FromText(std::string(3 * 1024 * 1024, 'y'));
  std::string t;
  EXPECT_FALSE(in.ReadLineRest(t));
  EXPECT_EQ(t.size(), TokenReader::kMaxToken);
}

// Inputs are pseudo-random bytes, a run of quotes, bare CRs and NULs. Each must reach AtEnd within
// 300000 reads, and no token may exceed kMaxToken.
TEST(TokenReaderHostile, GarbageQuotesAndBareReturnsEnd) {
  std::string garbage;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 200000; ++i) {
    // A fixed linear congruential step from a fixed seed makes the bytes the same on every run;
    // bits 16 to 23 of the state become each byte.
    seed = seed * 1103515245 + 12345;
    garbage.push_back(static_cast<char>(seed >> 16));
  }
  const std::vector<std::string> inputs = {garbage, std::string(100000, '"'),
                                           std::string(100000, '\r'), std::string(1000, '\0')};
  for (const std::string& input : inputs) {
    TokenReader in = TokenReader::FromText(input);
    std::string t;
    int reads = 0;
    while (!in.AtEnd()) {
      in.ReadToken(t);
      ASSERT_LE(t.size(), TokenReader::kMaxToken);
      ASSERT_LT(++reads, 300000) << "the reader must reach the end";
    }
  }
}

}  // namespace
}  // namespace folvane
