/*
 * Builds the PostScript text of an imposed job: a header with the job resource and its mark
 * procedures, then for each page a variable block, a one-time sheet setup and screen, a column
 * move, and the page setup that comes before the copied page file. PageSetupText and
 * PageTrailerText drive this per page through the RunState flags SheetOpen and ColumnOpen, and
 * PageSetupText sets SectionEnd for the caller to act on. Calls must pair each PageSetupText, made
 * before a page's bytes, with a PageTrailerText made after them, and their order decides whether a
 * new column is started. Template and settings values are printed with fixed formats. Free text is
 * escaped for PostScript strings or has its line breaks removed for comments.
 */
#include "engine/job_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/paths.h"
#include "core/text.h"

namespace folvane {
namespace {

// Every line this file builds itself ends with CR LF; device snippets and the plate colour bar are
// appended as they are.
constexpr const char* kLineEnd = "\r\n";

// Fixed text of the job, one entry a line, kept whole so each reads as it is written.
// clang-format off
constexpr const char* kStructuringTail[] = {
    "%%DocumentNeededResources: (atend)",
    "%%DocumentSuppliedResources: (atend)",
    "%%Pages: (atend)",
    "%%PageOrder: Special",
    "%%EndComments",
    "",
};

// The start of the job resource up to the plate-mark title. JobHeader writes the signature title
// between this block and kPlateMarkColours, and the date after it.
constexpr const char* kResourceStart[] = {
    "%%FOLVANE - 1.2 - Program header 15-12-03",
    "/VEXODict 100 dict def VEXODict begin",
    "/mm {72 25.4 div mul} def",
    "/points {25.4 72 div mul} def",
    "/KVPlateColour () def",
    "/KVCompColour 1 def",
    "%Bleed procedures",
    "/Bleed",
    "{/bld exch def",
    "0 fdepth mm bcrop2 mm add tcrop2 mm add rlineto",
    "fwidth mm bld add 0 rlineto",
    "0 fdepth mm bcrop2 mm add tcrop2 mm add neg rlineto} def",
    "%/BleedL {tcrop2 mm neg xloc mm add tswidth mm neg yloc mm add moveto 6 Bleed} def",
    "%/BleedR {xloc mm -6 yloc mm add moveto 6 Bleed} def",
    "/limitcrop {Lb maxcrop mm gt {maxcrop mm /Lb exch def}if",
    "            Rb maxcrop mm gt {maxcrop mm /Rb exch def}if} def",
    "%PlateMarks & Plate ID ",
    "/Drawplatemarks {",
    "        /savematrix matrix currentmatrix def ",
    "        gsave",
    "        /PMlen 10 mm def ",
    "        3 setlinewidth",
    "        statusdict begin",
    "        PlateCnrs 1 eq {",
    "        newpath",
    "        0 PMlen moveto",
    "        0 PMlen neg rlineto",
    "        PMlen 0 rlineto",
    "        mediadepth PMlen 2 mul sub 0 rmoveto PMlen 0 rlineto ",
    "        0 PMlen rlineto",
    "        0 mediawidth PMlen 2 mul sub rmoveto 0 PMlen rlineto",
    "        PMlen neg 0 rlineto",
    "        mediadepth PMlen 2 mul sub neg 0 rmoveto PMlen neg 0 rlineto",
    "        0 PMlen neg rlineto",
    "        0 0 moveto",
    "        stroke}if",
    "        PlateID 1 eq {",
    "        GripE 0 eq {90 rotate statusdict begin 0 mediadepth neg translate end}if",
    "        GripE 1 eq {}if ",
    "        GripE 2 eq {-90 rotate statusdict begin mediawidth neg 0 translate end}if",
    "        GripE 3 eq {180 rotate statusdict begin mediadepth neg mediawidth neg translate end}if ",
    "        24 12 moveto\t%setup the position for title details ",
    "        /Helvetica-Bold findfont 20 scalefont setfont ",
};

// Inside Drawplatemarks: a composite job shows the four process colour names in their own colours,
// while any other job shows the single name in KVPlateColour.
constexpr const char* kPlateMarkColours[] = {
    "        24 0 rmoveto",
    "        KVCompColour 1 eq {",
    "        \t        /Helvetica-Bold findfont 18 scalefont setfont",
    "        \t        6 -2 rmoveto ",
    "        \t        /setcmykcolor where {pop 1 0 0 0 setcmykcolor} if ",
    "        \t        (  CYAN) show ",
    "        \t        /setcmykcolor where {pop 0 1 0 0 setcmykcolor} if",
    "        \t        ( MAGENTA) show",
    "        \t        /setcmykcolor where {pop 0 0 1 0 setcmykcolor} if ",
    "        \t        ( YELLOW) show",
    "        \t        /setcmykcolor where {pop 0 0 0 1 setcmykcolor} if ",
    "        \t        ( BLACK) show",
    "                       }{ ",
    "        \t        /Helvetica-Bold findfont 18 scalefont setfont",
    "        \t        6 0 rmoveto",
    "        \t        /setcmykcolor where {pop 1 1 1 1 setcmykcolor} if",
    "        \t        KVPlateColour show ",
    "                       } ifelse",
    "        /setcmykcolor where {pop 1 1 1 1 setcmykcolor} if ",
};

// Closes Drawplatemarks and defines regomark and tickmarks. The block stops inside tickmarks,
// where JobHeader adds the imprint that shows only on a column's first item.
constexpr const char* kMarkProcedures[] = {
    "        end ",
    "        grestore ",
    "        savematrix setmatrix } def",
    "%registration marks etc",
    "/regomark",
    "{/regodict 9 dict def",
    "regodict /mtrx matrix put",
    "regodict begin",
    "\t/y exch def",
    "\t/x exch def",
    "\t/yrad 6 def",
    "\t/setuprego {",
    "\t\t/savematrix mtrx currentmatrix def",
    "\t\tx y translate",
    "\t\tyrad yrad scale",
    "\t\t0 0 1 0 360 arc",
    "\t\tsavematrix setmatrix",
    "\t\tx y yrad 1.5 mul sub moveto 0 yrad 3 mul rlineto",
    "\t\tx yrad 1.5 mul sub y moveto yrad 3 mul 0 rlineto} def",
    "   /setcmykcolor where {pop 0 0 0 0 setcmykcolor} if",
    "   setuprego",
    "\t.6 setlinewidth",
    "\tstroke",
    "   /setcmykcolor where {pop 1 1 1 1 setcmykcolor} if",
    "   setuprego",
    "\t.25 setlinewidth",
    "\tstroke",
    "\tend",
    "\t} def",
    "/tickmarks",
    "\t{gsave",
    "\t/setcmykcolor where {pop 1 1 1 1 setcmykcolor} if",
    "\t/height exch def",
    "\t/w exch def",
    "\t/tick 24 def",
    "\t/offset 36 def",
    "\t/ns 6 def",
    "\t0 ticksize translate",
    "\t.5 setlinewidth",
    "\tnewpath",
    "\t0 height ns add moveto 0 tick rlineto",
    "\tw 0 rmoveto 0 tick neg rlineto",
    "\tns neg dup rmoveto",
    "\tw ns 2 mul gt {w ns 2 mul sub neg 0 rlineto}if",
    "\t0 ns neg moveto 0 tick neg rlineto",
    "\tw 0 rmoveto 0 tick rlineto ns neg ns rmoveto",
    "\tw ns 2 mul gt {w ns 2 mul sub neg 0 rlineto}if",
    "\tstroke",
    "\tw 9.5 mm gt {",
    "\tw 2 div height offset sub regomark",
    "\theight 210 mm gt {w 2 div height 2 div regomark} if",
    "\tw 2 div offset regomark",
    "\t/Helvetica findfont 3 scalefont setfont",
    "\tw 2 div -3 add offset 6 mm add moveto",
    "\t90 rotate",
};

constexpr const char* kTickmarkTitleMove[] = {
    "\t-90 rotate w 2 div 4.5 add offset 6 mm add moveto 90 rotate",
    "\t/Helvetica-Bold findfont 9 scalefont setfont",
};

// Ends tickmarks with the page name and colour labels, then defines kvmirror, kvwhi and kvneg;
// kvneg inverts the transfer function and then paints the whole area white.
constexpr const char* kPrologEnd[] = {
    "\tpagename show",
    "       KVCompColour 1 eq {",
    "\t        /Helvetica-Bold findfont 18 scalefont setfont",
    "\t        6 -2 rmoveto",
    "\t        /setcmykcolor where {pop 1 0 0 0 setcmykcolor} if",
    "\t        (  C) show",
    "\t        /setcmykcolor where {pop 0 1 0 0 setcmykcolor} if",
    "\t        ( M) show",
    "\t        /setcmykcolor where {pop 0 0 1 0 setcmykcolor} if",
    "\t        ( Y) show",
    "\t        /setcmykcolor where {pop 0 0 0 1 setcmykcolor} if",
    "\t        ( K) show",
    "               }{",
    "\t        /Helvetica-Bold findfont 12 scalefont setfont",
    "\t        6 0 rmoveto",
    "\t        /setcmykcolor where {pop 1 1 1 1 setcmykcolor} if",
    "\t        KVPlateColour show",
    "               } ifelse }if",
    "\tgrestore} def",
    "/kvmirror { 0 translate -1 1 scale}bind def",
    "/kvwhi {gsave -72000 dup moveto -72000 72000 lineto ",
    "\t72000 dup lineto 72000 -72000 lineto ",
    "\tclosepath 1 setgray fill grestore}bind def ",
    "/kvneg {[{1 exch sub} /exec cvx currenttransfer /exec cvx]cvx ",
    "\tsettransfer kvwhi}bind def",
};

// tcrop2 and bcrop2 are the crops limited to maxcrop; PageSetup's bleed clip uses them, while the
// page trailer resets them to the unlimited values.
constexpr const char* kVariableTail[] = {
    "1 /landm exch def",
    "tcrop maxcrop gt {maxcrop /tcrop2 exch def}{tcrop /tcrop2 exch def}ifelse",
    "bcrop maxcrop gt {maxcrop /bcrop2 exch def}{bcrop /bcrop2 exch def}ifelse",
    "%%EndResource:",
};

// Every line begins with %%, so the interpreter treats them as comments and they change nothing.
constexpr const char* kFilmCommentLines[] = {
    "%%a4",
    "%%statusdict begin 20 20 translate",
    "%%gsave newpath .25 setlinewidth 0 0 moveto 0 860 rlineto stroke grestore",
    "%%297 20 sub PageWidth div /y exch def 210 20 sub dheight div /x exch def y x lt",
    "%%{y}{x} ifelse dup scale mediawidth 0 translate 90 rotate end",
};

// Fits the film onto the proof page inside a margin of 10 on each dimension, using the smaller of
// the two ratios as PScale, then centres it.
constexpr const char* kFilmProofScale[] = {
    "%PRwidth mm PRdepth mm 0 1 statusdict begin setpageparams end",
    "PRdepth 10 sub PageWidth div /y exch def PRwidth 10 sub mediawidth points div /x exch def y x lt{y}{x} ifelse",
    "/PScale exch def PScale dup scale",
    "PRwidth mm mediawidth PScale mul sub 2 div PScale div PRdepth mm PageWidth mm PScale mul sub 2 div PScale div 2 copy translate  == == flush",
};

constexpr const char* kPlateCommentLines[] = {
    "%%a4",
    "%%statusdict begin 20 20 translate",
    "%%gsave newpath .25 setlinewidth 0 0 moveto 0 860 rlineto stroke grestore",
    "%%297 20 sub mediadepth points div /y exch def 210 20 sub dheight div /x exch def y x lt",
    "%%{y}{x} ifelse dup scale mediawidth 0 translate 90 rotate end",
};

// The same fitting for a plate: the width/depth ratios are paired with the proof page one way or
// the other, depending on whether the plate is narrower than it is deep.
constexpr const char* kPlateProofScale[] = {
    "%gsave newpath .25 setlinewidth 0 0 moveto 0 mediawidth rlineto stroke",
    "mediawidth mediadepth lt {PRdepth 10 sub mediadepth points div /y exch def PRwidth 10 sub mediawidth points div /x exch def y x lt{y}{x} ifelse }",
    "{PRdepth 10 sub mediawidth points div /y exch def PRwidth 10 sub mediadepth points div /x exch def y x lt{y}{x} ifelse }ifelse",
    "/PScale exch def PScale dup scale",
    "mediawidth mediadepth lt {mediawidth 0 translate 90 rotate PRdepth mm mediadepth PScale mul sub 2 div PScale div PRwidth mm mediawidth PScale mul sub 2 div PScale div neg translate}",
    "{PRwidth mm mediadepth PScale mul sub 2 div PScale div PRdepth mm mediawidth PScale mul sub 2 div PScale div translate}ifelse",
    "statusdict /talsenactive known {(Running Folvane under Talsen V4.0 - ) = flush} if",
};

// Draws the plate marks and then places the imposition on the plate: one branch for each grip
// rotation (90, -90 or 270, ±180, 0), and inside each one translation for each grip edge 0–3. A
// rotation that matches no branch leaves the placement untranslated.
constexpr const char* kGripPlacement[] = {
    "Drawplatemarks",
    "GripRotate 90 eq {",
    "\tdheight mm 0 translate 90 rotate",
    "      \tGripE 0 eq {statusdict begin mediawidth PageWidth mm sub 2 div mediadepth PageDepth sub GripX mm sub neg translate end}if",
    "\tGripE 1 eq {statusdict begin GripX mm  mediadepth dheight mm sub 2 div neg translate end}if",
    "\tGripE 2 eq {statusdict begin mediawidth PageWidth mm sub 2 div GripX mm neg translate end}if",
    "\tGripE 3 eq {statusdict begin mediawidth PageWidth mm sub GripX mm sub mediadepth dheight mm sub 2 div neg translate end}if",
    "\t} if ",
    "GripRotate -90 eq GripRotate 270 eq or {",
    "\t0 PageWidth mm translate -90 rotate",
    "\tGripE 0 eq {statusdict begin mediadepth PageDepth sub GripX mm sub neg mediawidth PageWidth mm sub 2 div translate end}if",
    "\tGripE 1 eq {statusdict begin GripX mm neg mediadepth dheight mm sub 2 div translate end}if",
    "\tGripE 2 eq {statusdict begin mediawidth PageWidth mm sub 2 div neg GripX mm translate end}if",
    "\tGripE 3 eq {statusdict begin mediawidth PageWidth mm sub GripX mm sub neg mediadepth dheight mm sub 2 div translate end}if ",
    "\t} if ",
    "GripRotate 180 eq GripRotate -180 eq or{",
    "\tPageWidth mm dheight mm translate 180 rotate",
    "\tGripE 0 eq {statusdict begin mediadepth PageWidth mm sub GripX mm sub neg mediawidth dheight mm sub 2 div neg translate end}if",
    "\tGripE 1 eq {statusdict begin mediadepth PageWidth mm sub 2 div neg GripX mm neg translate end}if",
    "\tGripE 2 eq {statusdict begin GripX mm neg mediawidth dheight mm sub 2 div neg translate end}if",
    "\tGripE 3 eq {statusdict begin mediadepth PageWidth mm sub 2 div neg mediawidth PageDepth sub GripX mm sub neg translate end}if",
    "\t} if ",
    "GripRotate 0 eq {",
    " \tGripE 0 eq {statusdict begin mediadepth PageWidth mm sub GripX mm sub mediawidth dheight mm sub 2 div translate end}if",
    "\tGripE 1 eq {statusdict begin mediadepth PageWidth mm sub 2 div GripX mm translate end}if ",
    "\tGripE 2 eq {statusdict begin GripX mm mediawidth dheight mm sub 2 div translate end}if",
    "\tGripE 3 eq {statusdict begin mediadepth PageWidth mm sub 2 div mediawidth PageDepth sub GripX mm sub translate end}if",
    "\t} if",
};

// The first item of a column records startctmx as the column origin; later items go back to it
// before they move up by yposition.
constexpr const char* kColumnFirst[] = {
    "0 0 translate",
    "/startctmx matrix currentmatrix def",
    "%move UP to next page within imagepage",
    "0 yposition mm translate",
    "/pagemx matrix currentmatrix def",
};

constexpr const char* kColumnNext[] = {
    "%move UP to next page within imagepage",
    "startctmx setmatrix",
    "0 yposition mm translate",
    "/pagemx matrix currentmatrix def",
};

// Saves the state into imposave and replaces the page-ending, page-size, screen and clearing
// operators with no-ops, so that a copied page file cannot end the sheet or reset the device. It
// then rotates the page by its angle, and clips to the trimmed page plus the bleed widths limited
// by maxcrop.
constexpr const char* kPageSetup[] = {
    "/cmtx matrix currentmatrix def",
    "userdict /imposave save put",
    "userdict begin",
    "tswidth mm 0 translate",
    "/showpage {}def",
    "/erasepage {}def",
    "statusdict begin /setpageparams {pop pop pop pop}def end",
    "statusdict begin /setpage {pop pop pop}def end",
    "/setpagedevice {pop} def",
    "/setscreen {pop pop pop} def",
    "/setcolorscreen{pop pop pop pop pop pop pop pop pop pop pop pop}def",
    "/sethalftone {pop} def",
    "/initgraphics {cmtx setmatrix} def",
    "/a4 {}def",
    "/a3 {}def",
    "/a5 {}def",
    "/A4 {}def",
    "/A3 {}def",
    "/A5 {}def",
    "/letter {}def",
    "/clear {}def",
    "/cleardictstack {}def",
    "/copypage {}def",
    "/grestoreall {}def",
    "%/setglobal {pop}def",
    "%set rotate to suit angle & position",
    "angle 180 eq",
    "\t{fwidth xloc add mm fdepth yloc add mm ticksize add",
    "\t translate 180 rotate} if",
    "angle 90 eq",
    "\t{fdepth yloc add mm xloc mm neg ticksize add",
    "\t translate 90 rotate} if",
    "angle -90 eq",
    "\t{yloc neg mm fwidth xloc add mm ticksize add",
    "\t translate -90 rotate} if",
    "angle 0 eq",
    "\t{xloc neg mm ticksize yloc mm sub translate} if",
    "%Determine Bleed requirements",
    "angle 0 eq",
    "\t{tswidth mm /Lb exch def",
    "\ttewidth mm /Rb exch def",
    "\tlimitcrop",
    "\tLb neg xloc mm add yloc mm bcrop2 mm sub moveto Lb Rb add Bleed} if",
    "angle 180 eq",
    "\t{tewidth mm /Lb exch def",
    "\ttswidth mm /Rb exch def",
    "\tlimitcrop",
    "\tLb neg xloc mm add yloc mm tcrop2 mm sub moveto Lb Rb add Bleed} if",
    "angle 90 eq",
    "\t{tewidth mm /Lb exch def",
    "\ttswidth mm /Rb exch def",
    "\tlimitcrop",
    "\txloc mm bcrop2 mm sub yloc mm Lb sub moveto Lb Rb add",
    "\t/bld exch def",
    "\t0 fdepth mm bld add rlineto",
    "\tfwidth mm tcrop2 mm add bcrop2 mm add 0 rlineto",
    "\t0 fdepth mm bld add neg rlineto} if",
    "angle -90 eq",
    "\t{tswidth mm /Lb exch def",
    "\ttewidth mm /Rb exch def",
    "\tlimitcrop",
    "\txloc mm tcrop2 mm sub yloc mm Lb sub moveto Lb Rb add",
    "\t/bld exch def",
    "\t0 fdepth mm bld add rlineto",
    "\tfwidth mm tcrop2 mm add bcrop2 mm add 0 rlineto",
    "\t0 fdepth mm bld add neg rlineto} if",
    "closepath clip newpath",
    "/cmtx matrix currentmatrix def",
    "/initclip {} def",
    "",
};

// Ends the page file's context and restores imposave, then clips to the corner-mark area using the
// unlimited tcrop and bcrop. fd and fw are swapped for pages turned by ±90.
constexpr const char* kTrailer[] = {
    "%%EOF",
    "end",
    "clear",
    "userdict /imposave get restore",
    "pagemx setmatrix",
    "gsave",
    "%Determine Bleed requirements for Corner marks",
    "tcrop /tcrop2 exch def",
    "bcrop /bcrop2 exch def",
    "tswidth mm /Lb exch def",
    "tewidth mm /Rb exch def",
    "0 bcrop mm neg ticksize add moveto Lb Rb add",
    "/bld exch def",
    "angle 90 eq angle -90 eq or",
    "{fwidth /fd exch def fdepth /fw exch def}",
    "{fdepth /fd exch def fwidth /fw exch def} ifelse",
    "0 fd bcrop add tcrop add mm rlineto",
    "fw mm bld add 0 rlineto",
    "0 fd bcrop add tcrop add mm neg rlineto",
    "closepath clip newpath",
    "/cmtx matrix currentmatrix def",
    "%draw pageticks and regomarks",
    "%width height tickmark",
    "%first regmark",
};

constexpr const char* kFirstTicks[] = {
    "pagemx setmatrix",
    "angle 90 eq angle -90 eq or",
    "{tswidth mm fwidth mm tickmarks}",
    "{tswidth mm fdepth mm tickmarks} ifelse",
};

constexpr const char* kSecondTicks[] = {
    "%second regmark",
    "pagemx setmatrix",
    "angle 0 eq angle 180 eq or",
    "{tswidth fwidth} {tswidth fdepth} ifelse add mm 0 translate",
    "angle 90 eq angle -90 eq or",
    "{tewidth mm fwidth mm tickmarks}",
    "{tewidth mm fdepth mm tickmarks} ifelse",
};

// Only a column's last item emits this move: it goes back to the column origin and moves right by
// the page's width plus its two tick widths.
constexpr const char* kMoveRight[] = {
    "%move RIGHT to next page within imagepage",
    "startctmx setmatrix",
    "angle 0 eq angle 180 eq or",
    "{tswidth fwidth} {tswidth fdepth} ifelse add tewidth add mm yposition mm translate",
};

// clang-format on

constexpr const char* kTalsenLine =
    "statusdict /talsenactive known {(Running Folvane under Talsen V4.0 - ) = flush} if";

template <std::size_t N>
void AppendLines(std::string& out, const char* const (&lines)[N]) {
  for (const char* line : lines) {
    out += line;
    out += kLineEnd;
  }
}

void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += kLineEnd;
}

/// A value for a structuring comment: a line break in it would end the comment
/// and let the rest of the text run as PostScript.
std::string CommentText(std::string_view text) {
  std::string clean(text);
  for (char& c : clean)
    if (c == '\r' || c == '\n') c = ' ';
  return clean;
}

/// A value for a PostScript string literal "(...)".
std::string PsString(std::string_view text) { return EscapePsString(text); }

/// trunc() to int, held inside the int range (and 0 for NaN) so that no value
/// read from a Template can make the conversion undefined.
int TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (t <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

/// (grip code - grip edge) * 90 without int overflow.
long long GripRotation(int grip_code, int grip_edge) {
  return (static_cast<long long>(grip_code) - grip_edge) * 90;
}

/// The values the plate sheet setup takes from the chosen plate.
struct PlateValues {
  double Width = 0, Depth = 0;
  int Grip = 0, GripEdge = 0;
  bool Custom = false;
};

const Plate* PredefinedPlate(const JobSettings& settings) {
  // Selections 0 and 1 name no list plate; selection 2 is Plates[0], and a selection past the end
  // of the list gives nullptr.
  if (settings.PlateSelection < 2) return nullptr;
  const std::size_t index = static_cast<std::size_t>(settings.PlateSelection) - 2;
  return index < settings.Plates.size() ? &settings.Plates[index] : nullptr;
}

// Selection 1 takes the custom setter values. A selection that names no plate leaves every value
// zero and Custom false, so CheckPlateSelection should reject such a selection first.
PlateValues SelectedPlate(const JobSettings& settings) {
  PlateValues values;
  if (settings.PlateSelection == 1) {
    values.Custom = true;
    values.Width = settings.SetterWidth;
    values.Depth = settings.SetterDepth;
    values.Grip = settings.BorderOrGrip;
    values.GripEdge = settings.CustomGripEdge;
  } else if (const Plate* plate = PredefinedPlate(settings)) {
    values.Width = plate->Width;
    values.Depth = plate->Depth;
    values.Grip = plate->Grip;
    values.GripEdge = plate->GripEdge;
  }
  return values;
}

void AppendProofPage(std::string& out, const JobSettings& settings,
                     const DeviceSnippets& snippets) {
  AppendLine(out, Format("/A4 {%s} bind def", snippets.A4Page.c_str()));
  AppendLine(out, Format("/A3 {%s} bind def", snippets.A3Page.c_str()));
  // Only ProofSize 1 selects A3 (297 by 420); any other value selects A4 (210 by 297).
  const bool a3 = settings.ProofSize == 1;
  AppendLine(out, a3 ? "A3 " : "A4");
  AppendLine(out, Format("/PRwidth %d def", a3 ? 297 : 210));
  AppendLine(out, Format("/PRdepth %d def", a3 ? 420 : 297));
}

/// The device page size: the PPD's page size code, then the turn onto the media
/// unless the page size is chosen in landscape.
void AppendDevicePageSize(std::string& out, const DeviceSnippets& snippets,
                          std::string_view rotate_line) {
  if (!snippets.PageSize.empty()) {
    out += Format("%%Device Pagesize\r\n%s\r\n", snippets.PageSize.c_str());
    // With a page size code, the turn is written only when Orientation is 0; without one, the turn
    // is always written.
    if (snippets.Orientation == 0) AppendLine(out, rotate_line);
  } else {
    AppendLine(out, rotate_line);
  }
}

}  // namespace

std::string JobDateText(std::time_t now, const char* source_date_epoch) {
  std::tm parts{};
  bool have = false;
  // A set, non-empty SOURCE_DATE_EPOCH fixes the date in UTC, but only when it is a decimal number
  // with a leading digit and nothing after it: strtoll would accept leading spaces or a sign, so
  // the first-character check rejects those. Otherwise the local time of `now` is used.
  if (source_date_epoch && *source_date_epoch) {
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(source_date_epoch, &end, 10);
    if (errno == 0 && *end == '\0' && source_date_epoch[0] >= '0' && source_date_epoch[0] <= '9') {
      const std::time_t pinned = static_cast<std::time_t>(seconds);
      have = gmtime_r(&pinned, &parts) != nullptr;
    }
  }
  if (!have && localtime_r(&now, &parts) == nullptr) return std::string();
  char text[128];
  // The date is written in the locale's own date and time formats; if the text does not fit the
  // buffer, strftime returns 0 and the result is empty.
  const std::size_t length = std::strftime(text, sizeof text, "%x %X", &parts);
  return std::string(text, length);
}

std::string JobDateText() {
  return JobDateText(std::time(nullptr), std::getenv("SOURCE_DATE_EPOCH"));
}

std::string JobHeader(const JobHeaderInput& input, const DeviceSnippets& snippets) {
  std::string out;
  // Free text meant for comment lines is flattened, and text meant for the PostScript strings
  // shown on the sheet is escaped.
  const std::string version = CommentText(input.ProgramVersion);
  const std::string date = CommentText(input.DateText);
  const std::string ps_title = PsString(input.SignatureTitle);
  const std::string ps_date = PsString(input.DateText);

  // Structuring comments.
  AppendLine(out, "%!PS-Adobe-3.0");
  // Format turns "%%%%" into the "%%" of a structuring comment; the literal line above does not go
  // through Format, so it keeps its single "%".
  AppendLine(out, Format("%%%%Title: %s", CommentText(input.SourceFileName).c_str()));
  AppendLine(out, Format("%%%%Creator: VEXO Version %s", version.c_str()));
  AppendLine(out, Format("%%%%CreationDate: %s", date.c_str()));
  AppendLine(out, Format("%%%%For: %s", CommentText(snippets.NickName).c_str()));
  // The first extent is printed as it is, and the depth is scaled by 2.8346456 before it is
  // printed with no decimals.
  AppendLine(out, Format("%%%%BoundingBox: 0 0 %5.0f %5.0f", input.SheetLineWidth,
                         input.ImpositionDepth * 2.8346456));
  AppendLine(out, Format("%%%%TargetDevice: %s", CommentText(snippets.TargetDevice).c_str()));
  AppendLine(out, Format("%%%%LanguageLevel: %d", 2));
  AppendLines(out, kStructuringTail);

  // The job resource: dictionary, conversions and mark procedures.
  AppendLine(out, Format("%%%%BeginResource: postfile for FOLV - Version %s", version.c_str()));
  AppendLines(out, kResourceStart);
  AppendLine(out, Format("\t([%s]) show", ps_title.c_str()));
  AppendLines(out, kPlateMarkColours);
  AppendLine(out, Format("     (  Date: %s) show}if", ps_date.c_str()));
  AppendLines(out, kMarkProcedures);
  // The imprint of the first item of a column: program version, title and date.
  AppendLine(out, Format("\tposition 1 eq {(Folvane Version %s) show",
                         PsString(input.ProgramVersion).c_str()));
  AppendLines(out, kTickmarkTitleMove);
  AppendLine(out, Format("\t([%s]) show", ps_title.c_str()));
  AppendLine(out, "\t/Helvetica-Bold findfont 5 scalefont setfont");
  AppendLine(out, Format("     ( %s) show}if", ps_date.c_str()));
  AppendLine(out, "\t/Helvetica-Bold findfont 12 scalefont setfont");
  // With a scale, the colour labels move 6 across, and down 4.5 except on a column's first item.
  // Without one, the first item moves 60 across instead.
  AppendLine(out, input.HasScale ? "\t6 position 1 eq {0}{-4.5}ifelse rmoveto"
                                 : "\tposition 1 eq {60 0}{6 -4.5}ifelse rmoveto");
  AppendLines(out, kPrologEnd);

  // Device code of the destination.
  out += snippets.Features;
  out += Format("%%Device Resolution\r\n%s\r\n", snippets.Resolution.c_str());
  out += Format("%%Device Inputslot\r\n%s\r\n", snippets.InputSlot.c_str());
  // The line ends are written even when the option is off, so the header has the same shape either
  // way.
  if (input.MirrorPrint) out += snippets.MirrorOn;
  out += kLineEnd;
  if (input.NegativePrint) out += snippets.NegativeOn;
  out += kLineEnd;
  if (input.HasPlateColours) out += input.PlateColourBar;
  return out;
}

FilmPageWidth FilmPageWidthRule(int setter_width_points, int border, double imposition_depth) {
  // Example: 1000 setter points give 352.78. With a border of 10 and a depth of 300, wanted is
  // trunc(320) = 320, which is not over 352.78, so the width is 320 and the offset is trunc(10) =
  // 10. With a depth above 352.78, the else branch lets PostScript add two borders to the depth.
  const double setter_mm = setter_width_points * 0.35277777777777775;
  const double depth = imposition_depth;
  FilmPageWidth result;
  if (setter_mm >= depth) {
    const double wanted = std::trunc(2.0 * border + depth);
    // A wanted width wider than the setter is capped at the setter's width.
    const int width = wanted > setter_mm ? TruncToInt(setter_mm) : TruncToInt(wanted);
    result.CentringOffset = TruncToInt((width - depth) * 0.5);
    result.Line = Format("/PageWidth %d def      %%Imposed width rotable", width);
  } else {
    result.CentringOffset = border;
    result.Line = Format("/PageWidth %06.02f Border 2 mul add def      %%Imposed width", depth);
  }
  return result;
}

std::string VariableBlock(const TemplateItem& item, const SheetValues& sheet,
                          const JobSettings& settings, bool plate_mode,
                          std::string_view section_colour) {
  std::string out;
  AppendLine(out, "");
  // "%06.02f" pads to six characters with two decimals: for example, 12.5 is written as "012.50".
  AppendLine(out, Format("/maxcrop %06.02f def", settings.MaxCrop));
  AppendLine(out, Format("/tcrop %06.02f def", item.tcrop));
  AppendLine(out, Format("/bcrop %06.02f def", item.bcrop));
  AppendLine(out, Format("/fwidth %06.02f def", item.fwidth));
  AppendLine(out, Format("/fdepth %06.02f def", item.fdepth));
  AppendLine(out, Format("/xloc %06.02f def", item.xloc));
  AppendLine(out, Format("/yloc %06.02f def", item.yloc));
  AppendLine(out, Format("/angle %06.02f def", item.angle));
  AppendLine(out, Format("/yposition %06.02f def", item.yposition));
  AppendLine(out, Format("/position %06.02f def", item.position));
  AppendLine(out, Format("/tswidth %06.02f def", item.tswidth));
  AppendLine(out, Format("/tewidth %06.02f def", item.tewidth));
  // In plate mode, PageWidth and PageDepth take the imposition depth and sheet line width, and the
  // plate flags are written; film mode writes the border and the PageWidth rule instead.
  if (plate_mode) {
    AppendLine(out, Format("/dheight %06.02f def\t    %%Imposed height", sheet.SheetLineHeight));
    AppendLine(out, Format("/PageWidth %06.02f def    %%Imposed width", sheet.ImpositionDepth));
    AppendLine(out, Format("/PageDepth %06.02f def    %%Imposed depth", sheet.SheetLineWidth));
    AppendLine(out, settings.PlateCorners ? "/PlateCnrs 1 def" : "/PlateCnrs 0 def");
    AppendLine(out, settings.PlateId ? "/PlateID 1 def" : "/PlateID 0 def");
  } else {
    AppendLine(out,
               Format("/Border %d def              %%add to page size", settings.BorderOrGrip));
    AppendLine(out, Format("/dheight %06.02f def\t       %%Imposed height", sheet.SheetLineHeight));
    AppendLine(
        out,
        FilmPageWidthRule(settings.SetterWidth, settings.BorderOrGrip, sheet.ImpositionDepth).Line);
  }
  AppendLine(out, Format("/ticksize %d def", 0));
  // Without plate colours the header's defaults stay, an empty KVPlateColour and KVCompColour 1,
  // so the marks show all four process colours.
  if (!settings.PlateColours.empty()) {
    AppendLine(out, Format("/KVPlateColour (%s) def", PsString(section_colour).c_str()));
    AppendLine(out, "/KVCompColour 0 def");
  }
  AppendLines(out, kVariableTail);
  return out;
}

std::string FilmSheetSetup(const SheetValues& sheet, const JobSettings& settings,
                           const DeviceSnippets& snippets, int centring_offset) {
  std::string out;
  // PostScript limits mediawidth, which is the width plus two borders, to the setter width; `mm`
  // is applied only to the borders, and SetterWidth is compared without conversion.
  AppendLine(out, Format("/mediawidth %06.02f Border 2 mul mm add def", sheet.SheetLineWidth));
  AppendLine(out, Format("mediawidth %d gt {/mediawidth %d def}if", settings.SetterWidth,
                         settings.SetterWidth));
  // A film sets a custom page of mediawidth by PageWidth; a proof sets an A4 or A3 page and scales
  // the film onto it.
  if (!settings.ProofMode) {
    AppendLine(out, Format("mediawidth PageWidth mm 1 0 1 %s", snippets.CustomPage.c_str()));
    AppendLines(out, kFilmCommentLines);
  } else {
    AppendProofPage(out, settings, snippets);
    AppendLines(out, kFilmProofScale);
  }
  AppendDevicePageSize(out, snippets, "statusdict begin mediawidth 0 translate 90 rotate end ");
  AppendLine(out, kTalsenLine);
  // Centres the imposed height across mediawidth and shifts it along by the centring offset from
  // FilmPageWidthRule.
  AppendLine(out, Format("statusdict begin %d mm mediawidth dheight mm sub 2 div translate",
                         centring_offset));
  AppendLine(out, "end");
  return out;
}

bool CheckPlateSelection(const JobSettings& settings, std::string& error) {
  // Example: selection 5 with three listed plates fails with "Plate 4 is not in the plate list",
  // because the message numbers list plates from 1.
  if (settings.PlateSelection <= 1 || PredefinedPlate(settings)) return true;
  error = Format("Plate %d is not in the plate list", settings.PlateSelection - 1);
  return false;
}

std::string PlateSheetSetup(const SheetValues& sheet, const JobSettings& settings,
                            const DeviceSnippets& snippets) {
  const PlateValues plate = SelectedPlate(settings);
  const long long rotation = GripRotation(sheet.GripCode, plate.GripEdge);
  // For a custom plate in portrait, GripE is taken one edge lower, with -1 wrapping to 3. For
  // example, edge 0 becomes GripE 3 when mediawidth is less than mediadepth.
  const std::string conditional_edge = Format(
      "/GripE %d mediawidth mediadepth lt {1 sub def GripE 0 lt{/GripE 3 def}if}{ def}ifelse",
      plate.GripEdge);
  std::string out;
  AppendLine(out, Format("/mediawidth %06.02f mm def", plate.Width));
  AppendLine(out, Format("/mediadepth %06.02f mm def", plate.Depth));
  if (!settings.ProofMode) {
    AppendLine(out, Format("mediawidth mediadepth 1 0 1 %s", snippets.CustomPage.c_str()));
    AppendLines(out, kPlateCommentLines);
    AppendDevicePageSize(out, snippets, "mediawidth 0 translate 90 rotate");
    AppendLine(out, kTalsenLine);
    AppendLine(out, Format("/GripRotate %lld def", rotation));
    AppendLine(out, Format("/GripX %d def", plate.Grip));
    // A list plate uses its grip edge as it is; only a custom plate gets the portrait adjustment.
    AppendLine(out, plate.Custom ? conditional_edge : Format("/GripE %d def", plate.GripEdge));
  } else {
    AppendProofPage(out, settings, snippets);
    AppendLines(out, kPlateProofScale);
    // Proofs turn a portrait plate by an extra 90 degrees and always use the conditional grip
    // edge.
    AppendLine(out, Format("/GripRotate %lld mediawidth mediadepth lt {90 add}{0 add}ifelse def",
                           rotation));
    AppendLine(out, Format("/GripX %d def", plate.Grip));
    AppendLine(out, conditional_edge);
  }
  AppendLines(out, kGripPlacement);
  return out;
}

std::string Screen(const JobSettings& settings) {
  std::string out;
  const double ruling = settings.ScreenRuling;
  // CompCheck sets a colour screen with the same ruling at 105, 75 and 90 degrees and BlackAngle
  // for the fourth, but only where defaultspot exists.
  if (settings.CompCheck) {
    AppendLine(out, Format("/defaultspot where {pop %5.2f 105 /defaultspot load %5.2f 75 "
                           "/defaultspot load %5.2f 90 /defaultspot load %5.2f %5.2f "
                           "/defaultspot load setcolorscreen}if",
                           ruling, ruling, ruling, ruling, settings.BlackAngle));
  } else {
    // This keeps the current spot function and drops the current ruling and angle, so only those
    // two values are replaced.
    AppendLine(out, "currentscreen 3 1 roll pop pop");
    AppendLine(out, Format("%5.2f %%enter new ANGLE here if required", settings.BlackAngle));
    AppendLine(out, Format("%5.2f %%enter new screen ruling here if required", ruling));
    // setscreen takes the ruling below the angle: exch puts them in that order.
    AppendLine(out, "exch 3 -1 roll setscreen");
  }
  return out;
}

std::string ColumnMovement(bool column_open) {
  std::string out;
  if (column_open)
    AppendLines(out, kColumnNext);
  else
    AppendLines(out, kColumnFirst);
  return out;
}

std::string PageSetup(const TemplateItem& item, std::string_view page_file_name,
                      bool has_plate_colours, std::string_view section_colour) {
  std::string out;
  AppendLines(out, kPageSetup);
  // Scales are percentages: an ScaleX of 50 is written as 0.5.
  AppendLine(out, Format("%g %g scale", item.ScaleX * 0.01, item.ScaleY * 0.01));
  AppendLine(out, "%%FOLV-2.0-start new job data");
  AppendLine(out, Format("(Ripping file - %s) = flush", PsString(page_file_name).c_str()));
  if (has_plate_colours)
    AppendLine(out, Format("%%%%PlateColor: %s", CommentText(section_colour).c_str()));
  return out;
}

std::string PageTrailer(const TemplateItem& item, std::string_view page_file_name) {
  std::string out;
  AppendLines(out, kTrailer);
  AppendLine(out, Format("/pagename (%s) def", PsString(page_file_name).c_str()));
  // Each tick column is drawn only when its tick width is positive.
  if (item.tswidth > 0) AppendLines(out, kFirstTicks);
  if (item.tewidth > 0) AppendLines(out, kSecondTicks);
  AppendLine(out, "grestore");
  // Only a column's last item (position 1) moves right to the start of the next column.
  if (item.position == 1) AppendLines(out, kMoveRight);
  return out;
}

namespace {

SheetValues SheetOf(const RunState& state) {
  SheetValues sheet;
  sheet.SheetLineWidth = state.SheetLineWidth;
  sheet.SheetLineHeight = state.SheetLineHeight;
  sheet.ImpositionDepth = state.ImpositionDepth;
  sheet.GripCode = state.GripCode;
  return sheet;
}

}  // namespace

std::string PageSetupText(RunState& state, const JobSettings& settings,
                          const DeviceSnippets& snippets, const PageSetupContext& context) {
  const bool has_plate_colours = !settings.PlateColours.empty();
  std::string out;
  // The header is written only ahead of the first page of a sheet, before the variable block, so
  // that the resource's procedures exist when the sheet setup calls them.
  if (!state.SheetOpen) {
    JobHeaderInput header;
    header.SourceFileName = NamePart(settings.SourcePath);
    header.ProgramVersion = std::string(context.ProgramVersion);
    header.DateText = context.Clock ? context.Clock->DateText() : SystemJobClock().DateText();
    header.SheetLineWidth = state.SheetLineWidth;
    header.ImpositionDepth = state.ImpositionDepth;
    header.SignatureTitle = state.SignatureTitle;
    header.HasScale = state.HasScale;
    header.MirrorPrint = settings.MirrorPrint;
    header.NegativePrint = settings.NegativePrint;
    header.HasPlateColours = has_plate_colours;
    header.PlateColourBar = std::string(context.PlateColourBar);
    out += JobHeader(header, snippets);
  }

  // The last item of a section closes its column like a 1 and ends the sheet.
  if (state.Item.position == 3) {
    state.Item.position = 1;
    state.SectionEnd = true;
  } else {
    state.SectionEnd = false;
  }
  const SheetValues sheet = SheetOf(state);
  out += VariableBlock(state.Item, sheet, settings, state.PlateMode, context.SectionColour);

  // The sheet setup and screen are written once per sheet, after the first variable block, whose
  // values they use.
  if (!state.SheetOpen) {
    if (state.PlateMode) {
      out += PlateSheetSetup(sheet, settings, snippets);
    } else {
      const int offset =
          FilmPageWidthRule(settings.SetterWidth, settings.BorderOrGrip, state.ImpositionDepth)
              .CentringOffset;
      out += FilmSheetSetup(sheet, settings, snippets, offset);
    }
    out += Screen(settings);
    state.SheetOpen = true;
  }

  out += ColumnMovement(state.ColumnOpen);
  // Any later page before a trailer closes the column continues it with kColumnNext.
  state.ColumnOpen = true;
  out += PageSetup(state.Item, state.PageFileName, has_plate_colours, context.SectionColour);
  return out;
}

std::string PageTrailerText(RunState& state) {
  std::string out = PageTrailer(state.Item, state.PageFileName);
  // After a column's last item ColumnOpen becomes false, so the next page's ColumnMovement records
  // a new column origin.
  state.ColumnOpen = state.Item.position != 1;
  return out;
}

}  // namespace folvane
