// Path and file helpers: directory and name parts (names written on Windows split
// on both separators), extension lookup that tolerates the case of the extension
// on a case-sensitive file system, held (read-only) files by their mode bits, the
// character-device test, and whole-file replacement that never leaves a
// half-written file.
#pragma once

#include <string>
#include <string_view>

namespace folvane {

/// The folder of a path, without its trailing separator; "" when it has none.
std::string DirectoryPart(std::string_view path);
/// The name and extension of a path, split on both '/' and '\'.
std::string NamePart(std::string_view path);
/// The extension of the name part with its dot, e.g. ".imp"; "" when it has none.
std::string ExtensionOf(std::string_view path);
/// The path with its extension (if any) replaced by `extension` (which has its dot).
std::string WithExtension(std::string_view path, std::string_view extension);

/// The file named by `path` with `extension`: that exact name when it exists,
/// otherwise an existing file whose name differs only in the case of the
/// extension, otherwise the exact name (which does not exist).
std::string FindWithExtension(std::string_view path, std::string_view extension);

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
bool IsCharacterDevice(const std::string& path);
/// A held file has no write bits in its mode. This is decided from the mode, not by
/// asking whether this user may write, since root may write anything.
bool IsHeld(const std::string& path);
/// Clears (held) or restores (not held) the write bits; false when it cannot.
bool SetHeld(const std::string& path, bool held);

/// The system's text for an error number, then "(ErrorCode: n)".
std::string SystemErrorText(int error_number);

/// Writes `bytes` to a new temporary file in the folder of `path` and renames it
/// over `path`, so the old contents stay until the new ones are complete. The new
/// file keeps the old one's mode. On failure `error` says why and `path` is as it
/// was.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace folvane
