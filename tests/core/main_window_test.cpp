/*
 * Drives MainWindow against fakes: FakeWindows gives each editor a plain text control and records
 * what the window system was asked, FakeSearch records the find and replace dialogs requested, and
 * FakeTool records each launch and open. ScriptedDialogs supplies answers to file dialogs and
 * questions and collects messages. The fixture registers a FakeTool for each of the five tools, so
 * tests can count what got opened. Tests cover routing files by type, editor numbering, menus and
 * tool bar state, window sizes, help, search and the settings file written on close.
 */
#include "core/main_window.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "core/settings_file.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace folvane {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

/// Child windows as plain-text controls; records what the window system was asked.
class FakeWindows final : public EditorWindows {
 public:
  // Replaces any earlier control for the same editor, so the map holds at most one per editor.
  EditControl& CreateEditorWindow(TextEditor& editor) override {
    auto& control = controls[&editor];
    control = std::make_unique<testing::PlainEditControl>();
    ++created;
    return *control;
  }
  void DestroyEditorWindow(TextEditor& editor) override {
    controls.erase(&editor);
    ++destroyed;
  }
  void ActivateEditorWindow(TextEditor& editor) override { activated = &editor; }
  void ArrangeEditorWindows(Command how) override { arranged.push_back(how); }

  // map::at throws if the editor has no control, for example after its window was destroyed.
  testing::PlainEditControl& control(TextEditor* editor) { return *controls.at(editor); }

  std::map<TextEditor*, std::unique_ptr<testing::PlainEditControl>> controls;
  int created = 0, destroyed = 0;
  TextEditor* activated = nullptr;
  std::vector<Command> arranged;
};

class FakeSearch final : public SearchDialogs {
 public:
  void ShowFind(const SearchOptions& options) override { finds.push_back(options); }
  void ShowReplace(const SearchOptions& options, const std::string&) override {
    replaces.push_back(options);
  }
  std::vector<SearchOptions> finds, replaces;
};

class FakeTool final : public ToolWindow {
 public:
  void Launch() override { ++launched; }
  void Open(const OpenDecision& decision) override { opened.push_back(decision); }
  int launched = 0;
  std::vector<OpenDecision> opened;
};

class MainWindowTest : public ::testing::Test {
 protected:
  // Registration happens in the body, after every member, tools_ included, is built; the changed
  // callback ORs each reported change flag into changes_.
  MainWindowTest() {
    app_.InstallDir = dir_.path();
    for (Tool t : {Tool::Preferences, Tool::Template, Tool::Pub, Tool::Imposition, Tool::About}) {
      // Each tool's index in tools_ is its enum value, so tools_ needs kToolCount entries.
      main_.Register(t, tools_[static_cast<int>(t)]);
    }
    main_.changed = [this](int changes) { changes_ |= changes; };
  }
  FakeTool& tool(Tool t) { return tools_[static_cast<int>(t)]; }
  int OpenedTools() {
    int n = 0;
    for (const FakeTool& t : tools_) n += t.launched + static_cast<int>(t.opened.size());
    return n;
  }

  TempDir dir_;
  testing::ScriptedDialogs d_;
  JobSettings settings_;
  AppValues app_;
  Help help_{app_, d_.op};
  FakeWindows windows_;
  FakeSearch search_;
  MainWindow main_{d_.dialogs, settings_, app_, help_, windows_, search_};
  FakeTool tools_[kToolCount];
  int changes_ = 0;
};

TEST_F(MainWindowTest, DroppedTextFilesOpenEditorsAndOnlyTheFirstFileOpensByType) {
  // In the first drop the .txt and .rtf files each open an editor and c.imp opens none; only the
  // first file, a.txt, is passed to OpenByType, which opens no tool.
  for (const char* name : {"a.txt", "b.rtf", "c.imp"}) WriteFile(dir_.File(name), "/ x\r\n");
  main_.DropFiles({dir_.File("a.txt"), dir_.File("b.rtf"), dir_.File("c.imp")});
  ASSERT_EQ(main_.editors().size(), 2u);
  EXPECT_EQ(main_.editors()[0]->caption(), "a.txt");
  EXPECT_EQ(main_.editors()[1]->caption(), "b.rtf");
  EXPECT_EQ(main_.size_request(), (SizeRequest{true, 800, 600, 3}));
  EXPECT_EQ(OpenedTools(), 0);  // OpenByType got a.txt

  // Now c.imp comes first, so the Template tool opens it and the window takes the 425 by 50 size,
  // while a.txt opens a third editor.
  main_.DropFiles({dir_.File("c.imp"), dir_.File("a.txt")});
  EXPECT_EQ(main_.editors().size(), 3u);
  ASSERT_EQ(tool(Tool::Template).opened.size(), 1u);
  EXPECT_EQ(settings_.SourcePath, dir_.File("c.imp"));
  EXPECT_EQ(main_.size_request().width, 425);
  EXPECT_EQ(main_.size_request().height, 50);
}

