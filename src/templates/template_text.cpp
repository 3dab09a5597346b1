/*
 * Checks and trims the quoted texts of a Template file. TextProblem refuses a text with a reason,
 * and CarriedText quietly makes a typed text fit; both judge bytes by IsUncarriedByte, so they
 * agree on what the file can hold.
 */
#include "templates/template_text.h"

#include "core/text.h"

namespace folvane {

bool IsUncarriedByte(char c) {
  const int low = static_cast<unsigned char>(c) & 0x7F;
  return low == 0 || low == 10 || low == 13 || low == 26 || low == '"';
}

std::string TextProblem(std::string_view text, std::size_t limit) {
  // Length is checked first, so an over-long text is reported as too long even when it also holds
  // an uncarried byte.
  if (text.size() > limit) return Format("it is longer than %zu characters", limit);
  if (!text.empty() && text.front() == '/') return "it may not begin with \"/\"";
  for (const char c : text) {
    if (IsUncarriedByte(c)) return "it holds a character the file cannot carry";
  }
  return "";
}

std::string CarriedText(std::string_view text, std::size_t limit) {
  std::string carried;
  std::size_t i = 0;
  while (i < text.size()) {
    // One character: a lead byte and its continuation bytes (10xxxxxx). A
    // character with an uncarried byte goes whole, so no half character stays.
    std::size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    const std::string_view character = text.substr(i, end - i);
    // A "/" is dropped only while nothing has been kept yet, which includes a "/" that comes right
    // after dropped characters.
    bool keep = !(carried.empty() && character == "/");
    for (const char c : character) keep = keep && !IsUncarriedByte(c);
    if (keep) {
      // The copy stops at the first character that would pass the limit. For example, "abcé" with
      // limit 4 gives "abc", because 3 + 2 bytes is more than 4.
      if (carried.size() + character.size() > limit) break;
      carried += character;
    }
    i = end;
  }
  return carried;
}

Message NameRefused(const std::string& name, const std::string& problem) {
  return {Format("\"%s\" cannot be a page name: %s.", name.c_str(), problem.c_str()),
          "Page Name", Icon::Warning, Buttons::Ok};
}

}  // namespace folvane
