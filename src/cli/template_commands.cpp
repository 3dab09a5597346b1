// folvane-cli template: building and showing Templates.
//   template new  builds a Template by the editor's rules and saves it
//   template show prints a Template's header, sheet size and body as read back
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cli/context.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/token_reader.h"
#include "engine/body_listing.h"
#include "templates/layout.h"
#include "templates/template_file.h"
#include "templates/template_text.h"

namespace folvane::cli {
namespace {

// Fields hold CLI11's parsed values. The Option pointers let BuildTemplate tell an option given on
// the command line (count() > 0) from one left at its default, since a default such as 0 or 1 is
// also a value a user might type.
struct NewOptions {
  std::string output;
  std::string layout;
  int rows = 0;
  int cols = 0;
  double width = 0.0;
  double depth = 0.0;
  double margin = 0.0;
  std::string margins;
  std::vector<std::string> col_gutters;
  std::vector<std::string> row_gutters;
  int sections = 1;
  std::string colour_bars;
  std::string gutter_bar;
  std::string grip;
  std::vector<int> turn_rows;
  std::string page_name;
  std::vector<std::string> names;
  std::vector<std::string> tags;
  std::string scale;
  std::string crop;
  std::string bar_name;

  CLI::Option* layout_option = nullptr;
  CLI::Option* rows_option = nullptr;
  CLI::Option* cols_option = nullptr;
  CLI::Option* width_option = nullptr;
  CLI::Option* depth_option = nullptr;
  CLI::Option* margin_option = nullptr;
  CLI::Option* margins_option = nullptr;
  CLI::Option* sections_option = nullptr;
  CLI::Option* page_name_option = nullptr;
  CLI::Option* bar_name_option = nullptr;
};

/// A command-line value that cannot be used; the message says why.
struct UsageError {
  // The full text written after the command name. It is thrown by the parsers below and caught
  // only in RunNew, where it becomes exit status 2.
  std::string message;
};

// Keeps empty parts: "a,,b" gives three parts, "" gives one empty part, and a trailing separator
// adds an empty last part. The last part runs to the end of the text because substr treats npos as
// the rest.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Copies the view into a string so strtod sees a terminated buffer. The text counts as a number
// only when strtod consumed all of it and the value is finite, so "12", "1e2" and "-3.5" pass
// while "", "12mm" and "nan" do not.
std::optional<double> ParseNumber(std::string_view text) {
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> ParseWhole(std::string_view text) {
  const std::optional<double> value = ParseNumber(text);
  // Rejects fractions and magnitudes above one million, so the cast to int cannot overflow: "3"
  // and "3.0" give 3, while "2.5" and "2e7" give nothing.
  if (!value || *value != std::floor(*value) || std::fabs(*value) > 1e6) return std::nullopt;
  return static_cast<int>(*value);
}

double NumberOrThrow(std::string_view text, const std::string& what) {
  const std::optional<double> value = ParseNumber(text);
  // Turns a failed parse into a UsageError that names the option and quotes the text.
  if (!value) throw UsageError{what + ": \"" + std::string(text) + "\" is no number"};
  return *value;
}

/// Two numbers "X,Y".
std::pair<double, double> PairOrThrow(const std::string& text, const std::string& what) {
  // Exactly one comma is required: "90,95" gives the pair, while "90" or "1,2,3" is refused before
  // any number is read.
  const std::vector<std::string> parts = Split(text, ',');
  if (parts.size() != 2) throw UsageError{what + ": give two numbers as X,Y"};
  return {NumberOrThrow(parts[0], what), NumberOrThrow(parts[1], what)};
}

/// Names and tags go into the file in quotes and are read back as one token; the
/// Template's own rule says which texts it can carry.
void CheckText(const std::string& text, std::size_t limit, const std::string& what) {
  // An empty problem text from TextProblem means the text passes; anything else is quoted back
  // with the option name.
  const std::string problem = TextProblem(text, limit);
  if (!problem.empty()) throw UsageError{what + ": \"" + text + "\" cannot be used: " + problem};
}

/// "I=MM" for a gutter slot 1 .. count-1.
std::pair<int, double> GutterOrThrow(const std::string& text, int count, const char* what) {
  const std::size_t equals = text.find('=');
  // Without "=" there is no index to read, so the entry is refused as badly formed.
  const std::optional<int> index =
      equals == std::string::npos ? std::nullopt : ParseWhole(text.substr(0, equals));
  if (!index) throw UsageError{Format("%s: give I=MM, not \"%s\"", what, text.c_str())};
  // A grid with count columns or rows has gutters 1 to count-1. With 4 columns, "--col-gutter 2=5"
  // sets gutter 2 to 5 mm and "4=5" is refused; a one-column grid accepts no gutter at all.
  if (*index < 1 || *index > count - 1) {
    throw UsageError{Format("%s: gutter %d does not exist (the grid has gutters 1 to %d)", what,
                            *index, count - 1)};
  }
  // The value after "=" is parsed only after the index has been checked, so a bad index is
  // reported first.
  return {*index, NumberOrThrow(text.substr(equals + 1), what)};
}

/// "SECTION:TEXT" with a section 1 .. sections.
std::pair<int, std::string> SectionValueOrThrow(const std::string& text, int sections,
                                                const char* what) {
  // "2:Cover" gives section 2 and the text "Cover"; everything after the first colon is kept,
  // including any further colons.
  const std::size_t colon = text.find(':');
  const std::optional<int> section =
      colon == std::string::npos ? std::nullopt : ParseWhole(text.substr(0, colon));
  if (!section) throw UsageError{Format("%s: give SECTION:..., not \"%s\"", what, text.c_str())};
  if (*section < 1 || *section > sections) {
    throw UsageError{
        Format("%s: section %d does not exist (the Template has %d)", what, *section, sections)};
  }
  return {*section, text.substr(colon + 1)};
}

int LayoutOrThrow(const std::string& name) {
  // Only layouts numbered below kLayoutAdhoc can be matched by name; the ad hoc grid is reached
  // through --rows and --cols instead.
  for (int layout = 0; layout < kLayoutAdhoc; ++layout) {
    if (EqualsIgnoreCase(name, LayoutName(layout))) return layout;
  }
  throw UsageError{"--layout: \"" + name +
                   "\" is none of \"2 up\", \"3 up\", \"4 up\", "
                   "\"6 up\", \"8 up\" (use --rows and --cols for any other grid)"};
}

int GripOrThrow(const std::string& name) {
  static constexpr const char* kGrips[] = {"top", "right", "bottom", "left", "none"};
  // The position in kGrips is the grip number returned, from top through none at kGripPosNone.
  for (int grip = 0; grip <= kGripPosNone; ++grip) {
    if (EqualsIgnoreCase(name, kGrips[grip])) return grip;
  }
  throw UsageError{"--grip: \"" + name + "\" is none of top, right, bottom, left, none"};
}

// Looks only at the sections' colour-bar flags; RunNew uses the answer to decide whether the
// colour-bar name from the settings is needed.
bool HasColourBars(const Template& t) {
  for (int s = 0; s < SectionCount(t); ++s) {
    const TemplateSection& section = t.Sections[static_cast<std::size_t>(s)];
    if (section.ColourLeft || section.ColourRight || section.ColourTop || section.ColourGutter) {
      return true;
    }
  }
  return false;
}

/// Builds the Template in the order the editor's controls would be used: the grid
/// first, then the defaults, sheet, bars and grip of section 1, the sections, and
/// last the names, which make a position custom when they change it.
Template BuildTemplate(const NewOptions& o) {
  Template t = NewTemplate();

  // A grid counts as given when either --rows or --cols appears; the missing one defaults to 1, so
  // "--rows 3" alone makes a 3 x 1 ad hoc grid.
  const bool grid_given = o.rows_option->count() > 0 || o.cols_option->count() > 0;
  if (grid_given) {
    // --layout together with --rows or --cols is refused rather than letting one override the
    // other.
    if (o.layout_option->count() > 0) {
      throw UsageError{"--layout and --rows/--cols choose the grid in two ways: give one"};
    }
    const int rows = o.rows_option->count() > 0 ? o.rows : 1;
    const int cols = o.cols_option->count() > 0 ? o.cols : 1;
    if (rows < 1 || rows > kMaxRows) {
      throw UsageError{Format("--rows: %d is outside 1 to %d", rows, kMaxRows)};
    }
    if (cols < 1 || cols > kMaxCols) {
      throw UsageError{Format("--cols: %d is outside 1 to %d", cols, kMaxCols)};
    }
    SetLayout(t, kLayoutAdhoc);
    SetGrid(t, rows, cols);
  } else if (o.layout_option->count() > 0) {
    SetLayout(t, LayoutOrThrow(o.layout));
  }

  if (o.page_name_option->count() > 0) {
    CheckText(o.page_name, kMaxPageNameLength, "--page-name");
    SetPageName(t, o.page_name);
  }
  // Width, depth and margin are checked only when given, and a parsed value that is not finite is
  // refused.
  for (const auto& [option, value] :
       {std::pair{o.width_option, o.width}, std::pair{o.depth_option, o.depth},
        std::pair{o.margin_option, o.margin}}) {
    if (option->count() > 0 && !std::isfinite(value)) {
      throw UsageError{option->get_name() + ": give a number"};
    }
  }
  if (o.width_option->count() > 0) t.Width = o.width;
  if (o.depth_option->count() > 0) t.Depth = o.depth;
  // Scale and crop are tested by empty text rather than by option count, since their text is
  // parsed here and not by CLI11.
  if (!o.scale.empty()) std::tie(t.ScaleX, t.ScaleY) = PairOrThrow(o.scale, "--scale");
  if (!o.crop.empty()) std::tie(t.CropX, t.CropY) = PairOrThrow(o.crop, "--crop");
  // This first ApplyDefaults runs before the margins, gutters, bars and grip are set, so those
  // values are applied after it.
  ApplyDefaults(t);

  // --margin sets all four margins to one value; --margins takes them in the order
  // TOP,BOTTOM,LEFT,RIGHT, e.g. "10,12,8,8".
  if (o.margin_option->count() > 0) {
    if (o.margins_option->count() > 0) {
      throw UsageError{"--margin and --margins both set the margins: give one"};
    }
    t.MarginTop = t.MarginBottom = t.MarginLeft = t.MarginRight = o.margin;
  } else if (o.margins_option->count() > 0) {
    const std::vector<std::string> parts = Split(o.margins, ',');
    if (parts.size() != 4) throw UsageError{"--margins: give four numbers TOP,BOTTOM,LEFT,RIGHT"};
    t.MarginTop = NumberOrThrow(parts[0], "--margins");
    t.MarginBottom = NumberOrThrow(parts[1], "--margins");
    t.MarginLeft = NumberOrThrow(parts[2], "--margins");
    t.MarginRight = NumberOrThrow(parts[3], "--margins");
  }
  // Gutters are checked against the grid chosen above, so the grid must be set before this loop; a
  // later entry for the same gutter overwrites an earlier one.
  for (const std::string& gutter : o.col_gutters) {
    const auto [index, value] = GutterOrThrow(gutter, t.NumCols, "--col-gutter");
    t.ColumnGutter[static_cast<std::size_t>(index)] = value;
  }
  for (const std::string& gutter : o.row_gutters) {
    const auto [index, value] = GutterOrThrow(gutter, t.NumRows, "--row-gutter");
    t.RowGutter[static_cast<std::size_t>(index)] = value;
  }

  // A list such as "top,right" turns on each named bar. Names may repeat, and an empty part from a
  // stray comma is refused as an unknown name.
  if (!o.colour_bars.empty()) {
    for (const std::string& bar : Split(o.colour_bars, ',')) {
      if (EqualsIgnoreCase(bar, "top")) {
        t.ColourTop = true;
      } else if (EqualsIgnoreCase(bar, "left")) {
        t.ColourLeft = true;
      } else if (EqualsIgnoreCase(bar, "right")) {
        t.ColourRight = true;
      } else {
        throw UsageError{"--colour-bars: \"" + bar + "\" is none of top, left, right"};
      }
    }
  }
  if (!o.gutter_bar.empty()) {
    // Everything before the first colon is the kind; without a colon the whole text is taken as
    // the kind and the entry is refused.
    const std::size_t colon = o.gutter_bar.find(':');
    const std::string kind = o.gutter_bar.substr(0, colon);
    const bool in_row = EqualsIgnoreCase(kind, "row");
    if (colon == std::string::npos || (!in_row && !EqualsIgnoreCase(kind, "col"))) {
      throw UsageError{"--gutter-bar: give col:I or row:I, not \"" + o.gutter_bar + "\""};
    }
    const std::optional<int> index = ParseWhole(o.gutter_bar.substr(colon + 1));
    // As with gutters, count-1 gutters exist: with 3 rows "row:2" is accepted and "row:3" is
    // refused.
    const int count = in_row ? t.NumRows : t.NumCols;
    if (!index || *index < 1 || *index > count - 1) {
      throw UsageError{Format("--gutter-bar: the grid has %s gutters 1 to %d, not \"%s\"",
                              in_row ? "row" : "column", count - 1,
                              o.gutter_bar.substr(colon + 1).c_str())};
    }
    ChooseGutterBar(t, in_row, *index);
  }
  // "none" becomes kGripPosNone, the last grip number.
  if (!o.grip.empty()) t.GripPos = GripOrThrow(o.grip);
  // Rows are numbered from 1 up to the grid's row count; naming a row twice sets it turned both
  // times.
  for (const int row : o.turn_rows) {
    if (row < 1 || row > t.NumRows) {
      throw UsageError{
          Format("--turn-row: row %d does not exist (the grid has %d)", row, t.NumRows)};
    }
    SetRowTurned(t, row, true);
  }

  // The section count is set before tags and names, since both are checked against t.NumShts.
  if (o.sections_option->count() > 0) {
    if (o.sections < 1 || o.sections > kMaxSections) {
      throw UsageError{Format("--sections: %d is outside 1 to %d", o.sections, kMaxSections)};
    }
    SetSectionCount(t, o.sections);
  }
  for (const std::string& entry : o.tags) {
    const auto [section, tag] = SectionValueOrThrow(entry, t.NumShts, "--tag");
    CheckText(tag, kMaxTagLength, "--tag");
    // Section 1's tag lives in the Template header itself; other sections keep theirs in
    // Sections[section - 1].
    if (section == 1) {
      t.Tag = tag;
    } else {
      t.Sections[static_cast<std::size_t>(section - 1)].Tag = tag;
    }
  }
  for (const std::string& entry : o.names) {
    const auto [section, list] = SectionValueOrThrow(entry, t.NumShts, "--names");
    const std::vector<std::string> names = Split(list, ',');
    // A section can name at most as many positions as the Template has pages; fewer names leave
    // the remaining positions unchanged.
    if (static_cast<int>(names.size()) > t.NumPages) {
      throw UsageError{Format("--names: %zu names for section %d, which has %d page positions",
                              names.size(), section, t.NumPages)};
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      CheckText(names[i], kMaxNameLength, "--names");
      TemplatePage& page = t.Pages[i];
      // Section 1's names are the page positions' own names, and other sections use their
      // PageNames lists; in both cases the Custom flag is set on the shared page position.
      std::string& current =
          section == 1 ? page.Name : t.Sections[static_cast<std::size_t>(section - 1)].PageNames[i];
      // A name equal to the current one changes nothing and leaves the position as it was.
      // Example: if position 1 is already called "X", "--names 1:X,A" marks only position 2
      // custom.
      if (names[i] == current) continue;
      current = names[i];
      page.Custom = true;
    }
  }

  // These calls come only after every option has been applied and checked, so a refused option
  // returns before any of them run.
  StoreSection(t, 0);
  ApplyDefaults(t);
  ComputeSheetSize(t);
  return t;
}

void RunNew(NewOptions& o, Context& context) {
  Template t;
  try {
    // Any UsageError leaves t unused and exits with status 2; nothing is written.
    t = BuildTemplate(o);
  } catch (const UsageError& error) {
    std::cerr << "folvane-cli template new: " << error.message << "\n";
    context.exit_status = kExitUsage;
    return;
  }
  // --bar-name sets the colour-bar name without reading the settings. Otherwise the settings file
  // is read only when the Template has colour bars, and a failure to read it is then a usage
  // error.
  if (o.bar_name_option->count() > 0) {
    context.settings.ColourBarName = o.bar_name;
  } else if (HasColourBars(t) && !context.LoadSettings()) {
    std::cerr << "folvane-cli template new: the colour-bar file name comes from the settings "
                 "file; give --bar-name or --install-dir\n";
    context.exit_status = kExitUsage;
    return;
  }
  std::string path = o.output;
  // "sheet" becomes "sheet.imp"; a path that already has any extension is written as named.
  if (ExtensionOf(path).empty()) path += ".imp";
  // The path is printed only after WriteTemplate succeeds; a failure leaves status 1.
  if (!WriteTemplate(t, path, context.settings, context.op, nullptr)) {
    context.exit_status = kExitFailed;
    return;
  }
  std::cout << path << "\n";
}

// --- template show ---

const char* GripName(int grip) {
  // The index order matches the grip numbers used by GripOrThrow; values outside 0 to kGripPosNone
  // print "?".
  static constexpr const char* kNames[] = {"Top", "Right", "Bottom", "Left", "None"};
  return grip >= 0 && grip <= kGripPosNone ? kNames[grip] : "?";
}

// Prints count values with %g, separated by single spaces, with none before the first.
std::string Reals(const double* values, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += Format("%s%g", i == 0 ? "" : " ", values[i]);
  return text;
}

void PrintHeader(const Template& t, int version, std::ostream& out) {
  out << "Version: " << version << "\n";
  // For version 4 no header values are printed, only this note.
  if (version == 4) {
    out << "Header: none (the editor shows a new Template)\n";
    return;
  }
  out << Format("Tag: \"%s\"\n", t.Tag.c_str());
  out << Format("PageName: \"%s\"\n", t.PageName.c_str());
  out << Format("ColourLeft: %d\nColourRight: %d\nColourTop: %d\nColourGutter: %d\n", t.ColourLeft,
                t.ColourRight, t.ColourTop, t.ColourGutter);
  out << Format("GutterBarInRow: %d\nGutterBarIndex: %d\n", t.GutterBarInRow, t.GutterBarIndex);
  out << Format("GripPos: %d (%s)\n", t.GripPos, GripName(t.GripPos));
  out << Format("NumShts: %d\nLayout: %d (%s)\nNumPages: %d\nNumRows: %d\nNumCols: %d\n", t.NumShts,
                t.Layout, LayoutName(t.Layout), t.NumPages, t.NumRows, t.NumCols);
  out << Format("ShownRows: %d\nShownCols: %d\n", t.ShownRows, t.ShownCols);
  out << Format("Depth: %g\nWidth: %g\nCropX: %g\nCropY: %g\n", t.Depth, t.Width, t.CropX, t.CropY);
  out << "Reserved: " << Reals(t.Reserved.data(), 5) << "\n";
  out << Format("ScaleX: %g\nScaleY: %g\n", t.ScaleX, t.ScaleY);
  out << Format("MarginTop: %g\nMarginBottom: %g\nMarginLeft: %g\nMarginRight: %g\n", t.MarginTop,
                t.MarginBottom, t.MarginLeft, t.MarginRight);
  // The gutter and turned-row lists print as many entries as ColumnCount and RowCount give, not
  // the full array sizes.
  out << "ColumnGutter: " << Reals(t.ColumnGutter.data(), ColumnCount(t)) << "\n";
  out << "RowGutter: " << Reals(t.RowGutter.data(), RowCount(t)) << "\n";
  out << "RowTurned:";
  for (int r = 0; r < RowCount(t); ++r)
    out << " " << (t.RowTurned[static_cast<std::size_t>(r)] ? 1 : 0);
  out << "\nCustom:";
  for (int p = 0; p < PageCount(t); ++p)
    out << " " << (t.Pages[static_cast<std::size_t>(p)].Custom ? 1 : 0);
  out << "\n";
  // Only custom positions get a detail line, and positions are numbered from 1.
  for (int p = 0; p < PageCount(t); ++p) {
    const TemplatePage& page = t.Pages[static_cast<std::size_t>(p)];
    if (!page.Custom) continue;
    out << Format(
        "Position %d: ScaleX %g, ScaleY %g, Width %g, Depth %g, CropX %g, CropY %g, "
        "Rotation %d, Name \"%s\"\n",
        p + 1, page.ScaleX, page.ScaleY, page.Width, page.Depth, page.CropX, page.CropY,
        page.Rotation, page.Name.c_str());
  }
  for (int s = 0; s < SectionCount(t); ++s) {
    const TemplateSection& section = t.Sections[static_cast<std::size_t>(s)];
    out << Format(
        "Section %d: Tag \"%s\", ColourLeft %d, ColourRight %d, ColourTop %d, "
        "ColourGutter %d, GutterBarInRow %d, GutterBarIndex %d, GripPos %d (%s)\n",
        s + 1, section.Tag.c_str(), section.ColourLeft, section.ColourRight, section.ColourTop,
        section.ColourGutter, section.GutterBarInRow, section.GutterBarIndex, section.GripPos,
        GripName(section.GripPos));
    out << Format("Section %d names:", s + 1);
    // Every section lists a name for each page position, with empty names shown as "".
    for (int p = 0; p < PageCount(t); ++p) {
      out << Format(" \"%s\"", section.PageNames[static_cast<std::size_t>(p)].c_str());
    }
    out << "\n";
  }
}

void PrintBody(const BodyListing& body, std::ostream& out) {
  for (std::size_t s = 0; s < body.sections.size(); ++s) {
    const ListedSection& section = body.sections[s];
    out << Format("Body section %zu: \"%s\" at byte %llu\n", s + 1, section.tag.c_str(),
                  static_cast<unsigned long long>(section.offset));
    out << Format("  Sheet line: width %g pt, height %g mm", section.sheet_line_width,
                  section.sheet_line_height);
    // Grip code and sheet sides appear only in version 6 listings, so other versions print the
    // shorter sheet line.
    if (body.version == 6) {
      out << Format(", grip code %d, sides %g x %g mm", section.grip_code, section.short_side,
                    section.long_side);
    }
    out << Format("\n  Imposition depth: %.2f mm\n", section.imposition_depth);
    out << "   Page Pos  ScaleX  ScaleY  fwidth  fdepth    xloc    yloc  angle yposition"
           " tswidth tewidth   tcrop   bcrop  Name\n";
    for (const ListedItem& listed : section.items) {
      const TemplateItem& i = listed.item;
      // Fixed widths line the columns up under the heading printed above; the page file name comes
      // last, in quotes.
      out << Format(
          "  %5d %3g %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %6g %9.2f %7.2f %7.2f %7.2f "
          "%7.2f  \"%s\"\n",
          listed.page_number, i.position, i.ScaleX, i.ScaleY, i.fwidth, i.fdepth, i.xloc, i.yloc,
          i.angle, i.yposition, i.tswidth, i.tewidth, i.tcrop, i.bcrop, listed.page_file.c_str());
    }
  }
}

void RunShow(const std::string& file, Context& context) {
  Template t;
  // Starts at 4, the value PrintHeader treats as having no header; ReadTemplate receives its
  // address.
  int version = 4;
  if (!ReadTemplate(file, t, true, context.op, &version)) {
    context.exit_status = kExitFailed;
    return;
  }
  // The file is opened a second time for the body listing, independently of ReadTemplate.
  std::optional<TokenReader> in = TokenReader::Open(file);
  if (!in) {
    context.op.Tell(TemplateOpenError(file));
    context.exit_status = kExitFailed;
    return;
  }
  std::cout << "File: " << file << "\n";
  PrintHeader(t, version, std::cout);
  // The sheet size is computed by PrepareForEditing on a copy, so the header printed from t stays
  // exactly as read.
  if (version != 4) {
    Template shown = t;
    PrepareForEditing(shown);
    std::cout << Format("SheetWidth: %6.1f mm\nSheetDepth: %6.1f mm\n", shown.SheetWidth,
                        shown.SheetDepth);
  }
  // PrintBody works from the listing of the token reader opened above.
  PrintBody(ListBody(*in), std::cout);
}

}  // namespace

void AddTemplateCommands(CLI::App& app, Context& context) {
  CLI::App* group = app.add_subcommand("template", "Build and show Templates (.imp files)");
  group->require_subcommand(1);

  auto options = std::make_shared<NewOptions>();
  CLI::App* make = group->add_subcommand(
      "new",
      "Build a Template by the editor's rules and save it; with no options the new "
      "default Template (4 up of A4 pages)");
  // o refers into the shared object, so the values CLI11 writes during parsing are the ones the
  // callback later reads.
  NewOptions& o = *options;
  make->add_option("-o,--output", o.output, "File to write (\".imp\" is added without extension)")
      ->required();
  // The returned Option pointers are kept so that BuildTemplate can ask whether each option was
  // given.
  o.layout_option =
      make->add_option("--layout", o.layout, "\"2 up\", \"3 up\", \"4 up\", \"6 up\" or \"8 up\"");
  o.rows_option = make->add_option("--rows", o.rows, "Rows of an ad hoc grid, 1 to 12");
  o.cols_option = make->add_option("--cols", o.cols, "Columns of an ad hoc grid, 1 to 16");
  o.width_option = make->add_option("--width", o.width, "Page width, mm");
  o.depth_option = make->add_option("--depth", o.depth, "Page depth, mm");
  o.margin_option = make->add_option("--margin", o.margin, "All four sheet margins, mm");
  o.margins_option =
      make->add_option("--margins", o.margins, "Sheet margins TOP,BOTTOM,LEFT,RIGHT, mm");
  make->add_option("--col-gutter", o.col_gutters, "Gutter I (between columns I and I+1) as I=MM");
  make->add_option("--row-gutter", o.row_gutters, "Gutter I (between rows I and I+1) as I=MM");
  o.sections_option = make->add_option("--sections", o.sections, "Number of sections, 1 to 24");
  make->add_option("--colour-bars", o.colour_bars, "Colour bars along the sheet: top,left,right");
  make->add_option("--gutter-bar", o.gutter_bar,
                   "Colour bar in a gutter: col:I or row:I (the gutter becomes at least 14 mm)");
  make->add_option("--grip", o.grip, "Grip edge: top, right, bottom, left or none");
  make->add_option("--turn-row", o.turn_rows, "Turn row R head to head");
  o.page_name_option = make->add_option("--page-name", o.page_name, "Default page name (\"mt\")");
  make->add_option("--names", o.names,
                   "Page names of a section in page order: SECTION:NAME,NAME,... (a changed name "
                   "makes its position custom)");
  make->add_option("--tag", o.tags, "Tag of a section: SECTION:TAG (section 1: \"Default\")");
  make->add_option("--scale", o.scale, "Default scale X,Y, percent");
  make->add_option("--crop", o.crop, "Default artwork offset X,Y, mm");
  o.bar_name_option = make->add_option(
      "--bar-name", o.bar_name,
      "Colour-bar file name of the bar items (default: ColourBarName of the settings file)");
  // The captured shared_ptr keeps the options and their Option pointers alive until the callback
  // runs.
  make->callback([options, &context] { RunNew(*options, context); });

  auto file = std::make_shared<std::string>();
  CLI::App* show = group->add_subcommand(
      "show", "Print a Template's header, sheet size and body as the engine reads it");
  show->add_option("FILE", *file, "Template file")->required();
  show->callback([file, &context] { RunShow(*file, context); });
}

}  // namespace folvane::cli
