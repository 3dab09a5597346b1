// folvane-cli publication: building, showing and saving Publications through the
// publication editor's own operations.
//   publication new   adds Templates and pages as the editor's buttons do, writes the .imb
//   publication show  prints the binding, creep, both lists, the totals and the sequence check
//   publication build the editor's Save: the totals check, the imposition Template, the .imb
#include <stdlib.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/context.h"
#include "core/paths.h"
#include "core/text.h"
#include "engine/run_state.h"
#include "publications/publication_editor.h"
#include "publications/publication_file.h"

namespace folvane::cli {
namespace {

// Filled by CLI11 for "publication new". The binding and creep are held as text and checked by
// RunNew; pattern and pages are kept apart by the option rules in AddPublicationCommands.
struct NewOptions {
  std::string output;
  std::string binding = "saddle";
  std::string creep = "0";
  std::vector<std::string> templates;
  std::string pattern;
  std::optional<int> count;
  std::vector<std::string> pages;
};

// Options of "publication build"; an empty output lets the save dialog take the name the editor
// proposes.
struct BuildCommandOptions {
  std::string file;
  std::string output;
  bool reverse = false;
  bool include_dir = false;
};

/// The save dialog of the command line: the file named by -o, or the name the
/// dialog proposes in the folder it starts in.
class ChosenSaveDialog final : public SaveDialog {
 public:
  // The chosen path is fixed at construction, so every Ask the editor makes during one save gets
  // the same answer.
  explicit ChosenSaveDialog(std::string chosen) : chosen_(std::move(chosen)) {}
  // Always confirms the dialog. With no -o the path is the proposed name in the proposed folder.
  // An extension is added only when the path has none, so "-o out" becomes "out" plus the
  // request's default extension, while "-o out.imp" is kept as given.
  bool Ask(const SaveDialogRequest& request, std::string& path) override {
    path = chosen_.empty() ? JoinFolder(request.folder, request.file_name) : chosen_;
    if (ExtensionOf(path).empty()) path += request.default_extension;
    return true;
  }

