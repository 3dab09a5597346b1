/*
 * Reads and writes the plate colours held in a Template's sheet lines. IndexColours walks the body
 * token by token and records in the section table where each section starts. It takes each
 * section's colour from its version 6 sheet line, or else from the first page file the
 * PageColourReader can scan, then has ListSectionPlateColours build PlateColours and write the
 * angles back. AddPlateColours copies a version 6 Template, rebuilding each sheet line from the
 * colour and angle in that table, and replaces the file. The remaining functions format the
 * section-count text, the DrawPlateColour call and the colour bar's PostScript resource.
 */
#include "engine/plate_colours.h"

#include "core/paths.h"
#include "core/text.h"
#include "core/token_reader.h"
#include "engine/body_reader.h"
#include "engine/plate_colour_list.h"

namespace folvane {
namespace {

bool BeginsWith(std::string_view token, char c) { return !token.empty() && token.front() == c; }

/// The checks both operations make before they read: a file name, a Template that
/// exists and may be written.
bool CheckTemplate(std::string& path, PlateColourContext& c) {
  // A path with no name part fails without a message and leaves RunOk as it was.
  if (NamePart(path).empty()) return false;
  // The new extension reaches the caller's string as well, since `path` is taken by reference.
  path = FindWithExtension(path, ".IMP");
  // Only this failure tells the operator and clears RunOk.
  if (!FileExists(path) || IsDirectory(path) || IsHeld(path)) {
    c.op.Tell({"Filename NOT FOUND: ABORTING", path, Icon::Error, Buttons::Ok});
    c.state.RunOk = false;
    return false;
  }
  return true;
}

// Page files with these names, compared without regard to case, are never indexed for a colour.
bool IsNotIndexed(const std::string& name, const JobSettings& settings) {
  return EqualsIgnoreCase(name, settings.ColourBarName) || EqualsIgnoreCase(name, "MT") ||
         EqualsIgnoreCase(name, "BLANK");
}

/// Reads the colour and angle that follow the three values after "/" on a version
/// 6 sheet line, and skips to the backslash. `token` holds the token after the
/// three values; on return it holds the backslash token.
void ReadSheetColour(TokenReader& in, std::string& token, Section& section, bool& found) {
  // A backslash right after the three values means the line has no colour: the section's Colour
  // and Angle stay as they are and `found` is untouched.
  if (!BeginsWith(token, '\\')) {
    section.Colour = token;
    found = true;
    in.ReadToken(token);
    if (!BeginsWith(token, '\\')) {
      section.Angle = LeadingInt(token);
      in.ReadToken(token);
    } else {
      // A colour given without an angle resets any angle the section had.
      section.Angle = kNoAngle;
    }
  }
  while (!BeginsWith(token, '\\') && !in.AtEnd()) in.ReadToken(token);
}

/// The section that the last section line began (the first when none did).
Section& OpenedSection(PlateColourContext& c) {
  // SectionIndex counts the sections opened so far, so the last one opened is at SectionIndex - 1;
  // with SectionIndex 3 that is entry 2, and SectionIndex 0 maps to entry 0 rather than -1.
  return c.sections.At(static_cast<std::size_t>(std::max(c.state.SectionIndex - 1, 0)));
}

}  // namespace

std::string ResolvePageFile(const std::string& page_file, const std::string& template_path) {
  // A path beginning with a slash is used as written; any other is cut to its name and put in the
  // Template's folder, so "pages/p1.ps" named in "/jobs/a.IMP" becomes "/jobs/p1.ps".
  if (!page_file.empty() && page_file.front() == '/') return page_file;
  const std::string folder = DirectoryPart(template_path);
  return folder.empty() ? NamePart(page_file) : folder + "/" + NamePart(page_file);
}

bool IndexColours(std::string& path, PlateColourContext& c, PageColourReader& reader) {
  RunState& state = c.state;
  // Everything is reset before the checks, so a failed call leaves an empty table, no plate
  // colours and zero counters.
  c.settings.PlateColours.clear();
  c.sections.Clear();
  state.SectionCount = 0;
  state.PageNumber = 0;
  state.SectionIndex = 0;
  if (!CheckTemplate(path, c)) return false;
  std::optional<TokenReader> opened = TokenReader::Open(path);
  if (!opened) {
    c.op.Tell({path, "[IndexColours] Error Opening hFile3", Icon::None, Buttons::OkCancel});
    return false;
  }
  TokenReader& in = *opened;
  BodyReader body(in, state, c.log);

  bool found = false;
  std::string token;
  std::string line;
  body.ReadVersion(token);
  std::uint64_t remembered = state.TemplateVersion != 4 ? body.LastTokenOffset() : 0;
  while (BeginsWith(token, '/')) {
    state.HasScale = true;
    in.ReadLineRest(line);
    // Each "/" header line sets HasScale and moves the remembered start to the line after it, so
    // the first section starts after the last header line.
    remembered = in.Position();
    in.ReadToken(token);
  }
  // A section line before the first sheet line also means the item lines carry the two scale
  // fields.
  if (BeginsWith(token, '%')) {
    state.HasScale = true;
    in.ReadLineRest(line);
    in.ReadToken(token);
  }
  // The first section begins at its section line or, in a body without one (a
  // version 4 body), at the sheet line: so every entry holds where its own
  // section begins, and the first section's colour has an entry to go to.
  {
    Section& first = c.sections.At(0);
    first.FirstPage = 0;
    first.Offset = remembered;
    first.Angle = kNoAngle;
  }
  state.SectionIndex = 1;
  in.ReadToken(token);
  // The version 6 sheet line reads width, height and "/". When the next token is "/", the grip
  // code and the short and long sides are read, then the colour token that ReadSheetColour
  // expects; otherwise the reader goes back so the item loop reads that token again.
  if (state.TemplateVersion == 6) {
    const std::uint64_t before = in.Position();
    in.ReadToken(token);
    if (BeginsWith(token, '/')) {
      for (int i = 0; i < 4; ++i) in.ReadToken(token);
      ReadSheetColour(in, token, OpenedSection(c), found);
    } else {
      in.Seek(before);
    }
  }

  double position = 0;
  // Each pass reads one item line. A section line met on the way is consumed first; with version 6
  // its colour goes to the section opened by the last position-3 item.
  while (true) {
    in.ReadToken(token);
    if (in.AtEnd()) break;
    if (BeginsWith(token, '%')) {
      in.ReadLineRest(line);
      in.ReadToken(token);
      if (state.TemplateVersion != 4) {
        in.ReadToken(token);
        in.ReadToken(token);
      }
      if (state.TemplateVersion == 6 && BeginsWith(token, '/')) {
        for (int i = 0; i < 4; ++i) in.ReadToken(token);
        ReadSheetColour(in, token, OpenedSection(c), found);
        in.ReadToken(token);
      }
    }
    // The first item field is the position; 3 marks the last item of a section.
    position = ToReal(token);
    if (state.HasScale) {
      in.ReadToken(token);
      in.ReadToken(token);
    }
    // The ten remaining value fields are skipped, so the next token is the page file name.
    for (int i = 0; i < 10; ++i) in.ReadToken(token);
    in.ReadToken(state.PageFile);

    // Progress is polled only while the current section still lacks a colour; once a quit is
    // requested, no page file is read for the rest of the body.
    if (!found && !state.QuitRequested && c.progress.Check()) state.QuitRequested = true;
    if (!found && !state.QuitRequested) {
      const std::string page = ResolvePageFile(state.PageFile, path);
      state.PageFileName = NamePart(page);
      if (!IsNotIndexed(state.PageFileName, c.settings)) {
        // `colour` starts as the section's present colour, so a page scanned without a
        // "%%PlateColor:" comment leaves it unchanged. Yet any successful scan sets `found`, so
        // the first page that can be scanned ends the search for its section.
        std::string colour = OpenedSection(c).Colour;
        if (reader.ReadPlateColour(page, colour)) {
          OpenedSection(c).Colour = colour;
          found = true;
        }
      }
    }
    ++state.PageNumber;
    // A position-3 item closes the section. The next entry records the items counted so far as its
    // first page and the reader's position after this item as its start, and the next section
    // searches for a colour afresh.
    if (position == 3) {
      found = false;
      Section& next = c.sections.At(static_cast<std::size_t>(state.SectionIndex));
      next.FirstPage = state.PageNumber;
      next.Offset = in.Position();
      ++state.SectionCount;
      ++state.SectionIndex;
    }
  }
  // When the last item had position 1, the trailing items still get an entry for where they start,
  // but SectionCount is not raised, so no colour of theirs is listed.
  if (position == 1) {
    Section& next = c.sections.At(static_cast<std::size_t>(state.SectionIndex));
    next.FirstPage = state.PageNumber;
    next.Offset = in.Position();
  }
  body.ComputeImpositionDepth(state.TemplateVersion == 4 ? 0 : c.sections.At(0).Offset);

  // Only the SectionCount closed sections are listed, and their angles are written back into the
  // table.
  c.settings.PlateColours = ListSectionPlateColours(
      static_cast<std::size_t>(state.SectionCount),
      [&](std::size_t i) -> Section& { return c.sections.At(i); });
  return true;
}

// The colours written come from the section table as it stands; the table is not rebuilt here.
bool AddPlateColours(std::string& path, PlateColourContext& c) {
  if (!CheckTemplate(path, c)) return false;
  std::optional<TokenReader> opened = TokenReader::Open(path);
  if (!opened) {
    c.op.Tell({path, "[AddPlateColours] Error Opening hFile3", Icon::None, Buttons::OkCancel});
    return false;
  }
  TokenReader& in = *opened;
  // A reader of its own: rewriting the sheet lines must not disturb the run state.
  RunState local;
  NullRunLog quiet;
  BodyReader body(in, local, quiet);

  std::string token;
  in.ReadToken(token);
  // Only a Template whose first token is the version 6 magic is rewritten; any other returns false
  // with no message and the file untouched.
  if (token != "VexoV6.0") return false;
  local.TemplateVersion = 6;
  // Every written line ends in CR LF, whatever line endings the Template used.
  std::string text = token + "\r\n";

  // The header lines and the first section line come through unchanged.
  std::string line;
  int section = 0;
  while (true) {
    // The line's start is remembered so that a header line can be reread whole, its first token
    // included.
    const std::uint64_t start = in.Position();
    in.ReadToken(token);
    // A file that ends inside the header leaves `section` at 0, so only the header lines are
    // written back.
    if (in.AtEnd() && token.empty()) break;
    if (token.empty()) continue;  // empty lines are dropped
    if (BeginsWith(token, '/') || BeginsWith(token, '%')) {
      in.Seek(start);
      in.ReadLineRest(line);
      text += line + "\r\n";
      if (BeginsWith(token, '%')) {
        // The section line closes the header; the sheet line after it belongs to the first
        // section.
        section = 1;
        break;
      }
      continue;
    }
    in.Seek(start);  // a body without a section line: the sheet line comes next
    section = 1;
    break;
  }

  // Each pass rebuilds one section's sheet line and then copies its item lines, up to and
  // including the next section line.
  while (section > 0 && !in.AtEnd()) {
    in.ReadToken(token);
    // Empty lines are dropped here too: read as a sheet line, one would write a
    // sheet line of zeros over the real one.
    while (token.empty() && !in.AtEnd()) in.ReadToken(token);
    if (token.empty()) break;
    body.ReadSheetLine(token);
    // At grows the table, so a sheet line beyond the indexed sections gets a default entry and is
    // written without a colour.
    const Section& s = c.sections.At(static_cast<std::size_t>(section - 1));
    if (s.Colour.empty()) {
      text += Format("%5.0f %5.2f / %d %5.2f %5.2f \\\r\n", local.SheetLineWidth,
                     local.SheetLineHeight, local.GripCode, local.ShortSide, local.LongSide);
    } else {
      // With width 612, height 12.5, grip 1, sides 297 and 420, colour Red and angle 15, this
      // writes "  612 12.50 / 1 297.00 420.00 "Red" 15 \".
      text += Format("%5.0f %5.2f / %d %5.2f %5.2f \"%s\" %d \\\r\n", local.SheetLineWidth,
                     local.SheetLineHeight, local.GripCode, local.ShortSide, local.LongSide,
                     s.Colour.c_str(), s.Angle);
    }
    while (true) {
      const bool more = in.ReadLineRest(line);
      // Empty lines are dropped; a line beginning with "%" is the next section line and ends this
      // section's copying.
      if (!line.empty()) text += line + "\r\n";
      if (BeginsWith(line, '%') || !more) break;
    }
    ++section;
  }

  std::string error;
  // ReplaceFile's error text is not shown; the operator gets a fixed message.
  if (!ReplaceFile(path, text, error)) {
    c.op.Tell({path, "[AddPlateColours] Error creating temp file", Icon::None, Buttons::OkCancel});
    return false;
  }
  return true;
}

std::string SectionCountText(int section_count) {
  return Format("Total Sections: = %d", section_count);
}

std::string DrawPlateColour(const JobSettings& settings, const std::string& colour) {
  int total = static_cast<int>(settings.PlateColours.size());
  int position = 0;
  // The position is the 1-based index of the last list entry that contains `colour` anywhere, or 0
  // when none does or the colour is empty. With {"15   Red", "75   Blue"} and "Blue" it is 2,
  // giving "1 2 2 DrawPlateColour".
  if (!colour.empty()) {
    for (int i = 0; i < total; ++i) {
      if (settings.PlateColours[static_cast<std::size_t>(i)].find(colour) != std::string::npos)
        position = i + 1;
    }
  }
  // A list of one colour gives way to the job's ColourTotal and ColourPosition.
  if (total == 1) {
    total = settings.ColourTotal;
    position = settings.ColourPosition;
  }
  // Up to three colours draw as stacked strips (type 1) and more as repeated segments (type 0),
  // matching the resource's ColType branches.
  const int type = total <= 3 ? 1 : 0;
  return Format("%d %d %d DrawPlateColour\r\n", type, total, position);
}

std::string PlateColourBarResource() {
  static const char* const kLines[] = {
      "%%BeginResource: PlateColorBar Version 1.0",
      "%Draw a rectangle and fill with CMYK",
      "/drawrect {",
      "\t/height exch def",
      "\t/width exch def",
      "\t/y exch def ",
      "\t/x exch def",
      "\t%height width x y == == == == flush ",
      "\t/savematrix matrix currentmatrix def",
      "\t/setcmykcolor where {pop 0 0 0 1 setcmykcolor} if",
      "\tnewpath",
      "\tx mm y mm moveto ",
      "\t0 neg height mm neg rlineto width mm 0 rlineto 0 height mm rlineto width mm neg 0 rlineto closepath",
      "\tfill",
      "\t/setcmykcolor where {pop 0 0 0 .5 setcmykcolor} if",
      "\tnewpath",
      "\tx mm y mm moveto ",
      "\t0 height mm 2 div neg rlineto width mm 0 rlineto 0 height mm 2 div rlineto width mm neg 0 rlineto closepath",
      "\tfill",
      "\tx mm y mm moveto ",
      "\t/Helvetica-Bold findfont 6 scalefont setfont",
      "\t/setcmykcolor where {pop 0 0 0 0 setcmykcolor} if",
      " \tColType 0 eq {x width .125 mul add 3 add}{x 10 add}ifelse mm height mm neg y mm add 1 add moveto KVPlateColour show",
      "\tsavematrix setmatrix",
      "\t} def",
      "%Draw PlateColourbar using either of two types 0=Segment 1=strip",
      "/DrawPlateColour",
      "\t{ ",
      "\t/ColPos exch def\t%Colour position",
      "\t/ColTot exch def\t%Total plate colours",
      "\t/ColType exch def\t%Type of colour bar",
      "\tgsave ",
      "\t0 10 mm translate",
      "\tColType 0 eq   ",
      "\t\t{\t%Segment type",
      "\t\t/gh 7 def\t\t\t\t%Height of segment",
      "\t\t/ns 4 def\t\t\t\t%Number of repeated segments per colour",
      "\t\t/ss fwidth ColTot ns mul div def\t%segment width ",
      "\t\tss dup .25 mul add /ssx exch def\t%allow extra overlap",
      "\t\t/sx ColPos 1 sub ss mul def\t        %Xloc",
      "\t\t/sy 7 def",
      "\t\tns \t{",
      "\t\t\tsx sy ssx gh drawrect",
      "\t\t\t/ColPos ColPos ColTot add def ",
      "\t\t\t/sx ColPos 1 sub ss mul def\t%Xloc ",
      "\t\t\t} repeat",
      "\t\t}",
      "\t\t{      %Strip type",
      "\t\t/gh 7 ColTot div def\t\t%Height of strip ",
      "\t\t0\t\t\t\t%xlocation",
      "\t\t0 gh ColPos mul add\t\t%ylocation ",
      "\t\tfwidth\t\t\t\t%Width",
      "\t\tgh\t\t\t\t%height",
      "\t\tdrawrect",
      "\t\t} ifelse",
      "\tgrestore",
      "\t} def",
  };
  std::string text;
  // Each resource line gets a CR LF ending.
  for (const char* line : kLines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace folvane