TEST_F(MainWindowTest, OpenByTypeRoutesToTheWindows) {
  // The cases show a file with the VexoV6.0 header going to Template when its next line starts
  // with / and to Imposition when it starts with %, while a headerless .imp or an .imb goes to
  // Pub.
  WriteFile(dir_.File("layout.imp"), "VexoV6.0\r\n/ \"Outer\" \"mt\" 0 0\r\n");
  WriteFile(dir_.File("job.imp"), "VexoV6.0\r\n% Outer 1\r\n");
  WriteFile(dir_.File("book.imp"), "/ \"Outer\"\r\n");
  WriteFile(dir_.File("book.imb"), "pub");
  const struct {
    const char* name;
    Tool tool;
  } cases[] = {{"layout.imp", Tool::Template},
               {"job.imp", Tool::Imposition},
               {"book.imp", Tool::Pub},
               {"book.imb", Tool::Pub}};
  for (const auto& c : cases) {
    const int before = static_cast<int>(tool(c.tool).opened.size());
    main_.OpenByType(dir_.File(c.name));
    ASSERT_EQ(static_cast<int>(tool(c.tool).opened.size()), before + 1) << c.name;
    EXPECT_EQ(settings_.SourcePath, dir_.File(c.name));
  }
  // opened[0] came from book.imp, yet its decision names the publication book.imb with the *.imb
  // filter.
  EXPECT_EQ(tool(Tool::Pub).opened[0].filter, "*.imb");
  EXPECT_EQ(tool(Tool::Pub).opened[0].publication, dir_.File("book.imb"));
  EXPECT_EQ(main_.size_request().width, 425);
}

TEST_F(MainWindowTest, TheFirstShowOpensTheJoinedArguments) {
  const std::string path = dir_.File("My Book.imp");
  WriteFile(path, "VexoV6.0\r\n/ \"Outer\"\r\n");
  const std::string second = dir_.File("My");
  // JoinArguments(3, argv) joins the arguments after the program name with a space, rebuilding the
  // path My Book.imp that arrived split in two.
  const std::string joined_from[] = {"folvane", second, "Book.imp"};
  const char* argv[] = {joined_from[0].c_str(), joined_from[1].c_str(), joined_from[2].c_str()};
  main_.FirstShow(JoinArguments(3, argv));
  ASSERT_EQ(tool(Tool::Template).opened.size(), 1u);
  EXPECT_EQ(settings_.SourcePath, path);

  // Neither later call opens another tool, so the count stays at one.
  main_.FirstShow("");
  main_.FirstShow(dir_.File("page.eps"));
  EXPECT_EQ(OpenedTools(), 1);
  EXPECT_EQ(main_.size_request(), (SizeRequest{true, 425, 50, 2}));
}

TEST_F(MainWindowTest, WithoutTheWindowOpenByTypeSaysSo) {
  WriteFile(dir_.File("layout.imp"), "/ \"Outer\"\r\n");
  FakeWindows windows;
  MainWindow bare(d_.dialogs, settings_, app_, help_, windows, search_);
  // No tools were registered with this window, so OpenByType only sets a status message, and the
  // tool menus and four tool bar buttons are absent.
  bare.OpenByType(dir_.File("layout.imp"));
  EXPECT_EQ(bare.status(), "Cannot open layout.imp: this program has no Template editor");
  auto names = [](const std::vector<Menu>& menus) {
    std::string s;
    for (const Menu& m : menus) s += m.caption + "|";
    return s;
  };
  EXPECT_EQ(names(bare.Menus()), "&File|&Window|&Help|");
  EXPECT_EQ(names(main_.Menus()), "&File|&Window|Signatures|Publications|Imposition|&Help|");
  EXPECT_EQ(bare.ToolBar().size() + 4, main_.ToolBar().size());
}

