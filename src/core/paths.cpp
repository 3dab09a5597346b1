/*
 * String helpers split paths into folder, name and extension, and FindWithExtension builds on
 * them, scanning the folder when the exact name is missing. The stat-based tests read mode bits
 * without opening files, and SetHeld changes only write bits. ReplaceFile writes through a
 * temporary file beside the target and renames it over the target, with SystemErrorText turning
 * errno into the text it reports.
 */
#include "core/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/text.h"
#include "core/token_reader.h"

namespace folvane {

std::string DirectoryPart(std::string_view path) {
  // Only '/' separates here: "a/b.imp" gives "a", "/b" gives "/" and "b" gives "".
  const auto slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return "";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string NamePart(std::string_view path) {
  const auto separator = path.find_last_of("/\\");
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string ExtensionOf(std::string_view path) {
  const std::string name = NamePart(path);
  const auto dot = name.find_last_of('.');
  // A name whose only dot is its first character, like ".conf", has no extension.
  if (dot == std::string::npos || dot == 0) return "";
  return name.substr(dot);
}

std::string WithExtension(std::string_view path, std::string_view extension) {
  const std::string current = ExtensionOf(path);
  std::string stem(path.substr(0, path.size() - current.size()));
  return stem + std::string(extension);
}

std::string FindWithExtension(std::string_view path, std::string_view extension) {
  const std::string exact = WithExtension(path, extension);
  if (FileExists(exact)) return exact;
  const std::string folder = DirectoryPart(exact);
  const std::string name = NamePart(exact);
  // The stem is the name less the requested extension. A candidate of equal length that starts
  // with the stem and ends in the extension in any case matches, e.g. "job.IMP" for "job.imp"; the
  // first one the folder lists is taken.
  const std::string stem = name.substr(0, name.size() - extension.size());
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                          ::closedir);
  // A folder that cannot be opened falls back to the exact name.
  if (!dir) return exact;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view candidate(entry->d_name);
    if (candidate.size() == name.size() && candidate.substr(0, stem.size()) == stem &&
        EqualsIgnoreCase(candidate.substr(stem.size()), extension)) {
      return folder.empty() ? std::string(candidate) : folder + "/" + std::string(candidate);
    }
  }
  return exact;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsCharacterDevice(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool IsHeld(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool SetHeld(const std::string& path, bool held) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // Only permission bits are kept, so chmod gets no file type bits.
  mode_t mode = st.st_mode & 07777;
  if (held) {
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    // Give back the write bits that go with the read bits, as an unheld file had.
    const mode_t umask_bits = ::umask(0);
    ::umask(umask_bits);
    // With umask 022 a held 0444 file becomes 0644: the owner always gets write, while group and
    // other get it only where they can read and the umask allows it.
    mode |= S_IWUSR;
    if (mode & S_IRGRP) mode |= S_IWGRP & ~umask_bits;
    if (mode & S_IROTH) mode |= S_IWOTH & ~umask_bits;
  }
  return ::chmod(path.c_str(), mode) == 0;
}

std::string SystemErrorText(int error_number) {
  return Format("%s(ErrorCode: %d)", std::strerror(error_number), error_number);
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error) {
  // Replace the file a symbolic link points at, not the link.
  std::string target = path;
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    target = resolved;
    std::free(resolved);
  }
  const std::string folder = DirectoryPart(target);
  // The temporary file sits in the same folder so rename can replace the target in one step;
  // mkstemp fills in XXXXXX, and the final mode is applied later with fchmod.
  std::string temp = (folder.empty() ? std::string() : folder + "/") + "." + NamePart(target) +
                     ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = SystemErrorText(errno);
    return false;
  }
  struct stat old {};
  mode_t mode = 0;
  if (::stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t umask_bits = ::umask(0);
    ::umask(umask_bits);
    // A new file gets the mode a plain create would give it under the current umask.
    mode = 0666 & ~umask_bits;
  }
  bool ok = WriteText(fd, bytes);
  // errno is saved at each failing step, so later calls cannot overwrite the first reason.
  int saved = errno;
  if (ok && ::fchmod(fd, mode) != 0) {
    ok = false;
    saved = errno;
  }
  // The data reaches the disk before the new name does.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    saved = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    // The temporary file is removed; a failure that left errno at 0 is reported as EIO.
    error = SystemErrorText(saved == 0 ? EIO : saved);
  }
  return ok;
}

}  // namespace folvane
