// Speed of the publication build: folvane-cli publication build of a 1000-page
// perfect-bound Publication of 125 eight-page Templates, once with one Template
// file in every entry (Auto Fill's copies, which share one working copy) and once
// with 125 Template files of their own (125 working copies). Each build runs three
// times; the best time counts. The built Template is checked: 1000 page items,
// each page once, and no working copy left in the folder.
//
// Goal: each build under 1 s.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"

namespace {

using namespace folvane::bench;

constexpr int kRounds = 3;
constexpr int kPages = 1000;
constexpr int kTemplates = 125;
constexpr double kGoalSeconds = 1.0;

struct Runner {
  std::string folder;
  std::string out = folder + "/child.out";
  std::string err = folder + "/child.err";

  bool Cli(std::vector<std::string> args, ChildRun* run = nullptr) {
    args.insert(args.begin(), {FOLVANE_CLI, "--install-dir", FOLVANE_SHARE});
    const ChildRun result = RunChild(args, out, err);
    if (run != nullptr) *run = result;
    if (result.ran && result.exit_status == 0) return true;
    std::fprintf(stderr, "publication_bench: %s %s failed:\n%s", args[3].c_str(), args[4].c_str(),
                 ReadSmallFile(err).c_str());
    return false;
  }
};

/// The page names of the item lines of a built Template.
std::vector<std::string> BuiltPages(const std::string& path) {
  std::vector<std::string> names;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return names;
  char line[512];
  while (std::fgets(line, sizeof line, in) != nullptr) {
    const std::string text(line);
    const std::size_t open = text.find("\"File_");
    if (open == std::string::npos) continue;
    names.push_back(text.substr(open + 1, text.find('"', open + 1) - open - 1));
  }
  std::fclose(in);
  return names;
}

bool NoWorkingCopies(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("~Vexo", 0) == 0) return false;
  }
  return true;
}

/// Builds `imb` kRounds times; the best time, or a negative value on failure.
double BestBuild(Runner& runner, const std::string& imb) {
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    ChildRun run;
    if (!runner.Cli({"publication", "build", imb}, &run)) return -1;
    best = std::min(best, run.seconds);
  }
  return best;
}

bool CheckBuilt(const std::string& imp, const std::string& folder) {
  const std::vector<std::string> pages = BuiltPages(imp);
  const std::set<std::string> distinct(pages.begin(), pages.end());
  const bool ok = pages.size() == kPages && distinct.size() == kPages && NoWorkingCopies(folder);
  std::printf("  built Template: %zu page items, %zu distinct pages, working copies %s: %s\n",
              pages.size(), distinct.size(), NoWorkingCopies(folder) ? "removed" : "LEFT", ok ? "ok" : "WRONG");
  return ok;
}

int Bench(const std::string& folder) {
  Runner runner{folder};
  const std::string sig = folder + "/sig8.imp";
  if (!runner.Cli({"template", "new", "-o", sig, "--layout", "4 up", "--width", "148", "--depth",
                   "210", "--sections", "2", "--turn-row", "1", "--tag", "2:Default", "--names",
                   "1:#5,#4,#8,#1", "--names", "2:#3,#6,#2,#7"})) {
    return 1;
  }
  const std::string count = std::to_string(kPages);

  // One Template file, Auto Fill's 124 copies.
  const std::string same = folder + "/same.imb";
  if (!runner.Cli({"publication", "new", "-o", same, "--binding", "perfect", "--template", sig,
                   "--pages", "File_%04d.eps", "--count", count})) {
    return 1;
  }
  // 125 Template files.
  std::vector<std::string> args = {"publication", "new", "-o", folder + "/distinct.imb",
                                   "--binding", "perfect"};
  for (int t = 1; t <= kTemplates; ++t) {
    char name[64];
    std::snprintf(name, sizeof name, "/sig%03d.imp", t);
    std::filesystem::copy_file(sig, folder + name);
    args.insert(args.end(), {"--template", folder + name});
  }
  args.insert(args.end(), {"--pages", "File_%04d.eps", "--count", count});
  if (!runner.Cli(args)) return 1;

  std::printf("publication build: %d pages, perfect bind, %d Templates of 8 pages (best of %d)\n",
              kPages, kTemplates, kRounds);
  bool met = true;
  bool right = true;
  for (const auto& [label, imb] :
       {std::pair<const char*, std::string>{"one Template file, shared working copy", same},
        std::pair<const char*, std::string>{"125 Template files, 125 working copies",
                                            folder + "/distinct.imb"}}) {
    const double seconds = BestBuild(runner, imb);
    if (seconds < 0) return 1;
    std::printf("  %-42s %7.3f s  (goal: under %.0f s: %s)\n", label, seconds, kGoalSeconds,
                seconds < kGoalSeconds ? "met" : "NOT MET");
    met = met && seconds < kGoalSeconds;
    right = CheckBuilt(imb.substr(0, imb.size() - 4) + ".imp", folder) && right;
  }
  return right ? 0 : 1;
}

}  // namespace

int main() {
  std::string folder = (std::filesystem::temp_directory_path() / "folvane-publication-bench-XXXXXX");
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("publication_bench: mkdtemp");
    return 1;
  }
  const int status = Bench(folder);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return status;
}
