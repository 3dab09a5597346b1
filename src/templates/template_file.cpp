#include "templates/template_file.h"

#include <cerrno>

#include "core/paths.h"
#include "core/text.h"
#include "templates/body_writer.h"
#include "templates/layout.h"

namespace folvane {
namespace {

constexpr const char* kLineEnd = "\r\n";
/// A section's name list goes on over lines of this many names.
constexpr int kNamesPerLine = 11;
/// The page line carries at most three custom entries, each further line four.
constexpr int kEntriesPerLine = 4;

/// Reads the header's values token by token, in the order the writer puts them.
class HeaderTokens {
 public:
  explicit HeaderTokens(TokenReader& in) : in_(in) {}

  const std::string& Next() {
    in_.ReadToken(token_);
    return token_;
  }
  int Int() { return LeadingInt(Next()); }
  bool Flag() { return Int() != 0; }
  double Real() { return ToReal(Next()); }
  /// A text, cut to the longest the format carries.
  std::string Text(std::size_t limit) { return Next().substr(0, limit); }
  /// A text that may be preceded by the "/" of a continuation line.
  std::string TextAfterMarker(std::size_t limit) {
    if (Next() == "/") Next();
    return token_.substr(0, limit);
  }

  /// A name list of 11, 22, 33 ... names ends with a continuation line that holds
  /// only "/ ", which reads as "/" and the empty token of its line end. Both are
  /// consumed so that the next section starts at its own marker. A "/" that is not
  /// followed by that empty token belongs to the next section and stays.
  void SkipEmptyContinuation() {
    const std::uint64_t before = in_.Position();
    std::string marker;
    in_.ReadToken(marker);
    if (marker == "/") {
      const std::uint64_t after_marker = in_.Position();
      std::string rest;
      in_.ReadToken(rest);
      if (rest.empty()) return;
      // A continuation line saved without its trailing blank: "/" then the next
      // section's own marker.
      if (rest == "/") {
        in_.Seek(after_marker);
        return;
      }
    }
    in_.Seek(before);
  }

