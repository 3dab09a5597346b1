/*
 * Turns a Publication into the .imb text and reads it back. FormatPublication writes the magic,
 * the binding, the global page, the Template count and lines, the page count and lines, and the
 * creep, in that order. ReadPublicationText reads the same tokens in the same order, so the two
 * must change together. Writing checks every text with PublicationTextProblem, then formats, then
 * replaces the file. Reading fills local values and assigns them to the Publication only after
 * every count and value has passed, so a refused file leaves it as it was.
 */
#include "publications/publication_file.h"

#include <cerrno>
#include <new>

#include "core/paths.h"
#include "core/text.h"

namespace folvane {
namespace {

constexpr const char* kLineEnd = "\r\n";

std::string PageValues(const PublicationPage& p) {
  // ReadPageValues reads these fields back in exactly this order. Custom goes out as 1 or 0, and
  // each real keeps two decimals, so a scale of 1.2345 is written as 1.23.
  return Format("%d %3.2f %3.2f %3.2f %3.2f %3.2f %3.2f %d", p.Custom ? 1 : 0, p.ScaleX, p.ScaleY,
                p.Width, p.Depth, p.CropX, p.CropY, p.Rotation);
}

/// Why `text` cannot go into the file, or "" when it can. The reader classifies a
/// byte by its low seven bits, so those decide.
std::string TextProblem(const std::string& text, bool quoted) {
  // A text of exactly kMaxPublicationText characters passes and one more is refused; this is the
  // same limit Tokens::Text cuts to on reading.
  if (text.size() > kMaxPublicationText) {
    return Format("is longer than %zu characters", kMaxPublicationText);
  }
  for (const char c : text) {
    // Masking to seven bits means a high byte counts as the character that shares its low bits:
    // 0x8A is refused as a line feed (10) and 0xA2 as a double quote.
    const int low = static_cast<unsigned char>(c) & 0x7F;
    // Quoted texts (directories and names) end at a double quote, so one cannot sit inside them.
    // The creep is written unquoted and read back as a single token, so it cannot hold a space.
    if (low == 0 || low == 10 || low == 13 || low == 26 || (quoted && low == '"') ||
        (!quoted && low == ' ')) {
      return "holds a character the file cannot carry";
    }
  }
  return "";
}

// Lets each field be read as the next token. The token buffer is reused, so the reference Next
// returns holds only until the next read.
class Tokens {
 public:
  explicit Tokens(TokenReader& in) : in_(in) {}
  const std::string& Next() {
    in_.ReadToken(token_);
    return token_;
  }
  int Int() { return TruncatedInt(Next()); }
  // Any nonzero number reads as true, so "0.00" is false and "2" is true.
  bool Flag() { return ToReal(Next()) != 0.0; }
  double Real() { return ToReal(Next()); }
  // A longer text is cut rather than refused, at the same limit TextProblem applies on writing.
  std::string Text() { return Next().substr(0, kMaxPublicationText); }

