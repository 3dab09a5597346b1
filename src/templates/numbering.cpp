#include "templates/numbering.h"

#include <algorithm>
#include <cstdint>

#include "core/text.h"

namespace folvane {
namespace {

/// Widths and precisions beyond this give nothing the cut name could show.
constexpr int kMaxField = 64;

bool IsConversion(char c) {
  return c == 'd' || c == 'i' || c == 'u' || c == 'o' || c == 'x' || c == 'X';
}

/// Reads a decimal field at `i`, limited to kMaxField.
int ReadField(std::string_view text, std::size_t& i) {
  int value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = std::min(value * 10 + (text[i] - '0'), kMaxField);
    ++i;
  }
  return value;
}

std::string Digits(std::uint64_t value, unsigned base, bool upper) {
  const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string digits;
  do {
    digits.push_back(symbols[value % base]);
    value /= base;
  } while (value != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace

std::optional<NumberPattern> NumberPattern::Parse(std::string_view text, std::string& reason) {
  NumberPattern pattern;
  pattern.text_ = std::string(text);
  bool found = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string& literal = found ? pattern.after_ : pattern.before_;
    if (text[i] != '%') {
      literal.push_back(text[i]);
      continue;
    }
    const std::size_t start = i++;
    if (i < text.size() && text[i] == '%') {
      literal.push_back('%');
      continue;
    }
    NumberPattern spec;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '-') {
        spec.left_ = true;
      } else if (c == '+') {
        spec.plus_ = true;
      } else if (c == ' ') {
        spec.space_ = true;
      } else if (c == '0') {
        spec.zero_ = true;
      } else if (c == '#') {
        spec.alternate_ = true;
      } else {
        break;
      }
    }
    spec.width_ = ReadField(text, i);
    if (i < text.size() && text[i] == '.') {
      ++i;
      spec.precision_ = ReadField(text, i);
    }
    if (i >= text.size()) {
      reason = "it ends with an unfinished conversion \"" + std::string(text.substr(start)) + "\"";
      return std::nullopt;
    }
    if (!IsConversion(text[i])) {
      reason = "\"" + std::string(text.substr(start, i - start + 1)) +
               "\" is no whole-number conversion";
      return std::nullopt;
    }
    if (found) {
      reason = "it has more than one number conversion";
      return std::nullopt;
    }
    found = true;
    pattern.left_ = spec.left_;
    pattern.plus_ = spec.plus_;
    pattern.space_ = spec.space_;
    pattern.zero_ = spec.zero_;
    pattern.alternate_ = spec.alternate_;
    pattern.width_ = spec.width_;
    pattern.precision_ = spec.precision_;
    pattern.conversion_ = text[i];
  }
  if (!found) {
    reason = "it has no number conversion";
    return std::nullopt;
  }
  return pattern;
}

std::string NumberPattern::Apply(int number) const {
  const bool is_signed = conversion_ == 'd' || conversion_ == 'i';
  std::string sign;
  std::uint64_t magnitude = 0;
  if (is_signed) {
    magnitude = number < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(number))
                           : static_cast<std::uint64_t>(number);
    if (number < 0) {
      sign = "-";
    } else if (plus_) {
      sign = "+";
    } else if (space_) {
      sign = " ";
    }
  } else {
    // Other conversions show the int's bits as an unsigned number, as printf does.
    magnitude = static_cast<std::uint32_t>(number);
  }
  const unsigned base = conversion_ == 'o' ? 8 : (conversion_ == 'x' || conversion_ == 'X') ? 16 : 10;
  std::string digits = Digits(magnitude, base, conversion_ == 'X');
  if (precision_ == 0 && magnitude == 0) digits.clear();
  if (precision_ > 0 && static_cast<int>(digits.size()) < precision_) {
    digits.insert(0, static_cast<std::size_t>(precision_) - digits.size(), '0');
  }
  std::string prefix = sign;
  if (alternate_ && conversion_ == 'o' && (digits.empty() || digits.front() != '0')) {
    digits.insert(0, 1, '0');
  }
  if (alternate_ && magnitude != 0 && base == 16) prefix += conversion_ == 'X' ? "0X" : "0x";

  const int length = static_cast<int>(prefix.size() + digits.size());
  std::string field;
  if (length >= width_) {
    field = prefix + digits;
  } else if (left_) {
    field = prefix + digits + std::string(static_cast<std::size_t>(width_ - length), ' ');
  } else if (zero_ && precision_ < 0) {
    field = prefix + std::string(static_cast<std::size_t>(width_ - length), '0') + digits;
  } else {
    field = std::string(static_cast<std::size_t>(width_ - length), ' ') + prefix + digits;
  }
  std::string name = before_ + field + after_;
  if (name.size() > kMaxNumberedName) name.resize(kMaxNumberedName);
  return name;
}

Message PatternRefused(const std::string& pattern, const std::string& reason) {
  return {Format("The numbering pattern \"%s\" cannot be used: %s.\r\nGive a pattern with one "
                 "number conversion, such as #%%d or Page %%03d; write %%%% for a percent sign.",
                 pattern.c_str(), reason.c_str()),
          "Auto Number", Icon::Warning, Buttons::Ok};
}

void NumberCounter::Start(int start, int hold) {
  counter_ = start - 1;
  SetHold(hold);
}

void NumberCounter::SetHold(int hold) {
  hold_count_ = std::max(hold, 1);
  hold_seen_ = hold_count_;
  pair_flag_ = false;
}

int NumberCounter::Next(bool pairs, int total, std::optional<NumberCursor>& cursor) {
  cursor.reset();
  if (pairs) {
    if (pair_flag_) {
      pair_flag_ = false;
      return total - counter_ + 1;
    }
    ++counter_;
    pair_flag_ = true;
    return counter_;
  }
  ++hold_seen_;
  if (hold_count_ > 1) {
    cursor = hold_seen_ == hold_count_ - 1 ? NumberCursor::Increment : NumberCursor::Hold;
  }
  if (hold_seen_ >= hold_count_) {
    ++counter_;
    hold_seen_ = 0;
  }
  return counter_;
}

}  // namespace folvane