 private:
  TokenReader& in_;
  std::string token_;
};

struct CountLimit {
  const char* what;
  int value;
  int most;
};

/// The first count of the template line outside the model, if any.
const CountLimit* FirstCountBeyondLimits(const Template& t, std::array<CountLimit, 4>& limits) {
  limits = {{{"rows", t.NumRows, kMaxRows},
             {"columns", t.NumCols, kMaxCols},
             {"sections", t.NumShts, kMaxSections},
             {"page positions", t.NumPages, kMaxPages}}};
  for (const CountLimit& limit : limits) {
    if (limit.value < 0 || limit.value > limit.most) return &limit;
  }
  return nullptr;
}

TemplatePage& PageAt(Template& t, int index) { return t.Pages[static_cast<std::size_t>(index)]; }

/// Reads the version 5 or 6 header after the magic. False when its counts are
/// refused (the operator has been told).
bool ReadHeader(HeaderTokens& in, int version, const std::string& file_name, Template& t,
                Operator& op) {
  if (in.Next() != "/") return true;
  t.Tag = in.Text(kMaxTagLength);
  t.PageName = in.Text(kMaxPageNameLength);
  t.ColourLeft = in.Flag();
  t.ColourRight = in.Flag();
  t.ColourTop = in.Flag();
  if (version == 6) {
    t.ColourGutter = in.Flag();
    t.GutterBarInRow = in.Int();
    t.GutterBarIndex = in.Int();
    t.GripPos = in.Int();
  }
  t.NumShts = in.Int();
  t.Layout = in.Int();
  t.NumPages = in.Int();
  t.NumRows = in.Int();
  t.NumCols = in.Int();
  t.ShownRows = in.Int();
  t.ShownCols = in.Int();
  std::array<CountLimit, 4> limits;
  if (const CountLimit* beyond = FirstCountBeyondLimits(t, limits)) {
    op.Tell(TemplateLimitError(file_name, beyond->what, beyond->value, beyond->most));
    return false;
  }

  t.Depth = in.Real();
  t.Width = in.Real();
  t.CropX = in.Real();
  t.CropY = in.Real();
  for (double& reserved : t.Reserved) reserved = in.Real();
  t.ScaleX = in.Real();
  t.ScaleY = in.Real();
  t.MarginTop = in.Real();
  t.MarginBottom = in.Real();
  t.MarginLeft = in.Real();
  t.MarginRight = in.Real();
  for (int i = 0; i < t.NumCols; ++i) t.ColumnGutter[static_cast<std::size_t>(i)] = in.Real();
  for (int i = 0; i < t.NumRows; ++i) t.RowGutter[static_cast<std::size_t>(i)] = in.Real();
  for (int i = 0; i < t.NumRows; ++i) t.RowTurned[static_cast<std::size_t>(i)] = in.Flag();

  const int cols = std::max(t.NumCols, 1);
  for (int p = 0; p < kMaxPages; ++p) {
    const int row = p / cols + 1;
    const bool turned = row <= t.NumRows && t.RowTurned[static_cast<std::size_t>(row - 1)];
    PageAt(t, p).Rotation = turned ? 2 : 0;
  }

  in.Next();  // the "/" that opens the page line
  for (int p = 0; p < t.NumPages; ++p) PageAt(t, p).Custom = in.Flag();
  for (int p = 0; p < t.NumPages; ++p) {
    TemplatePage& page = PageAt(t, p);
    if (!page.Custom) continue;
    page.ScaleX = ToReal(in.TextAfterMarker(TokenReader::kMaxToken));
    page.ScaleY = in.Real();
    page.Width = in.Real();
    page.Depth = in.Real();
    page.CropX = in.Real();
    page.CropY = in.Real();
    page.Rotation = in.Int();
    page.Name = in.Text(kMaxNameLength);
    page.Differs = page.Width != t.Width || page.Depth != t.Depth;
  }

  if (version == 6) {
    if (in.Next() != "/") return true;
    for (int s = 0; s < t.NumShts; ++s) {
      TemplateSection& section = t.Sections[static_cast<std::size_t>(s)];
      section.Tag = in.TextAfterMarker(kMaxTagLength);
      section.ColourLeft = in.Flag();
      section.ColourRight = in.Flag();
      section.ColourTop = in.Flag();
      section.ColourGutter = in.Flag();
      section.GutterBarInRow = in.Int();
      section.GutterBarIndex = in.Int();
      section.GripPos = in.Int();
      for (int p = 0; p < t.NumPages; ++p) {
        section.PageNames[static_cast<std::size_t>(p)] = in.TextAfterMarker(kMaxNameLength);
      }
      if (t.NumPages > 0 && t.NumPages % kNamesPerLine == 0) in.SkipEmptyContinuation();
    }
    return true;
  }

  // Version 5: tags and names without markers, and no bars or grip per section.
  if (in.Next() == "/") {
    for (int s = 0; s < t.NumShts; ++s) {
      TemplateSection& section = t.Sections[static_cast<std::size_t>(s)];
      section.Tag = in.Text(kMaxTagLength);
      for (int p = 0; p < t.NumPages; ++p) {
        section.PageNames[static_cast<std::size_t>(p)] = in.Text(kMaxNameLength);
      }
    }
  }
  for (int s = 0; s < t.NumShts; ++s) {
    TemplateSection& section = t.Sections[static_cast<std::size_t>(s)];
    section.ColourLeft = t.ColourLeft;
    section.ColourRight = t.ColourRight;
    section.ColourTop = t.ColourTop;
    section.ColourGutter = false;
    section.GutterBarInRow = 0;
    section.GutterBarIndex = 0;
    section.GripPos = kGripPosNone;
  }
  return true;
}

/// Section 1 takes the names the positions have now.
void TakeFirstSectionNames(Template& t) {
  for (int p = 0; p < kMaxPages; ++p) {
    t.Sections[0].PageNames[static_cast<std::size_t>(p)] = PageAt(t, p).Name;
  }
}

}  // namespace

Template ReadingDefaults(bool interactive) {
  Template t;
  for (TemplatePage& page : t.Pages) page = TemplatePage{};
  for (TemplateSection& section : t.Sections) section = TemplateSection{};
  if (interactive) {
    for (TemplatePage& page : t.Pages) page.Name = t.PageName;
  }
  TakeFirstSectionNames(t);
  return t;
}

bool ReadTemplateHeader(TokenReader& in, const std::string& file_name, Template& t,
                        bool interactive, Operator& op, int* version) {
  t = ReadingDefaults(interactive);
  HeaderTokens tokens(in);
  const std::string magic = tokens.Next();
  int found = 4;
  if (magic == kMagicV6) {
    found = 6;
  } else if (magic == kMagicV5) {
    found = 5;
  }
  if (version != nullptr) *version = found;
  if (found == 4) return true;
  if (!ReadHeader(tokens, found, file_name, t, op)) {
    t = ReadingDefaults(interactive);
    return false;
  }
  TakeFirstSectionNames(t);
  return true;
}

bool ReadTemplate(const std::string& path, Template& t, bool interactive, Operator& op,
                  int* version) {
  std::optional<TokenReader> in = TokenReader::Open(path);
  if (!in) {
    t = ReadingDefaults(interactive);
    if (version != nullptr) *version = 4;
    op.Tell(TemplateOpenError(path));
    return false;
  }
  return ReadTemplateHeader(*in, path, t, interactive, op, version);
}

std::string FormatTemplate(const Template& t, const std::string& colour_bar_name) {
  std::string out = std::string(kMagicV6) + kLineEnd;

  // The template line.
  out += Format("/ \"%s\" \"%s\"", t.Tag.c_str(), t.PageName.c_str());
  out += Format(" %d %d %d %d %d %d %d", t.ColourLeft, t.ColourRight, t.ColourTop, t.ColourGutter,
                t.GutterBarInRow, t.GutterBarIndex, t.GripPos);
  out += Format(" %d %d %d %d %d %d %d", t.NumShts, t.Layout, t.NumPages, t.NumRows, t.NumCols,
                t.ShownRows, t.ShownCols);
  const double reals[] = {t.Depth,        t.Width,       t.CropX,       t.CropY,
                          t.Reserved[0],  t.Reserved[1], t.Reserved[2], t.Reserved[3],
                          t.Reserved[4],  t.ScaleX,      t.ScaleY,      t.MarginTop,
                          t.MarginBottom, t.MarginLeft,  t.MarginRight};
  for (double value : reals) out += Format(" %5.1f", value);
  for (int i = 0; i < ColumnCount(t); ++i) {
    out += Format(" %5.1f", t.ColumnGutter[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < RowCount(t); ++i) {
    out += Format(" %5.1f", t.RowGutter[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < RowCount(t); ++i) {
    out += Format(" %d", t.RowTurned[static_cast<std::size_t>(i)] ? 1 : 0);
  }
  out += kLineEnd;

  // The page line: the custom flags, then an entry per custom position.
  out += "/ ";
  const int pages = PageCount(t);
  for (int p = 0; p < pages; ++p) {
    out += Format(" %d", t.Pages[static_cast<std::size_t>(p)].Custom ? 1 : 0);
  }
  int entries = 0;
  for (int p = 0; p < pages; ++p) {
    const TemplatePage& page = t.Pages[static_cast<std::size_t>(p)];
    if (!page.Custom) continue;
    ++entries;
    if (entries % kEntriesPerLine == 0) out += std::string(kLineEnd) + "/ ";
    out += Format(" %5.1f %5.1f %5.1f %5.1f %5.1f %5.1f %d \"%s\"", page.ScaleX, page.ScaleY,
                  page.Width, page.Depth, page.CropX, page.CropY, page.Rotation, page.Name.c_str());
  }

  // The section lines.
  for (int s = 0; s < SectionCount(t); ++s) {
    const TemplateSection& section = t.Sections[static_cast<std::size_t>(s)];
    out += kLineEnd;
    out += Format("/ \"%s\" %d %d %d %d %d %d %d", section.Tag.c_str(), section.ColourLeft,
                  section.ColourRight, section.ColourTop, section.ColourGutter,
                  section.GutterBarInRow, section.GutterBarIndex, section.GripPos);
    for (int p = 0; p < pages; ++p) {
      out += Format(" \"%s\"", section.PageNames[static_cast<std::size_t>(p)].c_str());
      if ((p + 1) % kNamesPerLine == 0) out += std::string(kLineEnd) + "/ ";
    }
  }
  out += kLineEnd;

  WriteBody(t, colour_bar_name, out);
  return out;
}

SaveDialogRequest TemplateSaveRequest(const std::string& source_path) {
  SaveDialogRequest request;
  request.folder = DirectoryPart(source_path);
  request.file_name = NamePart(source_path);
  request.default_extension = ".imp";
  request.filter = "Folvane Files|*.imp|All Files|*.*";
  request.confirm_overwrite = true;
  return request;
}

bool WriteTemplate(const Template& t, const std::string& path, JobSettings& settings, Operator& op,
                   SaveDialog* dialog) {
  std::string target = path;
  const bool asked = target.empty();
  if (asked) {
    if (dialog == nullptr || !dialog->Ask(TemplateSaveRequest(settings.SourcePath), target) ||
        target.empty()) {
      return false;
    }
  }
  const std::string text = FormatTemplate(t, settings.ColourBarName);
  // A held Template stays as it is: replacing it by a rename would get round the
  // read-only mode the operator gave it.
  if (IsHeld(target)) {
    op.Tell(TemplateSaveError(target, SystemErrorText(EACCES)));
    return false;
  }
  std::string error;
  if (!ReplaceFile(target, text, error)) {
    op.Tell(TemplateSaveError(target, error));
    return false;
  }
  if (asked) settings.SourcePath = target;
  return true;
}

Message TemplateOpenError(const std::string& path) {
  return {"ERROR - Opening File - " + path, "ERROR", Icon::Error, Buttons::Ok};
}

Message TemplateLimitError(const std::string& path, const char* what, int value, int most) {
  return {Format("%s\r\nThe file gives %d %s; a Template has at most %d. The Template is not read.",
                 path.c_str(), value, what, most),
          "ERROR - Reading Template", Icon::Error, Buttons::Ok};
}

Message TemplateSaveError(const std::string& path, const std::string& error) {
  return {Format("%s\r\n%s", path.c_str(), error.c_str()), "ERROR - Saving Template", Icon::Error,
          Buttons::Ok};
}

}  // namespace folvane
