/*
 * Pre-run checks that put questions and notices to an Operator; each returns false to stop the
 * run. ImposeChecks asks its questions in a fixed order and stops at the first answer that is not
 * Yes. It checks section colours only when plate colours are set, then turns an empty process
 * queue into AllProcess.
 */
#include "output/impose_checks.h"

#include "core/text.h"

namespace folvane {
namespace {

// Only Yes counts as consent; any other answer stops the run.
bool Confirm(Operator& op, std::string text, std::string title) {
  return op.Ask({std::move(text), std::move(title), Icon::Question, Buttons::YesNo}) == Answer::Yes;
}

}  // namespace

Message NoPpdMessage() {
  return {"No PPD selected - Cannot continue!", "PPD SELECTION", Icon::Warning, Buttons::Ok};
}

bool CheckPpdSelected(const std::string& ppd_label, Operator& op) {
  if (!ppd_label.empty()) return true;
  op.Tell(NoPpdMessage());
  return false;
}

bool CheckSectionColours(JobSettings& settings, const Sections& sections, int section_count,
                         Operator& op) {
  std::string missing;
  // Missing sections are listed from 1: when sections 0 and 2 are absent or uncoloured, the text
  // is " 1 3", shown as "[ 1 3]".
  for (int s = 0; s < section_count; ++s) {
    const Section* section = sections.Find(static_cast<std::size_t>(s));
    if (!section || section->Colour.empty()) missing += Format(" %d", s + 1);
  }
  // SeparateFiles is set before the verdict, so it changes even when the check fails.
  settings.SeparateFiles = settings.PlateColours.empty();
  if (missing.empty()) return true;
  op.Tell({"The following sections - [" + missing + "] - have NO colours allocated", "Folvane",
           Icon::None, Buttons::Ok});
  return false;
}

bool ImposeChecks(JobSettings& s, const Sections& sections, int section_count, Operator& op) {
  // These are exact comparisons, so any angle other than exactly 45.0 asks.
  if (s.BlackAngle != 45.0 &&
      !Confirm(op, Format("Angle is set at %3.0f degrees - Continue?", s.BlackAngle),
               "ANGLE WARNING"))
    return false;
  if (s.MaxCrop != 3.0 &&
      !Confirm(op, Format("Bleed has been set to %3.0fmm - Continue?", s.MaxCrop), "BLEED WARNING"))
    return false;
  if (s.ProofMode && !Confirm(op, "Proof Mode - Continue?", "PROOFMODE WARNING")) return false;
  if (s.TestTemplate && !Confirm(op, "Test template Mode - continue?", "MODE")) return false;
  if (!s.PlateColours.empty() && !CheckSectionColours(s, sections, section_count, op))
    return false;
  if (!s.AllProcess && s.ProcessQueue.empty()) s.AllProcess = true;
  return true;
}

}  // namespace folvane
