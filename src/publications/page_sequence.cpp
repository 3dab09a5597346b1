/*
 * Derives a page number from each page name, checks the numbers in list order, and turns the
 * findings into status lines. PageSequenceChecker::CheckPages passes the names of the referenced
 * publication's pages through PageNumberOf into CheckSequence and keeps the result. On request it
 * selects the offending pairs in the referenced page list selection, then copies Lines() into the
 * memo. While the referenced alert flag is false nothing is touched.
 */
#include "publications/page_sequence.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/text.h"

namespace folvane {

int PageNumberOf(std::string_view name) {
  const std::size_t underscore = name.find('_');
  // The search starts at the underscore itself, so digits before it are ignored: in "a12_b3" the
  // rest is "_b3" and the number is 3. A name without "_" is searched whole.
  std::string_view rest = underscore == std::string_view::npos ? name : name.substr(underscore);
  std::size_t i = 0;
  while (i < rest.size() && (rest[i] < '0' || rest[i] > '9')) ++i;
  long long value = 0;
  for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
    // Clamping at each step keeps value at most INT_MAX, so value * 10 + 9 always fits in long
    // long and the final cast cannot overflow; "_99999999999" gives INT_MAX.
    value = std::min<long long>(value * 10 + (rest[i] - '0'), INT_MAX);
  }
  return static_cast<int>(value);
}

std::vector<std::string> SequenceResult::Lines() const {
  std::vector<std::string> lines;
  if (out_of_sequence) lines.emplace_back("ERROR - Pages are out of sequence.");
  if (duplicates) lines.emplace_back("ERROR - Duplicate pages found.");
  if (missing) lines.push_back("ERROR - Pages appear to be Missing" + missing_text);
  return lines;
}

SequenceResult CheckSequence(const std::vector<int>& numbers) {
  SequenceResult result;
  const int count = static_cast<int>(numbers.size());
  // Both positions of each adjacent pair whose second number is not one more than the first are
  // recorded, so a page between two bad pairs is pushed twice: [1,2,4,5] gives positions 1 and 2.
  for (int i = 1; i < count; ++i) {
    const long long a = numbers[static_cast<std::size_t>(i - 1)];
    const long long b = numbers[static_cast<std::size_t>(i)];
    if (a + 1 != b) {
      result.out_of_sequence = true;
      result.sequence_pages.push_back(i - 1);
      result.sequence_pages.push_back(i);
    }
  }

  // Number order; equal numbers in the order of their positions compared as text,
  // as the keys "%06d,%d" sort.
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
  std::sort(order.begin(), order.end(), [&](int x, int y) {
    const int nx = numbers[static_cast<std::size_t>(x)];
    const int ny = numbers[static_cast<std::size_t>(y)];
    if (nx != ny) return nx < ny;
    // As text "10" sorts before "9", so of equal numbers at positions 9 and 10 the one at 10 comes
    // first.
    return std::to_string(x) < std::to_string(y);
  });
  for (std::size_t k = 1; k < order.size(); ++k) {
    if (numbers[static_cast<std::size_t>(order[k - 1])] == numbers[static_cast<std::size_t>(order[k])]) {
      result.duplicates = true;
      result.duplicate_pages.push_back(order[k - 1]);
      result.duplicate_pages.push_back(order[k]);
    }
  }

  // The gaps between the distinct numbers from 1 to the largest.
  long long expected = 1;
  long long listed = 0;
  long long unlisted = 0;
  int previous = INT_MIN;
  for (const int index : order) {
    const int number = numbers[static_cast<std::size_t>(index)];
    // Repeats and numbers below 1 (names without digits give 0) open no gap.
    if (number == previous || number < 1) {
      previous = number;
      continue;
    }
    previous = number;
    for (; expected < number; ++expected) {
      result.missing = true;
      // Once kMaxMissingListed numbers are listed, the rest of this gap and every later gap is
      // only counted: with 1 and 104, the numbers 2..101 are listed, and 102 and 103 give ", ...
      // (2 more)".
      if (listed == kMaxMissingListed) {
        unlisted += number - expected;
        expected = number;
        break;
      }
      result.missing_text += Format(", %lld", expected);
      ++listed;
    }
    expected = static_cast<long long>(number) + 1;
  }
  if (unlisted > 0) result.missing_text += Format(", ... (%lld more)", unlisted);
  return result;
}

bool PageSequenceChecker::CheckPages(int mode, bool select) {
  // While the alerter is off, the memo, result and selection keep what they held.
  if (!alert_on_) return false;
  memo_.clear();
  if (select) selection_.Clear();
  std::vector<int> numbers;
  numbers.reserve(pub_.Pages.size());
  for (const PublicationPage& page : pub_.Pages) numbers.push_back(PageNumberOf(page.Name));
  result_ = CheckSequence(numbers);
  // Selection follows the Clear above, so only the reported pairs end selected; mode 0 selects
  // nothing even when select is true.
  if (select && mode == 1) {
    for (const int page : result_.sequence_pages) selection_.Select(page);
  }
  if (select && mode == 2) {
    for (const int page : result_.duplicate_pages) selection_.Select(page);
  }
  memo_ = result_.Lines();
  return result_.Any();
}

bool PageSequenceChecker::CheckAndHide() {
  const bool found = CheckPages(0, false);
  if (!found) Hide();
  return found;
}

}  // namespace folvane