 private:
  TokenReader& in_;
  std::string token_;
};

// Reads the eight fields in the order PageValues writes them. The rotation is left for the callers
// to check.
void ReadPageValues(Tokens& in, PublicationPage& page) {
  page.Custom = in.Flag();
  page.ScaleX = in.Real();
  page.ScaleY = in.Real();
  page.Width = in.Real();
  page.Depth = in.Real();
  page.CropX = in.Real();
  page.CropY = in.Real();
  page.Rotation = in.Int();
}

bool RotationValid(int rotation) { return rotation >= 0 && rotation <= 3; }

}  // namespace

std::string FormatPublication(const Publication& pub) {
  std::string out;
  // This is only a size estimate; the string still grows past it when needed.
  out.reserve(256 + pub.Templates.size() * 80 + pub.Pages.size() * 120);
  out += std::string(kPublicationMagic) + kLineEnd;
  out += Format("%d", pub.BindingMethod) + kLineEnd;
  out += PageValues(pub.GlobalPage) + kLineEnd;
  // Each count comes before its entries, so the reader can check and size a list before reading
  // any of it.
  out += Format("%d", pub.TemplateCount()) + kLineEnd;
  for (const PublicationTemplate& t : pub.Templates) {
    out += Format("\"%s\" \"%s\" %d", t.Directory.c_str(), t.Name.c_str(), t.PageCount) + kLineEnd;
  }
  out += Format("%d", pub.PageCount()) + kLineEnd;
  for (const PublicationPage& p : pub.Pages) {
    // Reserved sits between the name and the page values, where ReadPublicationText expects it.
    out += Format("\"%s\" \"%s\" %d ", p.Directory.c_str(), p.Name.c_str(), p.Reserved) +
           PageValues(p) + kLineEnd;
  }
  out += pub.CreepText + kLineEnd;
  return out;
}

std::optional<std::string> PublicationTextProblem(const Publication& pub) {
  for (std::size_t i = 0; i < pub.Templates.size(); ++i) {
    const PublicationTemplate& t = pub.Templates[i];
    // The directory is checked before the name, and numbering starts at 1. An entry with both
    // texts bad is reported by its directory.
    for (const std::string* text : {&t.Directory, &t.Name}) {
      const std::string problem = TextProblem(*text, true);
      if (!problem.empty()) {
        return Format("Template %zu: \"%s\" %s", i + 1, text->c_str(), problem.c_str());
      }
    }
  }
  for (std::size_t i = 0; i < pub.Pages.size(); ++i) {
    const PublicationPage& p = pub.Pages[i];
    for (const std::string* text : {&p.Directory, &p.Name}) {
      const std::string problem = TextProblem(*text, true);
      if (!problem.empty()) {
        return Format("Page %zu: \"%s\" %s", i + 1, text->c_str(), problem.c_str());
      }
    }
  }
  const std::string problem = TextProblem(pub.CreepText, false);
  if (!problem.empty()) {
    return Format("Total Creep: \"%s\" %s", pub.CreepText.c_str(), problem.c_str());
  }
  return std::nullopt;
}

bool WritePublication(const Publication& pub, const std::string& imb_path, Operator& op) {
  // The texts are checked before anything is formatted or the disk is touched, so a text that
  // cannot be carried leaves the old file in place.
  if (const std::optional<std::string> problem = PublicationTextProblem(pub)) {
    op.Tell(PublicationSaveError(imb_path, *problem));
    return false;
  }
  std::string text;
  try {
    text = FormatPublication(pub);
  } catch (const std::bad_alloc&) {
    op.Tell({"Allocating Buffer write - Memory Short!", "ERROR", Icon::Error, Buttons::Ok});
    return false;
  }
  // A held file stays as it is: a rename would get round its read-only mode.
  if (IsHeld(imb_path)) {
    op.Tell(PublicationSaveError(imb_path, SystemErrorText(EACCES)));
    return false;
  }
  std::string error;
  if (!ReplaceFile(imb_path, text, error)) {
    op.Tell(PublicationSaveError(imb_path, error));
    return false;
  }
  return true;
}

PublicationRead ReadPublicationText(TokenReader& reader, const std::string& file_name,
                                    Publication& pub, Operator& op) {
  Tokens in(reader);
  // A wrong first token returns NoMagic without a message and before any value is read.
  if (in.Next() != kPublicationMagic) return PublicationRead::NoMagic;
  auto refuse = [&](const std::string& what) {
    op.Tell(PublicationReadError(file_name, what));
    return PublicationRead::Refused;
  };

  // Each value is checked as soon as it is read, so the first bad one stops the read.
  const int binding = in.Int();
  if (binding < 0 || binding >= kBindingCount) {
    return refuse(Format("The file gives the binding method %d; the methods are 0 to 2.", binding));
  }
  // The values are read into a local copy; pub.GlobalPage is set only once the whole file has
  // passed.
  PublicationPage global = pub.GlobalPage;
  ReadPageValues(in, global);
  if (!RotationValid(global.Rotation)) {
    return refuse(Format("The global page gives the rotation %d; rotations are 0 to 3.",
                         global.Rotation));
  }

  const int template_count = in.Int();
  // The count is checked before the vector is sized, so a huge count in a damaged file is refused
  // instead of allocated.
  if (template_count < 0 || template_count > kMaxPublicationTemplates) {
    return refuse(Format("The file gives %d Templates; a Publication holds at most %d.",
                         template_count, kMaxPublicationTemplates));
  }
  std::vector<PublicationTemplate> templates(static_cast<std::size_t>(template_count));
  for (int i = 0; i < template_count; ++i) {
    PublicationTemplate& t = templates[static_cast<std::size_t>(i)];
    t.Directory = in.Text();
    t.Name = in.Text();
    t.PageCount = in.Int();
    if (t.PageCount < 0 || t.PageCount > kMaxPlaceholder) {
      return refuse(Format("Template %d gives %d pages; a Template takes 0 to %d.", i + 1,
                           t.PageCount, kMaxPlaceholder));
    }
  }

  const int page_count = in.Int();
  if (page_count < 0 || page_count > kMaxPublicationPages) {
    return refuse(Format("The file gives %d pages; a Publication holds at most %d.", page_count,
                         kMaxPublicationPages));
  }
  std::vector<PublicationPage> pages(static_cast<std::size_t>(page_count));
  for (int i = 0; i < page_count; ++i) {
    PublicationPage& p = pages[static_cast<std::size_t>(i)];
    p.Directory = in.Text();
    p.Name = in.Text();
    p.Reserved = in.Int();
    ReadPageValues(in, p);
    if (!RotationValid(p.Rotation)) {
      return refuse(
          Format("Page %d gives the rotation %d; rotations are 0 to 3.", i + 1, p.Rotation));
    }
  }
  const std::string creep = in.Text();

  // Only here, after every check, does pub change. A Refused return above leaves every part of it
  // untouched.
  pub.BindingMethod = binding;
  pub.GlobalPage = global;
  pub.Templates = std::move(templates);
  pub.Pages = std::move(pages);
  // Both the number and the text are kept; the text is what FormatPublication writes back.
  pub.TotalCreep = ToReal(creep);
  pub.CreepText = creep;
  return PublicationRead::Read;
}

std::string PublicationFileOf(const std::string& path) { return FindWithExtension(path, ".imb"); }

PublicationRead ReadPublication(const std::string& name, Publication& pub, Operator& op) {
  const std::string path = PublicationFileOf(name);
  // A directory carrying the .imb name is treated as a file that cannot be opened.
  std::optional<TokenReader> in = IsDirectory(path) ? std::nullopt : TokenReader::Open(path);
  if (!in) return PublicationRead::NotOpened;
  // The read goes into a copy of pub. Members the file does not hold keep their values, and a
  // refused read simply discards the copy.
  Publication read = pub;
  read.PublicationPath = path;
  read.FileDirectory = DirectoryPart(path);
  const PublicationRead result = ReadPublicationText(*in, path, read, op);
  // Only Refused returns here. On NoMagic the copy still replaces pub: it has the new path and
  // directory, Modified false and GlobalPageValid true, but the old lists and values.
  if (result == PublicationRead::Refused) return result;
  read.Modified = false;
  read.GlobalPageValid = true;
  pub = std::move(read);
  return result;
}

Message PublicationSaveError(const std::string& path, const std::string& error) {
  return {Format("%s\r\n%s", path.c_str(), error.c_str()), "ERROR - Saving Publication",
          Icon::Error, Buttons::Ok};
}

Message PublicationReadError(const std::string& path, const std::string& what) {
  // The sentence about the Publication follows `what` directly, so the callers' texts end with a
  // full stop.
  return {Format("%s\r\n%s The Publication is not read.", path.c_str(), what.c_str()),
          "ERROR - Reading Publication", Icon::Error, Buttons::Ok};
}

}  // namespace folvane