 private:
  std::string chosen_;
};

/// The absolute folder of a file, so that the .imb names it from anywhere.
std::string AbsoluteFolder(const std::string& path) {
  const std::string folder = DirectoryPart(path);
  // realpath with a null buffer allocates its result, which is freed once it has been copied; an
  // empty folder stands for the current directory.
  char* resolved = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  // When the folder cannot be resolved, for example because it does not exist, the relative folder
  // is returned unchanged.
  if (resolved == nullptr) return folder;
  std::string absolute = resolved;
  std::free(resolved);
  return absolute;
}

// Accepts the short names or the editor's own binding names, ignoring case; the position in kNames
// is the binding number returned, so "Perfect" gives 1.
std::optional<int> BindingOf(const std::string& name) {
  static constexpr const char* kNames[] = {"saddle", "perfect", "cutnstack"};
  for (int i = 0; i < kBindingCount; ++i) {
    if (EqualsIgnoreCase(name, kNames[i]) || EqualsIgnoreCase(name, BindingName(i))) return i;
  }
  return std::nullopt;
}

// True only when strtod consumed the whole text and the value is finite and not negative: "2.5"
// passes, while "2.5mm", "-1", "inf" and "" fail.
bool IsPlainNumber(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value) && value >= 0;
}

// Prints the sequence-check messages only when the editor would show its status memo.
void PrintSequence(const PublicationEditor& editor, std::ostream& out) {
  if (!editor.Status().Visible()) return;
  for (const std::string& line : editor.Status().Memo()) out << line << "\n";
}

void RunNew(const NewOptions& o, Context& context) {
  // Reports a usage error and sets exit status 2; every caller returns right after it, so no
  // editor is built for bad arguments.
  auto usage = [&](const std::string& message) {
    std::cerr << "folvane-cli publication new: " << message << "\n";
    context.exit_status = kExitUsage;
  };
  const std::optional<int> binding = BindingOf(o.binding);
  if (!binding) return usage("--binding: \"" + o.binding + "\" is none of saddle, perfect, cutnstack");
  if (!IsPlainNumber(o.creep)) return usage("--creep: \"" + o.creep + "\" is no number of millimetres");
  if (o.pattern.empty() && o.pages.empty()) return usage("give --pages PATTERN or --page FILE ...");
  // When --count is absent no quantity is set here, and the check below reads the quantity from
  // the editor's text instead.
  if (o.count && *o.count < 1) return usage("--count: give a number of pages above 0");

  RunState run;
  PublicationEditor editor({context.settings, run, context.op});
  editor.SetBinding(*binding);
  editor.SetCreepText(o.creep);
  // Templates are added in the order given; the first one the editor refuses ends the command with
  // kExitFailed.
  for (const std::string& path : o.templates) {
    if (!editor.AddTemplate(AbsoluteFolder(path), NamePart(path))) {
      context.exit_status = kExitFailed;
      return;
    }
  }
  // Pages already in the publication before this step are not counted, so the check below compares
  // only the pages this command added.
  const int before = editor.publication().PageCount();
  if (!o.pattern.empty()) {
    editor.SetPageNameText(o.pattern);
    if (o.count) editor.SetPageQtyText(std::to_string(*o.count));
    editor.AddNamedPages();
  } else {
    for (const std::string& path : o.pages) {
      // The loop stops at the first page the editor refuses, and the count check below turns that
      // into a failure.
      if (!editor.AddPage(AbsoluteFolder(path), NamePart(path))) break;
    }
  }
  // Example: with --pages File_%02d.eps --count 8 the expected number is 8; with three --page
  // options it is 3.
  const int expected = !o.pattern.empty()
                           ? LeadingInt(editor.PageQtyText())
                           : static_cast<int>(o.pages.size());
  if (editor.publication().PageCount() - before != expected) {
    context.exit_status = kExitFailed;  // the operator has been told why
    return;
  }
  // Copies of the last Template until the Templates take the pages, as Auto Fill.
  const int last = editor.publication().TemplateCount() - 1;
  // last is -1 when the publication has no Template, which skips Auto Fill. Otherwise Auto Fill
  // runs only when the Templates take fewer pages than the publication has, e.g. two 8-page
  // Templates against 24 pages.
  if (last >= 0 && TemplatePageTotal(editor.publication()) < editor.publication().PageCount()) {
    // The last Template is selected and focused before AutoFill is called.
    editor.Selection(EditorList::Templates).Select(last);
    editor.Selection(EditorList::Templates).SetFocused(last);
    editor.AutoFill();
  }

  std::string path = o.output;
  // A missing extension or ".imp" becomes ".imb": "job" and "job.imp" both give "job.imb", while
  // "job.txt" is written as named.
  if (ExtensionOf(path).empty() || EqualsIgnoreCase(ExtensionOf(path), ".imp")) {
    path = WithExtension(path, ".imb");
  }
  if (!WritePublication(editor.publication(), path, context.op)) {
    context.exit_status = kExitFailed;
    return;
  }
  // As after a drop of pages on the page list.
  editor.RunSequenceCheck();
  // The messages go to standard error after the file is written, so standard output carries only
  // the path printed last.
  PrintSequence(editor, std::cerr);
  const int total = TemplatePageTotal(editor.publication());
  // A mismatch does not fail the command, because the .imb is already written; it is only noted.
  if (total != editor.publication().PageCount()) {
    std::cerr << Format("Note: the Templates take %d pages and the publication has %d: it cannot "
                        "be built until they agree.\n",
                        total, editor.publication().PageCount());
  }
  std::cout << path << "\n";
}

void RunShow(const std::string& file, Context& context) {
  RunState run;
  PublicationEditor editor({context.settings, run, context.op});
  if (!editor.LoadPublication(file)) {
    // A message of its own is printed only while no earlier step has set a failing status.
    if (context.exit_status == kExitOk) {
      std::cerr << "folvane-cli publication show: " << PublicationFileOf(file)
                << " cannot be read as a Publication\n";
    }
    context.exit_status = kExitFailed;
    return;
  }
  // The check runs before anything is printed, so the status memo read at the end holds its
  // messages.
  editor.RunSequenceCheck();
  const Publication& pub = editor.publication();
  std::cout << "Publication: " << pub.PublicationPath << "\n";
  std::cout << "Binding Method: " << BindingName(pub.BindingMethod) << "\n";
  std::cout << "Total Creep (mm): " << pub.CreepText << "\n";
  const PublicationPage& g = pub.GlobalPage;
  // Only a custom global page has values to show; the rotation is printed as the angle
  // kRotationAngles gives for the stored index.
  if (g.Custom) {
    std::cout << Format("Global page: ScaleX %g, ScaleY %g, Width %g, Depth %g, CropX %g, CropY %g, "
                        "Rotation %d\n",
                        g.ScaleX, g.ScaleY, g.Width, g.Depth, g.CropX, g.CropY,
                        kRotationAngles[static_cast<std::size_t>(g.Rotation)]);
  } else {
    std::cout << "Global page: not set\n";
  }
  std::cout << "Signature Template List:\n";
  const std::vector<std::string> templates = editor.TemplateLines();
  for (std::size_t i = 0; i < templates.size(); ++i) {
    std::cout << templates[i];
    // pub.Templates is read at the same index as the editor's lines, so each folder follows its
    // Template's line after a tab.
    if (!pub.Templates[i].Directory.empty()) std::cout << "\t" << pub.Templates[i].Directory;
    std::cout << "\n";
  }
  std::cout << "Publication Page List:\n";
  const std::vector<std::string> pages = editor.PageLines();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const PublicationPage& p = pub.Pages[i];
    std::cout << pages[i];
    // A custom page always gets the folder column, even when it is empty, so its custom values
    // land in the same tab column as those of other custom pages.
    if (!p.Directory.empty() || p.Custom) std::cout << "\t" << p.Directory;
    if (p.Custom) {
      std::cout << Format("\tcustom: ScaleX %g, ScaleY %g, Width %g, Depth %g, CropX %g, CropY %g, "
                          "Rotation %d",
                          p.ScaleX, p.ScaleY, p.Width, p.Depth, p.CropX, p.CropY,
                          kRotationAngles[static_cast<std::size_t>(p.Rotation)]);
    }
    std::cout << "\n";
  }
  std::cout << "Template pages: " << editor.TempTotalText() << "\n";
  std::cout << "Total Pages: " << editor.PageTotalText() << "\n";
  // kLabel heads the messages only when the status memo is visible; otherwise a single line says
  // the check found nothing.
  if (editor.Status().Visible()) {
    std::cout << PageSequenceChecker::kLabel << "\n";
    PrintSequence(editor, std::cout);
  } else {
    std::cout << "Page sequence: no problem found\n";
  }
}

