/*
 * Finds a job's sheet size in its first "%%BoundingBox:" comment, builds Ghostscript command lines
 * from it and runs them through a ProgramRunner. DistilJob and RenderJob follow the same path:
 * size the job, create an empty temporary file beside the target, build a command whose output is
 * that temporary, then hand both to RunInto. RunInto renames the temporary onto the target only
 * when gs ran and exited with status 0, and unlinks it otherwise. Every command starts from
 * Command, so each carries -dSAFER, -dBATCH, -dNOPAUSE and SheetArguments, and every file name
 * given to gs passes through Unmistakable or OutputFileArgument.
 */
#include "output/ghostscript.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/paths.h"
#include "core/text.h"

namespace folvane {
namespace {

// How much of a job file SheetSizeOfJob reads when it looks for the bounding box: 1 MiB.
constexpr std::size_t kHeadBytes = 1u << 20;

// Rounds to three decimals, then strips trailing zeros: 600 gives "600.000", then "600.", then
// "600"; 595.2756 gives "595.276".
std::string Points(double value) {
  // Whole points as integers, others with their fraction.
  std::string text = Format("%.3f", value);
  while (text.back() == '0') text.pop_back();
  // The zero loop stops at the dot, so zeros in the integer part stay; only a bare trailing dot is
  // removed here.
  if (text.back() == '.') text.pop_back();
  return text;
}

/// A relative path that Ghostscript would take for something else: a switch
/// ("-"), a file of arguments ("@"), a pipe ("|") or a device ("%").
std::string Unmistakable(const std::string& path) {
  // "-job.ps" becomes "./-job.ps"; an absolute path starts with "/" and an empty path stays empty,
  // so both come back unchanged.
  return !path.empty() && std::string_view("-@|%").find(path.front()) != std::string_view::npos
             ? "./" + path
             : path;
}

// The sheet arguments come before whatever the caller appends (-r, -sOutputFile, the job), so the
// job path always ends the vector.
std::vector<std::string> Command(const std::string& device, const std::optional<SheetSize>& size,
                                 bool quiet = true) {
  std::vector<std::string> argv = {"gs"};
  if (quiet) argv.push_back("-q");
  for (const char* a : {"-dSAFER", "-dBATCH", "-dNOPAUSE"}) argv.push_back(a);
  argv.push_back("-sDEVICE=" + device);
  for (std::string& a : SheetArguments(size)) argv.push_back(std::move(a));
  return argv;
}

// Splits on LF, drops one trailing CR per line and skips empty lines: "a\r\n\nb" gives {"a", "b"}.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

/// A unique name beside `path` for Ghostscript to write into.
std::string TemporaryBeside(const std::string& path) {
  // The pattern is the target's folder (when it has one), a dot, the target's name and ".XXXXXX".
  // Keeping it in the same folder means the later rename stays within one file system.
  const std::string folder = DirectoryPart(path);
  std::string pattern = (folder.empty() ? std::string() : folder + "/") + "." + NamePart(path) +
                        ".XXXXXX";
  // mkstemp replaces the six X's in place and creates the file. Only the name is kept, so gs opens
  // the file again itself. On failure the empty result leaves errno for the caller to report.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return "";
  ::close(fd);
  return pattern;
}

}  // namespace

// The first comment that starts a line and is followed by four numbers decides the result. A
// comment that lacks four numbers, such as "(atend)", moves the search on to the next one. A box
// without area ends the search at once; later comments are not consulted.
std::optional<SheetSize> SheetSizeFromJobText(std::string_view head) {
  static constexpr std::string_view kComment = "%%BoundingBox:";
  std::size_t at = 0;
  while ((at = head.find(kComment, at)) != std::string_view::npos) {
    // Only at the start of a line.
    if (at > 0 && head[at - 1] != '\n' && head[at - 1] != '\r') {
      at += kComment.size();
      continue;
    }
    std::size_t end = head.find_first_of("\r\n", at);
    // With no line end after the comment, the npos length takes the rest of the head.
    const std::string line(head.substr(at + kComment.size(),
                                       end == std::string_view::npos ? end : end - at - kComment.size()));
    double box[4] = {0, 0, 0, 0};
    // The cast is there only because strtod reports its end position through a char*; the line is
    // only read.
    char* cursor = const_cast<char*>(line.c_str());
    int read = 0;
    for (; read < 4; ++read) {
      char* next = nullptr;
      box[read] = std::strtod(cursor, &next);
      if (next == cursor) break;
      cursor = next;
    }
    if (read < 4) {
      at += kComment.size();  // "(atend)": the box comes later, if at all
      continue;
    }
    // Width is urx - llx and height is ury - lly: "%%BoundingBox: 10 20 620 812" gives 610 x 792.
    const SheetSize size{box[2] - box[0], box[3] - box[1]};
    if (size.Width <= 0 || size.Height <= 0) return std::nullopt;
    return size;
  }
  return std::nullopt;
}

std::optional<SheetSize> SheetSizeOfJob(const std::string& path) {
  // A file that cannot be opened yields no size, so the commands are built without the sheet
  // arguments that depend on it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::string head(kHeadBytes, '\0');
  std::size_t got = 0;
  while (got < head.size()) {
    const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
    // A read interrupted by a signal is retried. Any other error, or end of file, stops reading
    // with what was read so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // Trimming to the bytes actually read keeps the zero padding out of the search.
  head.resize(got);
  return SheetSizeFromJobText(head);
}

// With a 595.276 x 841.89 sheet this gives "-dDEVICEWIDTHPOINTS=595.276",
// "-dDEVICEHEIGHTPOINTS=841.89" and "-dFIXEDMEDIA", then "-dAutoRotatePages=/None", which is added
// with or without a size.
std::vector<std::string> SheetArguments(const std::optional<SheetSize>& size) {
  std::vector<std::string> argv;
  if (size) {
    argv.push_back("-dDEVICEWIDTHPOINTS=" + Points(size->Width));
    argv.push_back("-dDEVICEHEIGHTPOINTS=" + Points(size->Height));
    argv.push_back("-dFIXEDMEDIA");
  }
  argv.push_back("-dAutoRotatePages=/None");
  return argv;
}

std::string OutputFileArgument(const std::string& name, bool numbered) {
  const std::string path = Unmistakable(name);
  std::string out;
  // "50%.pdf" gives "50%%.pdf". With `numbered`, "a%03d_%d.png" gives "a%03d_%%d.png". A "%"
  // followed by digits but no "d" is doubled, and its digits are then copied one at a time.
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%') {
      std::size_t end = i + 1;
      while (end < path.size() && path[end] >= '0' && path[end] <= '9') ++end;
      if (numbered && end < path.size() && path[end] == 'd') {
        out += path.substr(i, end + 1 - i);  // "%d", "%03d": the page number
        i = end;
        // From here on, any later "%d" is doubled like any other "%".
        numbered = false;  // one page number only
        continue;
      }
      out += "%%";
    } else {
      out += path[i];
    }
  }
  return out;
}