TEST_F(MainWindowTest, NewEditorsAreNumberedWithoutRestarting) {
  // NewEditorLarge asks for 800 by 600 with client false.
  main_.Run(Command::NewEditorLarge);
  EXPECT_EQ(main_.size_request(), (SizeRequest{false, 800, 600, 2}));
  main_.Run(Command::NewEditor);
  ASSERT_EQ(main_.editors().size(), 2u);
  EXPECT_EQ(main_.editors()[0]->caption(), "Untitled01");
  EXPECT_EQ(main_.editors()[0]->file_name(), "Untitled01");
  EXPECT_EQ(main_.editors()[1]->caption(), "Untitled02");
  EXPECT_EQ(main_.current_editor(), main_.editors()[1]);
  EXPECT_EQ(main_.child_count(), 2);
  EXPECT_TRUE(main_.CloseEditor(*main_.editors()[1]));
  EXPECT_TRUE(main_.CloseEditor(*main_.editors()[0]));
  // Numbering continues from the last number used even when no editor is left, giving Untitled03.
  main_.NewEditor();
  EXPECT_EQ(main_.editors()[0]->caption(), "Untitled03");
  EXPECT_EQ(settings_.SourcePath, "");  // a new window shows no file
}

TEST_F(MainWindowTest, OpenShowsEveryKindOfFileAsText) {
  WriteFile(dir_.File("book.imp"), "VexoV6.0\r\n/ x\r\n");
  // Three scripted answers: the .imp file, a cancel given as an empty path, then a file that does
  // not exist.
  d_.open.answers = {dir_.File("book.imp"), "", dir_.File("missing.txt")};
  main_.Run(Command::OpenEditorLarge);
  ASSERT_EQ(d_.open.requests.size(), 1u);
  EXPECT_EQ(d_.open.requests[0].filter, MainWindow::kOpenFilter);
  ASSERT_EQ(main_.editors().size(), 1u);
  // Even a template opens as text in an editor, and its CRLF line ends become LF in the control.
  EXPECT_EQ(windows_.control(main_.editors()[0]).text, "VexoV6.0\n/ x\n");
  EXPECT_EQ(main_.size_request().client, false);
  EXPECT_EQ(OpenedTools(), 0);
  EXPECT_EQ(main_.child_count(), 0);

  main_.Run(Command::OpenEditor);  // cancelled
  // The failed open leaves one message titled Folvane and no editor of its own; the second dialog
  // starts in the folder of the file opened before.
  main_.Run(Command::OpenEditor);  // unreadable: told, and no empty window stays
  EXPECT_EQ(main_.editors().size(), 1u);
  EXPECT_EQ(d_.open.requests[1].folder, dir_.path());
  ASSERT_EQ(d_.op.messages.size(), 1u);
  EXPECT_EQ(d_.op.messages[0].title, "Folvane");
}

TEST_F(MainWindowTest, ActivatingAWindowThatShowsATemplateMakesItTheSource) {
  WriteFile(dir_.File("book.imp"), "x");
  WriteFile(dir_.File("notes.txt"), "y");
  d_.open.answers = {dir_.File("book.imp"), dir_.File("notes.txt")};
  main_.OpenEditor();
  main_.OpenEditor();
  TextEditor* book = main_.editors()[0];
  EXPECT_EQ(settings_.SourcePath, dir_.File("notes.txt"));
  // ShowWindow only asks the window system to activate editor 0; SourcePath changes once that
  // activation is reported back through EditorActivated.
  main_.Run(Command::ShowWindow, 0);
  EXPECT_EQ(windows_.activated, book);
  main_.EditorActivated(book);
  EXPECT_EQ(settings_.SourcePath, dir_.File("book.imp"));
  EXPECT_EQ(main_.active_editor(), book);
  EXPECT_EQ(main_.current_editor(), book);
}

TEST_F(MainWindowTest, ToolBarSaveCutAndCopyFollowTheWindows) {
  auto enabled = [&](const char* name) {
    for (const ToolButton& b : main_.ToolBar()) {
      if (b.name == name) return b.enabled;
    }
    ADD_FAILURE() << name;
    return false;
  };
  // SaveBtn follows the modified state of the active editor, not of any editor.
  EXPECT_FALSE(enabled("SaveBtn"));
  EXPECT_FALSE(enabled("UndoBtn"));
  main_.NewEditor();
  TextEditor* first = main_.editors()[0];
  main_.NewEditor();
  TextEditor* second = main_.editors()[1];
  EXPECT_FALSE(enabled("SaveBtn"));
  first->TextChanged();
  EXPECT_TRUE(enabled("SaveBtn"));
  main_.EditorActivated(second);
  EXPECT_FALSE(enabled("SaveBtn"));
  main_.EditorActivated(first);
  EXPECT_TRUE(enabled("SaveBtn"));
  first->SelectionChanged(true);
  EXPECT_TRUE(enabled("CutBtn"));
  EXPECT_TRUE(enabled("CopyBtn"));
  first->SelectionChanged(false);
  EXPECT_FALSE(enabled("CutBtn"));
  EXPECT_FALSE(enabled("UndoBtn"));

  // Save acts on the window in front, whose state the button shows.
  d_.save.answer = dir_.File("first.txt");
  windows_.control(first).text = "first\n";
  main_.Run(Command::SaveCurrent);
  // The save writes the control's LF line ends as CRLF and clears the modified state.
  EXPECT_EQ(ReadFile(dir_.File("first.txt")), "first\r\n");
  EXPECT_FALSE(enabled("SaveBtn"));

  second->TextChanged();
  // Answering No to the save question lets CloseEditor succeed without saving, and Save ends
  // disabled.
  d_.op.answers = {Answer::No};
  main_.EditorActivated(second);
  EXPECT_TRUE(enabled("SaveBtn"));
  EXPECT_TRUE(main_.CloseEditor(*second));
  EXPECT_FALSE(enabled("SaveBtn"));
}

