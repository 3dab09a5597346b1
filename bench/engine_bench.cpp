// Speed and memory of the imposition engine: builds a 4-up Template with
// folvane-cli template new, writes its four page files (an EPS header and trailer
// around text lines and long runs of raw binary with bare CR, LF and Ctrl-D bytes,
// as real page files carry) into a temporary folder, and runs folvane-cli impose as
// a child in block mode and in line mode (--opi), beside `cat` of the same four
// files to one file. Each is run three times with the page cache warm; the best
// time counts. The peak resident set of the imposing process is measured by GNU
// time (/usr/bin/time, Debian package "time").
// The block-mode job is checked: every page's bytes must appear unchanged in it,
// between the page's "(Ripping file - NAME) = flush" line and "%%EOF".
//
// Goals: block mode at most 1.2 times cat's time, line mode at most 3 times, and
// a peak resident set below 64 MB in both modes, whatever the page size.
//
// Usage: engine_bench [page size in MB]   (default 50)
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"

namespace {

using namespace folvane::bench;

constexpr int kPages = 4;
constexpr int kRounds = 3;
constexpr double kBlockGoal = 1.2;
constexpr double kLineGoal = 3.0;
constexpr double kMemoryGoalMb = 64.0;

/// A small deterministic random source, so every run writes the same files.
class Lcg {
 public:
  explicit Lcg(std::uint64_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state_ >> 32);
  }

 private:
  std::uint64_t state_;
};

/// A 64-bit checksum of a byte range, eight bytes at a time.
std::uint64_t Checksum(const unsigned char* data, std::size_t size) {
  std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ size;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, data + i, 8);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 29;
  }
  for (; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001B3ULL;
  return hash ^ (hash >> 31);
}

