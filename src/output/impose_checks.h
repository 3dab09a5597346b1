// The checks job setup makes before it starts a run: a PPD bound to the
// destination, questions about an unusual screen angle or bleed and about proof
// and test modes, every section coloured when plate colours are in use, and an
// empty section selection taken as all.
#pragma once

#include <string>

#include "core/job_settings.h"
#include "core/operator.h"
#include "engine/sections.h"

namespace folvane {

/// The message when no PPD is bound to the destination.
Message NoPpdMessage();

/// The first check before a run: a destination needs a PPD. `ppd_label` is the
/// NickName of the PPD bound to the destination, empty when none is; then the
/// operator is told and the result is false.
bool CheckPpdSelected(const std::string& ppd_label, Operator& op);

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