void RunBuild(const BuildCommandOptions& o, Context& context) {
  // The working copies carry the colour-bar name of the settings.
  if (!context.LoadSettings()) {
    context.exit_status = kExitUsage;
    return;
  }
  RunState run;
  // The dialog answers the editor's Save with -o or the proposed name, so the save needs no one to
  // answer it.
  ChosenSaveDialog dialog(o.output);
  PublicationEditor editor({context.settings, run, context.op, nullptr, &dialog});
  if (!editor.LoadPublication(o.file)) {
    std::cerr << "folvane-cli publication build: " << PublicationFileOf(o.file)
              << " cannot be read as a Publication\n";
    context.exit_status = kExitFailed;
    return;
  }
  // The Publication's own path comes from the loaded file and becomes the settings' source path
  // before the save.
  const std::string imb = editor.publication().PublicationPath;
  context.settings.SourcePath = imb;
  editor.MoveFolderList(DirectoryPart(imb));
  // --reverse clears Forward; without it the save runs forward.
  editor.SetForward(!o.reverse);
  editor.SetIncludeDir(o.include_dir);
  // A refused or failed save leaves status 1 and prints nothing to standard output.
  if (!editor.SavePublication()) {
    context.exit_status = kExitFailed;
    return;
  }
  // Both paths are printed only after SavePublication succeeded, each on its own line, with
  // SourcePath read as the save left it.
  std::cout << editor.publication().PublicationPath << "\n" << context.settings.SourcePath << "\n";
}

}  // namespace

void AddPublicationCommands(CLI::App& app, Context& context) {
  CLI::App* group =
      app.add_subcommand("publication", "Build, show and save Publications (.imb files)");
  // A bare "publication" with none of new, show or build is a usage error raised by CLI11.
  group->require_subcommand(1);

  // Each subcommand's options live in a shared_ptr captured by its callback, so they outlive this
  // function.
  auto n = std::make_shared<NewOptions>();
  CLI::App* make = group->add_subcommand(
      "new",
      "Build a Publication with the editor's operations (Add Template, Add Pages or pages "
      "added one by one, Auto Fill) and write its .imb");
  make->add_option("-o,--output", n->output, "Publication file to write (\".imb\" is added)")
      ->required();
  make->add_option("--binding", n->binding, "Binding method: saddle, perfect or cutnstack")
      ->default_str("saddle");
  make->add_option("--creep", n->creep, "Total creep, mm (0: none)")->default_str("0");
  make->add_option("--template", n->templates,
                   "A placeholder Template (.imp) for the Template list, in order")
      ->required();
  CLI::Option* pattern = make->add_option(
      "--pages", n->pattern,
      "Add Pages with this page name pattern, one integer conversion such as File_%02d.eps");
  CLI::Option* count = make->add_option(
      "--count", n->count, "With --pages: the number of pages (default: what the Templates take)");
  CLI::Option* page = make->add_option("--page", n->pages, "A page file, in reading order");
  // --count is accepted only together with --pages, and --pages cannot be mixed with --page; CLI11
  // rejects other combinations before RunNew runs.
  count->needs(pattern);
  pattern->excludes(page);
  make->footer(
      "When the Templates take fewer pages than the publication has, copies of the last "
      "Template are added as Auto Fill does.");
  make->callback([n, &context] { RunNew(*n, context); });

  auto file = std::make_shared<std::string>();
  CLI::App* show = group->add_subcommand(
      "show",
      "Print a Publication's binding, creep, Template list, page list, totals and the messages of "
      "the page sequence check");
  show->add_option("FILE", *file, "Publication (.imb, or its .imp)")->required();
  show->callback([file, &context] { RunShow(*file, context); });

  auto b = std::make_shared<BuildCommandOptions>();
  CLI::App* build = group->add_subcommand(
      "build",
      "Save the Publication as the editor's Save does: check the totals, write its imposition "
      "Template (.imp) and the .imb beside it");
  build->add_option("FILE", b->file, "Publication (.imb)")->required();
  build->add_option("-o,--output", b->output,
                    "The imposition Template to write (default: the Publication's name with .imp)");
  build->add_flag("--reverse", b->reverse, "CutNStack from the last stack (\"Forward #\" cleared)");
  build->add_flag("--include-dir", b->include_dir,
                  "Write page names with their folders (\"Include Directory in file information\")");
  build->footer("It prints the Template and the Publication written. Exit status: 0 both written; "
                "1 the build was refused or failed; 2 bad arguments or settings.");
  build->callback([b, &context] { RunBuild(*b, context); });
}

}  // namespace folvane::cli
