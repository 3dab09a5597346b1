// The checks job setup makes before it starts a run: questions about an unusual
// screen angle or bleed and about proof and test modes, every section coloured
// when plate colours are in use, and an empty section selection taken as all.
#pragma once

#include "core/job_settings.h"
#include "core/operator.h"
#include "engine/sections.h"

namespace folvane {

/// True when every one of the first `section_count` sections has a plate colour;
/// otherwise the operator is told which have none. SeparateFiles becomes true
/// exactly when the job has no plate colours.
bool CheckSectionColours(JobSettings& settings, const Sections& sections, int section_count,
                         Operator& op);

/// Asks the questions and makes the checks; false when the run must not start
/// (a question answered No, or a section without colour).
bool ImposeChecks(JobSettings& settings, const Sections& sections, int section_count,
                  Operator& op);

}  // namespace folvane
