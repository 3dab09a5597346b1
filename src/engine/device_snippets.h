// The PostScript and job-control texts that the destination's printer description
// contributes to every job, and the switches that go with them. Empty texts write
// nothing; the switches have the values a destination without a PPD has.
#pragma once

#include <string>

namespace folvane {

struct DeviceSnippets {
  std::string MirrorOn, MirrorOff;
  std::string NegativeOn, NegativeOff;
  std::string CustomPage, A4Page, A3Page;
  std::string JclBegin, JclEnd;
  std::string Features;
  std::string Resolution, PageSize, InputSlot;
  std::string NickName;
  std::string Selections;
  std::string TargetDevice;
  int LanguageLevel = 1;

  bool CDbegin = false;  ///< a Ctrl-D byte before the job start code
  bool CDend = true;     ///< a Ctrl-D byte after the job end code
  int Orientation = 0;   ///< 0 portrait, 1 landscape
};

}  // namespace folvane