/// A file mapped read-only; empty when it cannot be.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      void* at = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (at != MAP_FAILED) {
        data_ = static_cast<const unsigned char*>(at);
        size_ = static_cast<std::size_t>(st.st_size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(const_cast<unsigned char*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  bool Ok() const { return data_ != nullptr; }
  const unsigned char* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  std::string_view View() const { return {reinterpret_cast<const char*>(data_), size_}; }

 private:
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

/// Writes page `number` of about `target` bytes: an EPS header, then by turns a
/// few hundred lines of path drawing and comments (one OPI comment per page) and
/// a binary section of 64 KB to 1 MB of random bytes with bare CR, LF and Ctrl-D
/// bytes scattered through it, then the trailer.
bool WritePage(const std::string& path, int number, std::uint64_t target) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  Lcg random(1000 + static_cast<std::uint64_t>(number));
  std::string chunk;
  chunk.reserve(3 << 20);
  std::uint64_t written = 0;
  auto flush = [&] {
    written += std::fwrite(chunk.data(), 1, chunk.size(), out);
    chunk.clear();
  };
  char line[200];
  std::snprintf(line, sizeof line,
                "%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 595 842\n"
                "%%%%Title: (engine_bench page %d)\n%%%%Creator: engine_bench\n"
                "%%%%EndComments\n",
                number);
  chunk += line;
  chunk += "%%BeginProlog\n/m {moveto} bind def /l {lineto} bind def /S {stroke} bind def\n"
           "%%EndProlog\n%%Page: 1 1\n%%CompFileType: Tiff\n";
  static const char kTrailer[] = "\nshowpage\n%%Trailer\n%%EOF\n";
  const std::uint64_t body_end = target > sizeof kTrailer ? target - (sizeof kTrailer - 1) : 0;
  while (written + chunk.size() < body_end) {
    const int lines = 100 + static_cast<int>(random.Next() % 300);
    for (int i = 0; i < lines; ++i) {
      std::snprintf(line, sizeof line, "%u.%02u %u.%02u m %u.%02u %u.%02u l S\n",
                    random.Next() % 600, random.Next() % 100, random.Next() % 800,
                    random.Next() % 100, random.Next() % 600, random.Next() % 100,
                    random.Next() % 800, random.Next() % 100);
      chunk += line;
      if (i % 40 == 0) chunk += "% a comment between paths\r\n";
    }
    const std::uint64_t room = body_end - std::min(body_end, written + chunk.size());
    const std::uint64_t binary =
        std::min<std::uint64_t>(65536 + random.Next() % (1 << 20), room > 40 ? room - 40 : 0);
    std::snprintf(line, sizeof line, "%%%%BeginBinary: %llu\n",
                  static_cast<unsigned long long>(binary));
    chunk += line;
    for (std::uint64_t i = 0; i < binary; i += 4) {
      std::uint32_t bits = random.Next();
      for (std::uint64_t k = i; k < std::min(binary, i + 4); ++k, bits >>= 8)
        chunk.push_back(static_cast<char>(bits & 0xFF));
    }
    // Line ends and Ctrl-D bytes standing alone in the binary, besides the random ones.
    for (int i = 0; i < 16 && binary > 0; ++i) {
      static const char kBare[] = {'\r', '\n', '\x04', '\x1A'};
      chunk[chunk.size() - 1 - random.Next() % binary] = kBare[i % 4];
    }
    chunk += "\n%%EndBinary\n";
    if (chunk.size() > (2 << 20)) flush();
  }
  chunk += kTrailer;
  flush();
  const bool ok = std::ferror(out) == 0;
  return std::fclose(out) == 0 && ok;
}

struct Page {
  std::string name;
  std::string path;
  std::uint64_t size = 0;
  std::uint64_t checksum = 0;
};

/// The most job text (header, prolog, sheet and page code) a sheet of four pages
/// can have; what is more is bytes the job should not hold.
constexpr std::uint64_t kMaxJobText = 1 << 20;

/// Checks the block-mode job: four "(Ripping file - NAME) = flush" lines, each
/// naming a different page and followed by that page's bytes unchanged and then
/// "%%EOF", and little else. Sets `job_text` to the bytes of the job that are not
/// page bytes.
bool CheckBlockJob(const std::string& job_path, const std::vector<Page>& pages,
                   std::uint64_t& job_text, std::string& error) {
  MappedFile job(job_path);
  if (!job.Ok()) {
    error = "cannot read the job " + job_path;
    return false;
  }
  const std::string_view text = job.View();
  constexpr std::string_view kBefore = "(Ripping file - ";
  constexpr std::string_view kAfterName = ") = flush\r\n";
  constexpr std::string_view kAfterPage = "%%EOF\r\n";
  std::vector<bool> seen(pages.size(), false);
  std::uint64_t page_bytes = 0;
  std::size_t at = 0;
  for (std::size_t found = 0; found < pages.size(); ++found) {
    const std::size_t marker = text.find(kBefore, at);
    if (marker == std::string_view::npos) {
      error = "page " + std::to_string(found + 1) + " of the job has no \"Ripping file\" line";
      return false;
    }
    const std::size_t name_start = marker + kBefore.size();
    const std::size_t name_end = text.find(kAfterName, name_start);
    if (name_end == std::string_view::npos || name_end - name_start > 256) {
      error = "a \"Ripping file\" line of the job is cut short";
      return false;
    }
    const std::string_view name = text.substr(name_start, name_end - name_start);
    const auto page = std::find_if(pages.begin(), pages.end(),
                                   [&](const Page& p) { return p.name == name; });
    if (page == pages.end() || seen[static_cast<std::size_t>(page - pages.begin())]) {
      error = "the job's \"Ripping file\" line names an unknown or repeated page: " +
              std::string(name);
      return false;
    }
    seen[static_cast<std::size_t>(page - pages.begin())] = true;
    const std::size_t start = name_end + kAfterName.size();
    if (text.size() - start < page->size + kAfterPage.size()) {
      error = "the job ends inside " + page->name;
      return false;
    }
    if (Checksum(job.Data() + start, page->size) != page->checksum) {
      error = "the bytes of " + page->name + " are changed in the job";
      return false;
    }
    if (text.substr(start + page->size, kAfterPage.size()) != kAfterPage) {
      error = "the job does not go on with %%EOF after " + page->name;
      return false;
    }
    page_bytes += page->size;
    at = start + page->size;
  }
  if (text.find(kBefore, at) != std::string_view::npos) {
    error = "the job has more pages than the Template";
    return false;
  }
  job_text = text.size() - page_bytes;
  if (job_text > kMaxJobText) {
    error = std::to_string(job_text) + " bytes of the job are not page bytes; the job text of a "
            "4-up sheet is a few tens of kilobytes";
    return false;
  }
  return true;
}

/// The best of the rounds, and the largest resident set seen.
struct Figures {
  double best = 1e30;
  long max_rss_kb = 0;
  std::uint64_t output_size = 0;
};

void Note(Figures& figures, const ChildRun& run, const std::string& output) {
  figures.best = std::min(figures.best, run.seconds);
  figures.max_rss_kb = std::max(figures.max_rss_kb, run.max_rss_kb);
  std::error_code ignored;
  figures.output_size = std::filesystem::file_size(output, ignored);
}

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

int Bench(const std::string& folder, std::uint64_t page_size) {
  namespace fs = std::filesystem;
  const std::string cli = FOLVANE_CLI;
  const std::string install = folder + "/install";
  const std::string out = folder + "/out";
  const std::string child_out = folder + "/child.out";
  const std::string child_err = folder + "/child.err";
  const std::string rss = folder + "/rss.txt";
  if (::access(kTimeProgram, X_OK) != 0) {
    std::fprintf(stderr, "engine_bench: %s (GNU time) is needed; run scripts/install-deps\n",
                 kTimeProgram);
    return 1;
  }
  std::error_code ec;
  fs::create_directory(install, ec);
  fs::create_directory(out, ec);
  // The install directory's own files (settings, include files, colour bar), so the
  // runs read a copy and write nothing beside the sources.
  for (const fs::directory_entry& entry : fs::directory_iterator(FOLVANE_SHARE, ec)) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), install / entry.path().filename(), ec);
  }
  if (!fs::exists(install + "/vexo6.ini")) {
    std::fprintf(stderr, "engine_bench: no settings file in %s\n", FOLVANE_SHARE);
    return 1;
  }

  std::vector<Page> pages;
  std::string names;
  for (int i = 1; i <= kPages; ++i) {
    Page page;
    page.name = "page" + std::to_string(i) + ".eps";
    page.path = folder + "/" + page.name;
    if (!WritePage(page.path, i, page_size)) {
      std::fprintf(stderr, "engine_bench: cannot write %s\n", page.path.c_str());
      return 1;
    }
    MappedFile mapped(page.path);
    if (!mapped.Ok()) {
      std::fprintf(stderr, "engine_bench: cannot read %s\n", page.path.c_str());
      return 1;
    }
    page.size = mapped.Size();
    page.checksum = Checksum(mapped.Data(), mapped.Size());
    names += (i == 1 ? "1:" : ",") + page.name;
    pages.push_back(page);
  }

  const std::string imp = folder + "/bench.imp";
  const ChildRun made = RunChild(
      {cli, "--install-dir", install, "template", "new", "-o", imp, "--layout", "4 up", "--names",
       names},
      child_out, child_err);
  if (!made.ran || made.exit_status != 0) {
    std::fprintf(stderr, "engine_bench: template new failed:\n%s", ReadSmallFile(child_err).c_str());
    return 1;
  }

  const std::string job = out + "/bench.imf";
  const std::string cat_output = out + "/cat.out";
  std::vector<std::string> cat_args = {"cat"};
  for (const Page& page : pages) cat_args.push_back(page.path);
  const std::vector<std::string> block_args = {cli,  "--install-dir", install, "impose", imp,
                                               "--dest", out, "--single", "--yes", "--quiet"};
  std::vector<std::string> line_args = block_args;
  line_args.push_back("--opi");

  // Warm the page cache with the page files and the programs.
  RunChild(cat_args, cat_output, child_err);
  fs::remove(cat_output, ec);

  Figures cat, block, line;
  std::uint64_t job_text = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Every run writes a new file: truncating the last one would cost the next
    // run the freeing of its blocks.
    const ChildRun cat_run = RunChild(cat_args, cat_output, child_err, rss);
    if (!cat_run.ran || cat_run.exit_status != 0) {
      std::fprintf(stderr, "engine_bench: cat failed:\n%s", ReadSmallFile(child_err).c_str());
      return 1;
    }
    Note(cat, cat_run, cat_output);
    fs::remove(cat_output, ec);

    for (const bool block_mode : {true, false}) {
      const ChildRun run =
          RunChild(block_mode ? block_args : line_args, child_out, child_err, rss);
      if (!run.ran || run.exit_status != 0) {
        std::fprintf(stderr, "engine_bench: impose%s failed (exit %d):\n%s",
                     block_mode ? "" : " --opi", run.exit_status, ReadSmallFile(child_err).c_str());
        return 1;
      }
      if (run.max_rss_kb <= 0) {
        std::fprintf(stderr, "engine_bench: no peak memory figure from %s\n", kTimeProgram);
        return 1;
      }
      Note(block_mode ? block : line, run, job);
      if (block_mode) {
        std::string error;
        if (!CheckBlockJob(job, pages, job_text, error)) {
          std::fprintf(stderr, "engine_bench: wrong block-mode job: %s\n", error.c_str());
          return 1;
        }
      }
      fs::remove(job, ec);
    }
  }

  const double total_mb = static_cast<double>(page_size) * kPages / 1e6;
  const double block_ratio = block.best / cat.best;
  const double line_ratio = line.best / cat.best;
  const double block_rss = static_cast<double>(block.max_rss_kb) / 1024.0;
  const double line_rss = static_cast<double>(line.max_rss_kb) / 1024.0;
  std::printf("engine: 4-up Template, %d page files of %.1f MB (%.1f MB), best of %d\n", kPages,
              static_cast<double>(page_size) / 1e6, total_mb, kRounds);
  std::printf("  cat of the page files     %8.3f s  %7.0f MB/s\n", cat.best, total_mb / cat.best);
  std::printf("  impose, block mode        %8.3f s  %7.0f MB/s  peak RSS %6.1f MB\n", block.best,
              total_mb / block.best, block_rss);
  std::printf("  impose, line mode (--opi) %8.3f s  %7.0f MB/s  peak RSS %6.1f MB\n", line.best,
              total_mb / line.best, line_rss);
  std::printf("  ratio block / cat         %8.2f   (goal: at most %.2f) %s\n", block_ratio,
              kBlockGoal, Verdict(block_ratio <= kBlockGoal));
  std::printf("  ratio line / cat          %8.2f   (goal: at most %.2f) %s\n", line_ratio,
              kLineGoal, Verdict(line_ratio <= kLineGoal));
  std::printf("  peak RSS block mode       %8.1f MB (goal: below %.0f MB) %s\n", block_rss,
              kMemoryGoalMb, Verdict(block_rss < kMemoryGoalMb));
  std::printf("  peak RSS line mode        %8.1f MB (goal: below %.0f MB) %s\n", line_rss,
              kMemoryGoalMb, Verdict(line_rss < kMemoryGoalMb));
  std::printf("  block-mode job: %d pages unchanged (checksums match), %llu bytes of job text\n",
              kPages, static_cast<unsigned long long>(job_text));
  std::printf("  line-mode job: %llu bytes (Ctrl-D, Ctrl-Z and bytes after a zero dropped)\n",
              static_cast<unsigned long long>(line.output_size));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 50;
  const std::uint64_t page_size =
      static_cast<std::uint64_t>(megabytes > 0 ? megabytes : 50) * 1000000;

  std::string folder = (std::filesystem::temp_directory_path() / "folvane-engine-bench-XXXXXX");
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("engine_bench: mkdtemp");
    return 1;
  }
  const int status = Bench(folder, page_size);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return status;
}
