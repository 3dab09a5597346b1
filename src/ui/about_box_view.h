// The about box: product, version, company, legal notice, a line about the
// product and its version history, with OK.
#pragma once

#include <QDialog>

#include "core/about_box.h"
#include "core/main_window.h"

namespace folvane::ui {

class AboutBoxView final : public QDialog, public ToolWindow {
 public:
  explicit AboutBoxView(const AboutBox& about, QWidget* parent = nullptr);
  /// Shows the box modally.
  void Launch() override { exec(); }
};

}  // namespace folvane::ui
