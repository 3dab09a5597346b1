// Speed of the page indexer: writes a 200 MB PostScript file into a temporary
// folder, indexes it with the scan-whole-file flag, and times `grep -c '^%'` on the
// same file in the same run. Each is run three times; the best time counts. The
// goal is an indexer time of at most 1.5 times grep's.
//
// Usage: indexer_bench [size in MB]   (default 200)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/progress.h"
#include "publications/indexer.h"

// posix_spawnp takes the environment explicitly, so grep runs with this process's own environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

/// A small deterministic random source, so every run writes the same file.
class Lcg {
 public:
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 31 bits of the 64-bit state are returned, so each value lies in 0 to 2^31 - 1.
    return static_cast<std::uint32_t>(state_ >> 33);
  }

 private:
  // The seed is fixed and never changes, so every run writes byte-for-byte the same file.
  std::uint64_t state_ = 42;
};

/// Writes a PostScript document of about `target` bytes: a DSC header, then pages
/// of path drawing with comments, mid-line percent signs, a binary section and hex
/// image data, and a trailer.
bool WritePostScript(const std::string& path, std::uint64_t target) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  Lcg random;
  std::string chunk;
  // Two megabytes is room for the one-megabyte flush threshold plus the page that crosses it, so
  // the buffer need not grow.
  chunk.reserve(1 << 21);
  std::uint64_t written = 0;
  auto flush = [&] {
    written += std::fwrite(chunk.data(), 1, chunk.size(), out);
    chunk.clear();
  };
  chunk +=
      "%!PS-Adobe-3.0\n%%Creator: indexer_bench\n%%Title: (benchmark)\n%%BoundingBox: (atend)\n"
      "%%Pages: (atend)\n%%DocumentProcessColors: Cyan Magenta Yellow Black\n%%EndComments\n"
      "%%BeginProlog\n/m {moveto} bind def /l {lineto} bind def /S {stroke} bind def\n"
      "%%EndProlog\n";
  char line[160];
  int page = 0;
  // The test runs once per page, before the page is written, so the file passes `target` by up to
  // one page plus the trailer.
  while (written + chunk.size() < target) {
    ++page;
    std::snprintf(line, sizeof line, "%%%%Page: %d %d\n", page, page);
    chunk += line;
    chunk += "%%BeginPageSetup\n/pagesave save def\n%%EndPageSetup\n";
    // Every fourth page carries a plate colour comment.
    if (page % 4 == 0) chunk += "%%PlateColor: Black\n";
    for (int i = 0; i < 500; ++i) {
      std::snprintf(line, sizeof line, "%u.%02u %u.%02u m %u.%02u %u.%02u l S\n",
                    random.Next() % 600, random.Next() % 100, random.Next() % 800,
                    random.Next() % 100, random.Next() % 600, random.Next() % 100,
                    random.Next() % 800, random.Next() % 100);
      chunk += line;
      if (i % 50 == 0) chunk += "% a plain comment between paths\n";
      // The percent sign inside this line is not at a line start, so grep's '^%' does not count
      // it.
      if (i % 70 == 0) chunk += "0 0 m (50% grey) show % label\n";
    }
    chunk += "%%BeginBinary: 2048\n";
    // Random bytes can include newlines followed by '%', which make extra lines that grep counts.
    for (int i = 0; i < 2048; ++i) chunk.push_back(static_cast<char>(random.Next() & 0xFF));
    chunk += "\n%%EndBinary\n%%BeginData: 4096 Hex Bytes\n";
    static const char kHex[] = "0123456789ABCDEF";
    for (int row = 0; row < 64; ++row) {
      for (int i = 0; i < 64; ++i) chunk.push_back(kHex[random.Next() & 15]);
      chunk.push_back('\n');
    }
    chunk += "%%EndData\n%%PageTrailer\npagesave restore showpage\n";
    if (chunk.size() > (1 << 20)) flush();
  }
  // The trailer gives the final page count and bounding box that the header left as (atend).
  std::snprintf(line, sizeof line,
                "%%%%Trailer\n%%%%BoundingBox: 0 0 612 792\n%%%%Pages: %d\n%%%%EOF\n", page);
  chunk += line;
  flush();
  const bool ok = std::ferror(out) == 0;
  return std::fclose(out) == 0 && ok;
}

