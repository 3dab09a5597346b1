// The product's name and the texts the build gives it: version, company and legal
// notice, as the about box and message titles show them.
#pragma once

namespace folvane {

/// The application's title, also the title of its general error messages.
inline constexpr const char* kApplicationTitle = "Folvane";

const char* ProductName();
const char* CompanyName();
const char* LegalNotice();

}  // namespace folvane
