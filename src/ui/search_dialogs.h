// The find and replace dialogs of the main window: Folvane's own small dialogs
// whose buttons call the main window's logic.
#pragma once

#include <QDialog>

#include "core/main_window.h"

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;

namespace folvane::ui {

/// The find text and its options, as both dialogs show them.
class SearchFields {
 public:
  void Build(QDialog* dialog, QGridLayout* grid, bool with_direction);
  void Show(const SearchOptions& options);
  SearchOptions Options() const;

  QLineEdit* text = nullptr;
  QCheckBox* match_case = nullptr;
  QCheckBox* whole_word = nullptr;
  QRadioButton* up = nullptr;
  QRadioButton* down = nullptr;
};

class FindDialog final : public QDialog {
 public:
  explicit FindDialog(QWidget* parent);
  void Open(MainWindow& main, const SearchOptions& options);

 private:
  MainWindow* main_ = nullptr;
  SearchFields fields_;
};

class ReplaceDialog final : public QDialog {
 public:
  explicit ReplaceDialog(QWidget* parent);
  void Open(MainWindow& main, const SearchOptions& options, const std::string& replacement);

 private:
  std::string Replacement() const;

  MainWindow* main_ = nullptr;
  SearchFields fields_;
  QLineEdit* replacement_ = nullptr;
};

class SearchDialogsView final : public SearchDialogs {
 public:
  explicit SearchDialogsView(QWidget* parent) : parent_(parent) {}
  void Attach(MainWindow& main) { main_ = &main; }
  void ShowFind(const SearchOptions& options) override;
  void ShowReplace(const SearchOptions& options, const std::string& replacement) override;

  FindDialog* find_dialog() const { return find_; }
  ReplaceDialog* replace_dialog() const { return replace_; }

 private:
  QWidget* parent_;
  MainWindow* main_ = nullptr;
  FindDialog* find_ = nullptr;
  ReplaceDialog* replace_ = nullptr;
};

}  // namespace folvane::ui