// Converts a steady_clock span to floating-point seconds.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// Runs grep -c '^%' on the file; its count on stdout, -1 when it failed.
long long RunGrep(const std::string& path, const std::string& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> args = {"grep", "-c", "^%", path};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  // grep exits 1 when no line matches, which is still a valid count of 0; only an exit above 1 or
  // an abnormal end counts as failure.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return -1;
  std::FILE* in = std::fopen(output.c_str(), "r");
  long long count = -1;
  if (in != nullptr) {
    // grep -c writes a single number, read back from the file it was redirected to.
    if (std::fscanf(in, "%lld", &count) != 1) count = -1;
    std::fclose(in);
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
  // A missing, zero, negative or non-numeric argument falls back to 200; for example "5" gives
  // 5,000,000 bytes, as megabytes here are decimal.
  const std::uint64_t size = static_cast<std::uint64_t>(megabytes > 0 ? megabytes : 200) * 1000000;

  std::string folder = (std::filesystem::temp_directory_path() / "folvane-indexer-bench-XXXXXX");
  // mkdtemp replaces the XXXXXX in place, so the string must be writable and end with those six
  // characters.
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("indexer_bench: mkdtemp");
    return 1;
  }
  const std::string path = folder + "/bench.ps";
  int status = 0;
  if (!WritePostScript(path, size)) {
    std::fprintf(stderr, "indexer_bench: cannot write %s\n", path.c_str());
    status = 1;
  } else {
    const auto file_size = std::filesystem::file_size(path);
    double best_index = 1e30;
    double best_grep = 1e30;
    std::size_t entries = 0;
    long long grep_count = -1;
    folvane::SilentProgress progress;
    // A fresh indexer each round keeps one round's index from carrying into the next; std::min
    // keeps the fastest round.
    for (int round = 0; round < 3; ++round) {
      folvane::PageIndexer indexer;
      auto start = Clock::now();
      const bool scanned = indexer.IndexFile(path, true, false, progress);
      // The time is taken before the result is checked; a failed scan ends the loop and the
      // figures are never printed.
      best_index = std::min(best_index, Seconds(Clock::now() - start));
      if (!scanned) {
        std::fprintf(stderr, "indexer_bench: %s\n", indexer.Error().c_str());
        status = 1;
        break;
      }
      // The count comes from the last successful round; every round indexes the same file.
      entries = indexer.CommentIndex().size();

      start = Clock::now();
      // grep's time includes spawning the process and reading back its count, not only the scan.
      grep_count = RunGrep(path, folder + "/grep.out");
      best_grep = std::min(best_grep, Seconds(Clock::now() - start));
      if (grep_count < 0) {
        std::fprintf(stderr, "indexer_bench: grep failed\n");
        status = 1;
        break;
      }
    }
    if (status == 0) {
      const double ratio = best_index / best_grep;
      std::printf("indexer: %.1f MB PostScript, best of 3\n", file_size / 1e6);
      std::printf("  IndexFile (whole file)  %8.3f s  %9zu index lines  %7.0f MB/s\n", best_index,
                  entries, file_size / 1e6 / best_index);
      // The doubled percent prints one literal '%' in the label.
      std::printf("  grep -c '^%%'            %8.3f s  %9lld lines        %7.0f MB/s\n", best_grep,
                  grep_count, file_size / 1e6 / best_grep);
      std::printf("  ratio indexer / grep    %8.2f   (goal: at most 1.50) %s\n", ratio,
                  ratio <= 1.5 ? "met" : "NOT MET");
    }
  }
  std::error_code ignored;
  // The error_code form does not throw, so a failed cleanup cannot change the exit status.
  std::filesystem::remove_all(folder, ignored);
  return status;
}