TEST_F(MainWindowTest, WhileAnEditorIsActiveItsMenusStandBeforeWindow) {
  auto names = [&] {
    std::string s;
    for (const Menu& m : main_.Menus()) s += m.name + "|";
    return s;
  };
  EXPECT_EQ(names(), "FileMenu|WindowMenu|SignaturesMenu|PublicationsMenu|ImpositionMenu|HelpMenu|");
  main_.NewEditor();
  main_.NewEditor();
  // While an editor is active its four menus take the place of FileMenu, ahead of WindowMenu.
  EXPECT_EQ(names(),
            "EditorFileMenu|EditMenu|SearchMenu|CharacterMenu|WindowMenu|SignaturesMenu|"
            "PublicationsMenu|ImpositionMenu|HelpMenu|");
  const Menu window = main_.Menus()[4];
  // After the Window menu's four commands comes one numbered item per editor, with the check on
  // the active one, Untitled02.
  ASSERT_EQ(window.items.size(), 6u);
  EXPECT_EQ(window.items[4].caption, "&1 Untitled01");
  EXPECT_FALSE(window.items[4].checked);
  EXPECT_TRUE(window.items[5].checked);
  main_.Run(Command::Tile);
  main_.Run(Command::ArrangeIcons);
  EXPECT_EQ(windows_.arranged, (std::vector<Command>{Command::Tile, Command::ArrangeIcons}));
  const Menu help = main_.Menus().back();
  EXPECT_EQ(help.items[0].shortcut, "F1");
  EXPECT_FALSE(help.items[1].enabled);  // Topic Search
  // With no active editor the plain File menu returns.
  main_.EditorActivated(nullptr);
  EXPECT_EQ(main_.Menus()[0].name, "FileMenu");
}

TEST_F(MainWindowTest, ToolsOpenAtTheLauncherSize) {
  main_.Run(Command::NewEditorLarge);
  main_.Run(Command::Template);
  EXPECT_EQ(tool(Tool::Template).launched, 1);
  // Tools open at a launcher size; serial is 3 after Template, Pub and Imposition each raise it by
  // one to 5, while Preferences and About leave it.
  EXPECT_EQ(main_.size_request(), (SizeRequest{true, 450, 50, 3}));
  main_.Run(Command::Pub);
  main_.Run(Command::Imposition);
  main_.Run(Command::Preferences);
  main_.Run(Command::About);
  EXPECT_EQ(main_.size_request().serial, 5);  // Preferences and About keep the size
  for (Tool t : {Tool::Pub, Tool::Imposition, Tool::Preferences, Tool::About}) {
    EXPECT_EQ(tool(t).launched, 1);
  }
}

TEST_F(MainWindowTest, AfterTutorialsContentsOpensTheMainHelpAgain) {
  std::filesystem::create_directories(dir_.File("help"));
  WriteFile(dir_.File("help/index.html"), "<p>contents</p>");
  WriteFile(dir_.File("help/tutorial.html"), "<p>tutorials</p>");
  WriteFile(dir_.File("help/text-editor.html"), "<h1 id=\"4100\">Text editor</h1>");
  // Tutorials makes tutorial.html the current help file; Contents switches back to index.html.
  main_.Run(Command::HelpTutorials);
  EXPECT_EQ(help_.page(), dir_.File("help/tutorial.html"));
  EXPECT_EQ(help_.help_file(), dir_.File("help/tutorial.html"));
  main_.Run(Command::HelpContents);
  EXPECT_EQ(help_.page(), dir_.File("help/index.html"));
  EXPECT_TRUE(help_.visible());

  main_.Run(Command::HelpTutorials);
  main_.NewEditor();
  // Context help for an active editor opens text-editor.html at anchor 4100, the id in that page,
  // while the help file goes back to index.html after the earlier Tutorials.
  main_.Run(Command::HelpContext);
  EXPECT_EQ(help_.page(), dir_.File("help/text-editor.html"));
  EXPECT_EQ(help_.anchor(), "4100");
  EXPECT_EQ(help_.help_file(), dir_.File("help/index.html"));
  EXPECT_TRUE(d_.op.messages.empty());
}

