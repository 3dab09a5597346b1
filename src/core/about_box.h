// The about box's logic: the product name, version, company and legal notice the
// build gives, a line about the product, and its version history. Made at
// start-up, when it gives the program its version text.
#pragma once

#include <string>

#include "core/job_settings.h"

namespace folvane {

class AboutBox {
 public:
  static constexpr const char* kCaption = "About Folvane";
  static constexpr const char* kHistoryCaption = "Product  Version History:";

  /// Copies the program's version text into ProgramVersion.
  explicit AboutBox(AppValues& app);

  std::string product_name() const;
  std::string version() const;  ///< "Version " and the version text
  std::string company() const;
  std::string legal_notice() const;
  std::string comments() const;  ///< the fixed line about the product
  std::string history() const;

 private:
  const AppValues& app_;
};

}  // namespace folvane