std::vector<std::string> DistillCommand(const std::string& job, const std::string& pdf,
                                        const std::optional<SheetSize>& size, bool quiet) {
  // The `quiet` flag is passed on to Command, which adds -q only when it is set.
  std::vector<std::string> argv = Command("pdfwrite", size, quiet);
  argv.push_back("-sOutputFile=" + OutputFileArgument(pdf));
  argv.push_back(Unmistakable(job));
  return argv;
}

std::vector<std::string> RenderCommand(const std::string& job, const std::string& picture,
                                       int dpi, const std::optional<SheetSize>& size,
                                       const std::string& device, int sheet) {
  std::vector<std::string> argv = Command(device, size);
  argv.push_back("-r" + std::to_string(dpi));
  // A sheet above 0 sets FirstPage and LastPage to that one sheet; 0 adds neither, so gs renders
  // every sheet.
  if (sheet > 0) {
    argv.push_back("-dFirstPage=" + std::to_string(sheet));
    argv.push_back("-dLastPage=" + std::to_string(sheet));
  }
  argv.push_back("-sOutputFile=" + OutputFileArgument(picture, true));
  argv.push_back(Unmistakable(job));
  return argv;
}

namespace {

/// Runs `argv`, whose output file is `temporary`, and renames it to `target`.
GhostscriptReport RunInto(ProgramRunner& runner, std::vector<std::string> argv,
                          const std::string& temporary, const std::string& target, bool sized) {
  // The checks run in order: gs not started, then a non-zero exit (its message lines are appended
  // to the error), then a failed rename. Each failure falls through to the unlink. Success returns
  // early, because the temporary no longer exists under its own name. `messages` is filled
  // whatever the outcome.
  GhostscriptReport report;
  report.sized = sized;
  const ProgramResult result = runner.Run(argv);
  report.messages = Lines(result.output);
  if (!result.started) {
    report.error = "Ghostscript (gs) could not be started: " + result.output;
  } else if (result.status != 0) {
    report.error = Format("Ghostscript failed (exit status %d)", result.status);
    for (const std::string& line : report.messages) report.error += "\n" + line;
  } else if (::rename(temporary.c_str(), target.c_str()) != 0) {
    // errno is read right after rename, before any other call can change it.
    report.error = target + "\n" + SystemErrorText(errno);
  } else {
    report.ok = true;
    return report;
  }
  ::unlink(temporary.c_str());
  return report;
}

}  // namespace

GhostscriptReport DistilJob(ProgramRunner& runner, const std::string& job,
                            const std::string& pdf, bool all_messages) {
  // The size is read before the temporary exists. When mkstemp fails, gs is never run and the
  // error names the PDF with mkstemp's errno.
  const std::optional<SheetSize> size = SheetSizeOfJob(job);
  const std::string temporary = TemporaryBeside(pdf);
  if (temporary.empty()) {
    GhostscriptReport report;
    report.error = pdf + "\n" + SystemErrorText(errno);
    return report;
  }
  return RunInto(runner, DistillCommand(job, temporary, size, !all_messages), temporary, pdf,
                 size.has_value());
}

GhostscriptReport RenderJob(ProgramRunner& runner, const std::string& job,
                            const std::string& picture, int dpi, int sheet,
                            const std::string& device) {
  // Same steps as DistilJob, with the requested sheet, resolution and device passed to
  // RenderCommand.
  const std::optional<SheetSize> size = SheetSizeOfJob(job);
  const std::string temporary = TemporaryBeside(picture);
  if (temporary.empty()) {
    GhostscriptReport report;
    report.error = picture + "\n" + SystemErrorText(errno);
    return report;
  }
  return RunInto(runner, RenderCommand(job, temporary, dpi, size, device, sheet), temporary, picture,
                 size.has_value());
}

}  // namespace folvane
