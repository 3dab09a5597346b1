/*
 * Supplies the about box's texts. Name, company and legal notice come from the build's product
 * functions. The version text is written into the shared AppValues at construction and read back
 * from there, while the description and history are fixed strings.
 */
#include "core/about_box.h"

#include "core/product.h"

namespace folvane {

// Code that reads app.ProgramVersion finds it set once an AboutBox has been made.
AboutBox::AboutBox(AppValues& app) : app_(app) { app.ProgramVersion = ProgramVersionText(); }

std::string AboutBox::product_name() const { return ProductName(); }

std::string AboutBox::version() const {
  // An empty version yields "" instead of a bare "Version ".
  return app_.ProgramVersion.empty() ? "" : "Version " + app_.ProgramVersion;
}

std::string AboutBox::company() const { return CompanyName(); }
std::string AboutBox::legal_notice() const { return LegalNotice(); }

std::string AboutBox::comments() const {
  return "Imposition of EPS and PostScript pages for film and plate output.";
}

std::string AboutBox::history() const {
  return "6.0  Linux desktop program on Qt 6 and the folvane-cli command-line tool.\n"
         "     Main window with text editor windows, help pages and file drops.\n"
         "     Imposition engine: film and plate sheets, marks, bleed clipping,\n"
         "     screening, plate colours and colour bars; CUPS queues and PDF.\n"
         "     Templates of version 5 and 6 are read; version 6 is written.\n"
         "5.0  Signature Templates with sections, gutters and colour bars.\n";
}

}  // namespace folvane