TEST_F(MainWindowTest, MissingHelpIsToldByTheHelpWindow) {
  main_.Run(Command::HelpContents);
  ASSERT_EQ(d_.op.messages.size(), 1u);
  EXPECT_EQ(d_.op.messages[0].text, "Cannot find the help file " + dir_.File("help/index.html"));
  EXPECT_FALSE(help_.visible());
  std::filesystem::create_directories(dir_.File("help"));
  WriteFile(dir_.File("help/index.html"), "<p valid=\"7\">contents</p>");
  // The 7 in the page sits in a valid attribute, and ShowTopic still reports topic 7 as not found,
  // leaving the page on index.html.
  help_.ShowTopic(7);
  EXPECT_EQ(d_.op.messages[1].text, "The help topic 7 cannot be found.");
  EXPECT_EQ(help_.page(), dir_.File("help/index.html"));
}

TEST_F(MainWindowTest, FindAndReplaceOnTheActiveWindow) {
  main_.NewEditor();
  testing::PlainEditControl& text = windows_.control(main_.editors()[0]);
  text.text = "Page page PAGE pages";
  // FindNext with no search text yet opens the find dialog instead of searching.
  main_.Run(Command::FindNext);  // nothing to look for yet: the find dialog
  ASSERT_EQ(search_.finds.size(), 1u);
  // These options give hits at 0 for Page, 5 for page and then PAGE, and a miss on pages, so the
  // search ignores case and matches whole words only.
  main_.FindConfirmed(SearchOptions{"page", false, true, true});
  EXPECT_EQ(text.start, 0u);
  EXPECT_TRUE(main_.FindNext());
  EXPECT_EQ(text.start, 5u);
  EXPECT_TRUE(main_.FindNext());
  EXPECT_FALSE(main_.FindNext());  // "pages" is no whole word
  EXPECT_EQ(d_.op.messages.back(), MainWindow::NotFound("page"));

  text.Select(5, 9);
  main_.Run(Command::Replace);
  ASSERT_EQ(search_.replaces.size(), 1u);
  EXPECT_EQ(search_.replaces[0].text, "page");  // the selection
  // With case now matched and whole words off, the selected page at 5 becomes leaf and the next
  // match selected is the page inside pages.
  main_.ReplaceOne(SearchOptions{"page", true, false, true}, "leaf");
  EXPECT_EQ(text.text, "Page leaf PAGE pages");
  EXPECT_EQ(text.SelectedText(), "page");  // the next one, selected
  text.Select(0, 0);
  // From the start, with case ignored and whole words off, every Page, page and PAGE, including
  // the one inside pages, is replaced.
  main_.ReplaceAll(SearchOptions{"page", false, false, true}, "page-page");
  EXPECT_EQ(text.text, "page-page leaf page-page page-pages");
}

TEST_F(MainWindowTest, ClosingAsksEveryEditorThenWritesTheSettingsFile) {
  WriteFile(dir_.File("vexo6.ini"), "");
  settings_.ScreenRuling = 133.0;
  main_.NewEditor();
  main_.editors()[0]->TextChanged();
  // Cancel at the save question stops the close, and the settings file stays empty.
  d_.op.answers = {Answer::Cancel};
  EXPECT_FALSE(main_.CloseQuery());
  EXPECT_EQ(ReadFile(dir_.File("vexo6.ini")), "");
  d_.op.answers = {Answer::No};
  // No closes the editor without saving, and then the settings are written to vexo6.ini in the
  // install folder exactly as FormatSettings formats them.
  EXPECT_TRUE(main_.CloseQuery());
  EXPECT_EQ(ReadFile(dir_.File("vexo6.ini")), FormatSettings(settings_));

  // Settings that were never read are not written over the file.
  WriteFile(dir_.File("vexo6.ini"), "kept");
  // SetLoaded(false) marks the settings as never read.
  main_.SetLoaded(false);
  d_.op.answers = {Answer::No};
  EXPECT_TRUE(main_.CloseQuery());
  EXPECT_EQ(ReadFile(dir_.File("vexo6.ini")), "kept");
}

}  // namespace
}  // namespace folvane
