// folvane-cli colours: the plate colours of a Template's sections, read from its
// sheet lines and page files, and assigned or removed as job setup does.
#include <iostream>

#include "cli/context.h"
#include "core/text.h"
#include "engine/plate_colours.h"
#include "publications/page_colour_reader.h"

namespace folvane::cli {
namespace {

// Filled by CLI11 while parsing and read once by RunColours; --assign and --remove may each be
// given several times and are kept in command-line order.
struct ColourOptions {
  std::string file;
  std::vector<std::string> assign;  // ANGLE:COLOUR:SECTIONS
  std::vector<std::string> remove;  // COLOUR
};

// Strips only blanks, not tabs: "  15 " gives "15", and an all-blank or empty text gives "". Once
// a non-blank is found, find_last_not_of cannot return npos.
std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

/// A whole decimal integer, nothing else.
bool StrictInt(const std::string& text, int& value) {
  // One optional sign, then at least one digit and nothing else: "+" alone, "1.5" and " 3" are
  // refused. The whole text may be at most 10 characters, sign included. The value is read by
  // LeadingInt only after the form is checked.
  if (text.empty()) return false;
  std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i == text.size() || text.size() > 10) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  value = LeadingInt(text);
  return true;
}

/// Applies one --assign to the section table; false with a message when it is bad.
bool Assign(const std::string& assignment, Sections& sections, int section_count, std::string& error) {
  // Splits at the first and the last colon, so the colour itself may hold colons: "15:A:B:1-3"
  // gives angle "15", colour "A:B" and sections "1-3". A single colon makes first equal last and
  // is refused.
  const auto first = assignment.find(':');
  const auto last = assignment.rfind(':');
  if (first == std::string::npos || first == last) {
    error = "--assign \"" + assignment + "\": give ANGLE:COLOUR:SECTIONS, for example 15:Cyan:1-3";
    return false;
  }
  const std::string angle = Trim(assignment.substr(0, first));
  // The colour is not trimmed, so blanks around it stay part of the name that --remove later
  // compares exactly.
  const std::string colour = assignment.substr(first + 1, last - first - 1);
  const std::string text = Trim(assignment.substr(last + 1));
  // The three missing parts are gathered so one message names all of them at once.
  std::string missing;
  if (angle.empty()) missing += "Angle needs to be set. ";
  if (colour.empty()) missing += "Enter a colour name. ";
  if (text.empty()) missing += "No sections entered.";
  if (!missing.empty()) {
    error = "--assign \"" + assignment + "\": " + missing + " - Correct and try again.";
    return false;
  }
  int degrees = 0;
  if (!StrictInt(angle, degrees)) {
    error = "--assign \"" + assignment + "\": the angle \"" + angle + "\" is not a whole number";
    return false;
  }
  // The section numbers returned are 1-based, hence s - 1 below; nullopt means the text is not
  // numbers and ranges within 1..section_count.
  const std::optional<std::vector<int>> chosen = ParseSectionText(text, section_count);
  if (!chosen) {
    error = Format("--assign \"%s\": the sections \"%s\" are not numbers and ranges of 1 to %d",
                   assignment.c_str(), text.c_str(), section_count);
    return false;
  }
  // Every chosen section gets the same colour and angle; a later --assign naming the same section
  // overwrites an earlier one.
  for (const int s : *chosen) {
    Section& section = sections.At(static_cast<std::size_t>(s - 1));
    section.Colour = colour;
    section.Angle = degrees;
  }
  return true;
}

// Reads the Template's sections and colours, applies --remove and then --assign to the in-memory
// table, writes the table back, and reads it again so the listing shows what the Template now
// holds.
void RunColours(const ColourOptions& options, Context& context) {
  if (!context.LoadSettings()) {
    context.exit_status = kExitUsage;
    return;
  }
  RunState state;
  Sections sections;
  NullRunLog log;
  ConsoleProgress progress;
  PlateColourContext colours{context.settings, state, sections, context.op, log, progress};
  PageIndexer indexer;
  IndexerColourReader reader(indexer, progress);
  std::string path = options.file;
  // IndexColours fills state and sections through `colours`. path is passed as a variable, and the
  // write-back and the second read use whatever value it leaves there.
  if (!IndexColours(path, colours, reader)) {
    context.exit_status = kExitFailed;
    return;
  }
  if (!options.assign.empty() || !options.remove.empty()) {
    // Removals come before assignments, so "--remove Cyan --assign 15:Cyan:2" leaves Cyan on
    // section 2 only. A cleared section gets the angle -1, which the listing prints as is.
    for (const std::string& colour : options.remove) {
      for (int s = 0; s < state.SectionCount; ++s) {
        Section& section = sections.At(static_cast<std::size_t>(s));
        if (section.Colour == colour) {
          section.Colour.clear();
          section.Angle = -1;
        }
      }
    }
    // The first bad assignment stops the command before AddPlateColours, so the Template file is
    // left unchanged; earlier assignments had only altered the in-memory table.
    for (const std::string& assignment : options.assign) {
      std::string error;
      if (!Assign(assignment, sections, state.SectionCount, error)) {
        std::cerr << "folvane-cli colours: " << error << "\n";
        context.exit_status = kExitUsage;
        return;
      }
    }
    // When the write fails for a version 6 Template, no message is added here.
    if (!AddPlateColours(path, colours)) {
      if (state.TemplateVersion != 6)
        std::cerr << "folvane-cli colours: " << path
                  << ": only a version 6 Template keeps plate colours in its sheet lines\n";
      context.exit_status = kExitFailed;
      return;
    }
    if (!IndexColours(path, colours, reader)) {
      context.exit_status = kExitFailed;
      return;
    }
  }
  // Each section line is tab-separated: number from 1, colour or "-" when none, angle, e.g.
  // "2\tCyan\t15".
  std::cout << SectionCountText(state.SectionCount) << "\n";
  for (int s = 0; s < state.SectionCount; ++s) {
    const Section& section = sections.At(static_cast<std::size_t>(s));
    std::cout << s + 1 << "\t" << (section.Colour.empty() ? "-" : section.Colour) << "\t"
              << section.Angle << "\n";
  }
  std::cout << "Separation Colours:\n";
  // The plate colour list is taken from the settings, after the last IndexColours call.
  for (const std::string& line : context.settings.PlateColours) std::cout << line << "\n";
}

}  // namespace

// The options live in a shared_ptr held by the callback, so they outlive this function; CLI11
// fills them while parsing and calls RunColours afterwards.
void AddColourCommands(CLI::App& app, Context& context) {
  auto options = std::make_shared<ColourOptions>();
  CLI::App* colours = app.add_subcommand(
      "colours",
      "List a Template's sections with their plate colours and angles, then the plate colour "
      "list; --assign and --remove change them and write them into the Template");
  colours->add_option("TEMPLATE", options->file, "The Template (.imp)")->required();
  colours->add_option("--assign", options->assign,
                      "ANGLE:COLOUR:SECTIONS, e.g. 15:Cyan:1-3,5 (sections as in job setup)");
  colours->add_option("--remove", options->remove, "Take a colour off every section that has it");
  colours->callback([options, &context] { RunColours(*options, context); });
}

}  // namespace folvane::cli
