// The .imb file: its exact text, what survives a write and a read, the magic and
// the short-file rules, values outside the model, hostile files, and failed saves.
#include <gtest/gtest.h>

#include <random>

#include "core/paths.h"
#include "core/text.h"
#include "core/token_reader.h"
#include "publications/publication_file.h"
#include "publications/publication_support.h"
#include "support/golden.h"
#include "support/recording_operator.h"

namespace folvane {
namespace {

using testing::ExpectGoldenFile;
using testing::PublicationFixture;
using testing::ReadFile;
using testing::RecordingOperator;
using testing::TempDir;
using testing::WriteFile;

// Builds a page entry with only its folder and name set. Every other field keeps the
// PublicationPage default, and the expected texts and comparisons below rely on those defaults.
PublicationPage Page(std::string directory, std::string name) {
  PublicationPage page;
  page.Directory = std::move(directory);
  page.Name = std::move(name);
  return page;
}

/// A publication with every kind of entry: a BLANK Template, names with blanks,
/// custom pages, global properties and a creep typed with a decimal comma.
Publication Sample() {
  // These values must match the golden fixture sample.imb exactly. Changing a field here changes
  // the expected text of TextIsExactlyTheFormat and the bytes compared in
  // WriteAndReadGiveTheSamePublication, so the fixture has to change with it.
  Publication pub;
  pub.BindingMethod = kPerfectBind;
  pub.GlobalPage.Custom = true;
  pub.GlobalPage.ScaleX = pub.GlobalPage.ScaleY = 100.0;
  pub.GlobalPage.Width = 148.0;
  pub.GlobalPage.Depth = 210.0;
  pub.GlobalPage.CropX = 3.0;
  pub.GlobalPage.CropY = 3.0;
  pub.GlobalPage.Rotation = 1;
  // Each Template entry is its page count, folder, name and two texts left empty. The second entry
  // is the BLANK one, of one page and no folder. The third has blanks in both folder and name,
  // which must survive the round trip.
  pub.Templates = {{8, "/jobs/book", "sig8.imp", "", ""},
                   {1, "", "BLANK", "", ""},
                   {4, "/jobs/my templates", "four up.imp", "", ""}};
  pub.Pages = {Page("", "File_01.eps"), Page("/art/cover pages", "front cover.eps"),
               Page("", "BLANK")};
  // Only the second page is custom. Its fractional scales and negative CropX check that signed
  // values with two decimals come back as written.
  pub.Pages[1].Custom = true;
  pub.Pages[1].ScaleX = 98.5;
  pub.Pages[1].ScaleY = 101.25;
  pub.Pages[1].Width = 148.0;
  pub.Pages[1].Depth = 210.0;
  pub.Pages[1].CropX = -2.5;
  pub.Pages[1].Rotation = 2;
  pub.Pages[2].Reserved = 7;
  // The creep text is kept exactly as typed. WriteAndReadGiveTheSamePublication expects the value
  // read from "2,5" to be 2.0.
  pub.CreepText = "2,5";
  return pub;
}

/// The parts of a Publication that the file carries.
void ExpectSameContent(const Publication& a, const Publication& b) {
  // Compares only what the file carries. Of the global page, only Custom, Width and Rotation are
  // checked. Path, Modified and the other state a read sets are left out, so callers check those
  // themselves.
  EXPECT_EQ(a.BindingMethod, b.BindingMethod);
  EXPECT_EQ(a.GlobalPage.Custom, b.GlobalPage.Custom);
  EXPECT_EQ(a.GlobalPage.Width, b.GlobalPage.Width);
  EXPECT_EQ(a.GlobalPage.Rotation, b.GlobalPage.Rotation);
  EXPECT_EQ(a.Templates, b.Templates);
  EXPECT_EQ(a.Pages, b.Pages);
  EXPECT_EQ(a.CreepText, b.CreepText);
}

// The formatted text must equal the fixture byte for byte, line ends included.
TEST(PublicationFile, TextIsExactlyTheFormat) {
  ExpectGoldenFile(PublicationFixture("sample.imb"), FormatPublication(Sample()));
}

TEST(PublicationFile, WriteAndReadGiveTheSamePublication) {
  TempDir dir;
  RecordingOperator op;
  const std::string path = dir.File("sample.imb");
  // The written file must hold the same bytes as the fixture, so writing and formatting give one
  // text.
  ASSERT_TRUE(WritePublication(Sample(), path, op));
  EXPECT_EQ(ReadFile(path), ReadFile(PublicationFixture("sample.imb")));

  Publication read;
  // Modified is set before the read so the test can see the read clear it.
  read.Modified = true;
  ASSERT_EQ(ReadPublication(path, read, op), PublicationRead::Read);
  EXPECT_TRUE(op.messages.empty());
  ExpectSameContent(read, Sample());
  // The BLANK entry comes back with an empty directory, the blanks stay.
  EXPECT_EQ(read.Templates[1].Directory, "");
  EXPECT_EQ(read.Pages[1].Directory, "/art/cover pages");
  // The creep typed with a comma is kept for the edit; its value stops at the comma.
  EXPECT_EQ(read.CreepText, "2,5");
  // TotalCreep is parsed only up to the comma, so "2,5" gives 2.0, while CreepText stays "2,5" for
  // editing.
  EXPECT_EQ(read.TotalCreep, 2.0);
  // A successful read records the path it read and that path's folder, clears Modified and marks
  // the global page valid.
  EXPECT_EQ(read.PublicationPath, path);
  EXPECT_EQ(read.FileDirectory, dir.path());
  EXPECT_FALSE(read.Modified);
  EXPECT_TRUE(read.GlobalPageValid);
}

// The format carries two decimals. ScaleX 99.876 comes back as 99.88 and CropY 1.006 as 1.01, so a
// read never returns more precision than that.
TEST(PublicationFile, ValuesComeBackWithTwoDecimals) {
  Publication pub;
  pub.Pages = {Page("", "a.eps")};
  pub.Pages[0].ScaleX = 99.876;
  pub.Pages[0].CropY = 1.006;
  Publication read;
  RecordingOperator op;
  // Reads formatted text from memory with no file. "x.imb" is only the name handed to the read.
  TokenReader in = TokenReader::FromText(FormatPublication(pub));
  ASSERT_EQ(ReadPublicationText(in, "x.imb", read, op), PublicationRead::Read);
  EXPECT_EQ(read.Pages[0].ScaleX, 99.88);
  EXPECT_EQ(read.Pages[0].CropY, 1.01);
}

// The file is written as job.imb, but the read is asked for job.imp. It still reads and reports
// the .imb path, so the paired .imp name opens the .imb beside it.
TEST(PublicationFile, EitherFileOfThePairOpensThePublication) {
  TempDir dir;
  RecordingOperator op;
  ASSERT_TRUE(WritePublication(Sample(), dir.File("job.imb"), op));
  Publication read;
  ASSERT_EQ(ReadPublication(dir.File("job.imp"), read, op), PublicationRead::Read);
  EXPECT_EQ(read.PublicationPath, dir.File("job.imb"));
  EXPECT_EQ(read.Templates.size(), 3u);
}

// The file begins with "V6.0" rather than the "V5.0" of every readable text here, so the read
// reports NoMagic.
TEST(PublicationFile, WithoutTheMagicTheListsStayButThePathChanges) {
  TempDir dir;
  WriteFile(dir.File("other.imb"), "V6.0\r\n1\r\n");
  Publication pub = Sample();
  pub.Modified = true;
  pub.GlobalPageValid = false;
  RecordingOperator op;
  // NoMagic keeps the lists already in pub, yet takes the new path. It clears Modified, sets
  // GlobalPageValid and tells the operator nothing.
  EXPECT_EQ(ReadPublication(dir.File("other.imb"), pub, op), PublicationRead::NoMagic);
  ExpectSameContent(pub, Sample());
  EXPECT_EQ(pub.PublicationPath, dir.File("other.imb"));
  EXPECT_FALSE(pub.Modified);
  EXPECT_TRUE(pub.GlobalPageValid);
  EXPECT_TRUE(op.messages.empty());
}

// Two ways to fail before reading: a file that does not exist and a path that is a folder. Both
// give NotOpened.
TEST(PublicationFile, AFileThatCannotBeOpenedChangesNothing) {
  TempDir dir;
  Publication pub = Sample();
  pub.Modified = true;
  RecordingOperator op;
  EXPECT_EQ(ReadPublication(dir.File("missing.imb"), pub, op), PublicationRead::NotOpened);
  EXPECT_EQ(ReadPublication(dir.path(), pub, op), PublicationRead::NotOpened);
  // The lambda rebuilds the expected value, Sample with Modified set. Whole-object equality shows
  // that nothing changed, not even the path.
  EXPECT_EQ(pub, [] {
    Publication p = Sample();
    p.Modified = true;
    return p;
  }());
  EXPECT_TRUE(op.messages.empty());
}

TEST(PublicationFile, AShortFileLeavesZerosAndEmptyTexts) {
  // Three Templates announced, one given, and the file ends.
  TokenReader in = TokenReader::FromText("V5.0\r\n2\r\n0 0 0 0 0 0 0 0\r\n3\r\n\"d\" \"a.imp\" 8\r\n");
  Publication pub;
  RecordingOperator op;
  // The short read still succeeds. The three announced entries exist, the two missing ones are
  // default-constructed, and the page list and creep text stay empty.
  ASSERT_EQ(ReadPublicationText(in, "short.imb", pub, op), PublicationRead::Read);
  // The binding token in this text is 2, which reads as kCutNStack.
  EXPECT_EQ(pub.BindingMethod, kCutNStack);
  ASSERT_EQ(pub.Templates.size(), 3u);
  EXPECT_EQ(pub.Templates[0].Name, "a.imp");
  EXPECT_EQ(pub.Templates[2], PublicationTemplate{});
  EXPECT_TRUE(pub.Pages.empty());
  EXPECT_EQ(pub.CreepText, "");
  EXPECT_TRUE(op.messages.empty());
}

// Every prefix of the Sample text, from empty to whole, must read without a refusal. No prefix may
// yield more entries than Sample has, which is three Templates and three pages.
TEST(PublicationFile, EveryTruncationReadsWithinTheModel) {
  const std::string text = FormatPublication(Sample());
  for (std::size_t length = 0; length <= text.size(); ++length) {
    TokenReader in = TokenReader::FromText(text.substr(0, length));
    Publication pub;
    RecordingOperator op;
    const PublicationRead read = ReadPublicationText(in, "cut.imb", pub, op);
    // The failing prefix length is streamed into the message so the cut point can be found.
    EXPECT_NE(read, PublicationRead::Refused) << length;
    EXPECT_LE(pub.Templates.size(), 3u) << length;
    EXPECT_LE(pub.Pages.size(), 3u) << length;
  }
}

// One refused file: a name for the test suffix, the file's text, and the reason sentence the
// message must carry.
struct RefusedCase {
  const char* name;
  std::string text;
  std::string reason;
};

class PublicationRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(PublicationRefused, IsToldAndChangesNothing) {
  const RefusedCase& c = GetParam();
  TempDir dir;
  WriteFile(dir.File("bad.imb"), c.text);
  Publication pub = Sample();
  pub.Modified = true;
  Publication before = pub;
  RecordingOperator op;
  // A refusal leaves pub equal to the copy taken before it, Modified flag included.
  EXPECT_EQ(ReadPublication(dir.File("bad.imb"), pub, op), PublicationRead::Refused);
  EXPECT_EQ(pub, before);
  ASSERT_EQ(op.messages.size(), 1u);
  // The message is the file path, CRLF, the reason, then " The Publication is not read.". It is
  // titled "ERROR - Reading Publication" with an error icon and an OK button.
  EXPECT_EQ(op.messages[0],
            (Message{dir.File("bad.imb") + "\r\n" + c.reason + " The Publication is not read.",
                     "ERROR - Reading Publication", Icon::Error, Buttons::Ok}));
}

// A valid start: magic, binding 0 and a global page of eight zeros. Each case below appends the
// part it breaks.
const std::string kHead = "V5.0\r\n0\r\n0 0 0 0 0 0 0 0\r\n";

// The reasons spell out the ranges: binding 0 to 2, rotation 0 to 3, at most 256 Templates, 0 to
// 4608 pages for one Template, and at most 1000 pages. A count of -1 Templates gets the same
// sentence as 257. Rotation is the eighth value of the global line and the ninth token after a
// page's name.
INSTANTIATE_TEST_SUITE_P(
    Values, PublicationRefused,
    ::testing::Values(
        RefusedCase{"Binding", "V5.0\r\n7\r\n", "The file gives the binding method 7; the methods are 0 to 2."},
        RefusedCase{"GlobalRotation", "V5.0\r\n0\r\n1 0 0 0 0 0 0 4\r\n",
                    "The global page gives the rotation 4; rotations are 0 to 3."},
        RefusedCase{"TooManyTemplates", kHead + "257\r\n",
                    "The file gives 257 Templates; a Publication holds at most 256."},
        RefusedCase{"NegativeTemplates", kHead + "-1\r\n",
                    "The file gives -1 Templates; a Publication holds at most 256."},
        RefusedCase{"HugeTemplatePageCount", kHead + "1\r\n\"\" \"a.imp\" 2000000000\r\n",
                    "Template 1 gives 2000000000 pages; a Template takes 0 to 4608."},
        RefusedCase{"HugePageCount", kHead + "0\r\n2000000000\r\n",
                    "The file gives 2000000000 pages; a Publication holds at most 1000."},
        RefusedCase{"PageRotation", kHead + "0\r\n1\r\n\"\" \"a.eps\" 0 1 0 0 0 0 0 0 9\r\n",
                    "Page 1 gives the rotation 9; rotations are 0 to 3."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PublicationHostile, GarbageAndGiantTokensStayBounded) {
  // The fixed seed 9 makes every run read the same garbage. Fifty rounds append 1 to 4000 random
  // bytes after a valid head.
  std::mt19937 random(9);
  for (int round = 0; round < 50; ++round) {
    std::string bytes = kHead;
    const std::size_t size = 1 + random() % 4000;
    // Masking with 0xFF yields every byte value, including quotes, line ends and zero bytes.
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(random() & 0xFF));
    TokenReader in = TokenReader::FromText(bytes);
    Publication pub;
    RecordingOperator op;
    // The result is ignored. Whatever the read returns, the lists must stay within the two maxima.
    ReadPublicationText(in, "garbage.imb", pub, op);
    EXPECT_LE(pub.Templates.size(), static_cast<std::size_t>(kMaxPublicationTemplates));
    EXPECT_LE(pub.Pages.size(), static_cast<std::size_t>(kMaxPublicationPages));
  }
  // A 10 MB name is cut to what the format carries.
  TokenReader in =
      TokenReader::FromText(kHead + "1\r\n\"\" \"" + std::string(10u << 20, 'n') + "\" 4\r\n0\r\n0\r\n");
  // 10u << 20 is 10,485,760 characters. The read keeps only the first kMaxPublicationText of them
  // and still finds the page count 4 after the closing quote.
  Publication pub;
  RecordingOperator op;
  ASSERT_EQ(ReadPublicationText(in, "giant.imb", pub, op), PublicationRead::Read);
  ASSERT_EQ(pub.Templates.size(), 1u);
  EXPECT_EQ(pub.Templates[0].Name, std::string(kMaxPublicationText, 'n'));
  EXPECT_EQ(pub.Templates[0].PageCount, 4);
}

TEST(PublicationFile, AFullPublicationIsWrittenWhole) {
  // 256 Templates and 1000 pages with long names: far more than 32,000 bytes.
  Publication pub;
  // Fills both lists to their maxima, kMaxPublicationTemplates and kMaxPublicationPages. Names run
  // from sig000.imp and File_0001.eps, and each entry has a 200-character folder.
  for (int i = 0; i < kMaxPublicationTemplates; ++i) {
    pub.Templates.push_back({8, "/jobs/" + std::string(200, 't'), Format("sig%03d.imp", i), "", ""});
  }
  for (int i = 0; i < kMaxPublicationPages; ++i) {
    pub.Pages.push_back(Page("/art/" + std::string(200, 'p'), Format("File_%04d.eps", i + 1)));
  }
  TempDir dir;
  RecordingOperator op;
  ASSERT_TRUE(WritePublication(pub, dir.File("full.imb"), op));
  // The 1000 page folders alone pass 200,000 bytes, so the whole file must have been written and
  // then read back.
  EXPECT_GT(ReadFile(dir.File("full.imb")).size(), 200000u);
  Publication read;
  ASSERT_EQ(ReadPublication(dir.File("full.imb"), read, op), PublicationRead::Read);
  ExpectSameContent(read, pub);
}

TEST(PublicationSave, AFailedSaveIsToldWithTheFileNameAndKeepsTheOldFile) {
  TempDir dir;
  RecordingOperator op;
  const std::string held = dir.File("held.imb");
  WriteFile(held, "old");
  // SetHeld makes the existing file unwritable for the save. The failed save must leave its old
  // bytes "old" in place.
  ASSERT_TRUE(SetHeld(held, true));
  EXPECT_FALSE(WritePublication(Sample(), held, op));
  EXPECT_EQ(ReadFile(held), "old");

  // The folder in this path does not exist, so the save cannot create the file.
  const std::string nowhere = dir.File("no/such/folder/x.imb");
  EXPECT_FALSE(WritePublication(Sample(), nowhere, op));
  // Each failure tells exactly one message. Both are titled "ERROR - Saving Publication" with an
  // error icon.
  ASSERT_EQ(op.messages.size(), 2u);
  for (const Message& m : op.messages) {
    EXPECT_EQ(m.title, "ERROR - Saving Publication");
    EXPECT_EQ(m.icon, Icon::Error);
  }
  // rfind with start 0 checks a prefix: the text must begin with the path followed by CRLF.
  EXPECT_EQ(op.messages[0].text.rfind(held + "\r\n", 0), 0u) << op.messages[0].text;
  EXPECT_EQ(op.messages[1].text.rfind(nowhere + "\r\n", 0), 0u) << op.messages[1].text;
}

TEST(PublicationSave, TextsTheFormatCannotCarryAreRefused) {
  struct Case {
    const char* what;
    void (*change)(Publication&);
    std::string problem;
  };
  // Entries count from 1, so Pages[0] is "Page 1". A double quote, a line end, a blank in the
  // creep, and a text of 256 characters each refuse the save.
  const Case cases[] = {
      {"quote", [](Publication& p) { p.Pages[0].Name = "say \"hi\".eps"; },
       "Page 1: \"say \"hi\".eps\" holds a character the file cannot carry"},
      {"line end", [](Publication& p) { p.Templates[0].Directory = "a\nb"; },
       "Template 1: \"a\nb\" holds a character the file cannot carry"},
      {"long", [](Publication& p) { p.Pages[1].Name = std::string(256, 'x'); },
       "Page 2: \"" + std::string(256, 'x') + "\" is longer than 255 characters"},
      {"creep blank", [](Publication& p) { p.CreepText = "1 5"; },
       "Total Creep: \"1 5\" holds a character the file cannot carry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    RecordingOperator op;
    Publication pub = Sample();
    c.change(pub);
    EXPECT_FALSE(WritePublication(pub, dir.File("p.imb"), op));
    // No file exists after a refusal, so the texts are checked before anything is written.
    EXPECT_FALSE(FileExists(dir.File("p.imb")));
    ASSERT_EQ(op.messages.size(), 1u);
    // Here the message is only the path, CRLF and the problem, with nothing after it.
    EXPECT_EQ(op.messages[0].text, dir.File("p.imb") + "\r\n" + c.problem);
  }
}

}  // namespace
}  // namespace folvane
