// The engine's reader of a Template body: the version at the top of the file, the
// sheet line of a section, the item lines one by one, and the pre-pass that finds
// how long a section's imposed sheet becomes. It reads through a token reader its
// caller owns and keeps what it reads in the caller's RunState; its log lines go
// to the run log while RunState.Interactive is true.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/progress.h"
#include "core/token_reader.h"
#include "engine/run_state.h"

namespace folvane {

class BodyReader {
 public:
  BodyReader(TokenReader& in, RunState& state, RunLog& log) : in_(in), state_(state), log_(log) {}

  /// Reads the first token and sets TemplateVersion: 6 for "VexoV6.0", 5 for
  /// "VexoV5.0", otherwise 4 (the token is then already body content). For
  /// versions 5 and 6 reads the next token. The token that follows is left in
  /// `token`; LastTokenOffset() tells where it began.
  void ReadVersion(std::string& token);

  /// Reads the sheet line whose first token the caller holds: SheetLineWidth,
  /// SheetLineHeight and, for version 6, the "/" extension with GripCode,
  /// ShortSide and LongSide, skipping what follows up to the backslash (a plate
  /// colour and angle). Without the extension nothing after the height is consumed.
  void ReadSheetLine(std::string_view first_token);

  /// Reads the next item line into RunState: its values, PageFile, PageNumber (one
  /// up) and SectionEnd. Lines that begin with "/" set HasScale and are skipped; a
  /// line that begins with "%" becomes the SignatureTitle. True when every field
  /// of the item was read; false at the end of the input.
  bool ReadPageRecord();

  /// The pre-pass: sets ImpositionDepth for the section whose section line begins
  /// at `offset`, the summed widths of the columns as placed. The read position is
  /// `offset` again when it returns. Always true.
  bool ComputeImpositionDepth(std::uint64_t offset);

  /// The byte offset of the next token.
  std::uint64_t Position() const { return in_.Position(); }
  /// Where the token last read by this reader began.
  std::uint64_t LastTokenOffset() const { return last_token_offset_; }

 private:
  const std::string& Next();
  double NextReal();
  void ReadItemValues();
  void Log(std::string_view line);

  TokenReader& in_;
  RunState& state_;
  RunLog& log_;
  std::string token_;
  std::string line_;
  std::uint64_t last_token_offset_ = 0;
};

}  // namespace folvane
