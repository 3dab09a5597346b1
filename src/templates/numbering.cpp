/*
 * Gives the Auto Number tool its names and numbers. NumberedName expands a pattern and cuts the
 * result, PatternRefused words the refusal, and NumberCounter keeps the run across clicks. Start
 * or SetStart must come before Next, so that the counter sits one below the wanted number.
 */
#include "templates/numbering.h"

#include <algorithm>

#include "core/text.h"

namespace folvane {

std::string NumberedName(const PageNamePattern& pattern, int number) {
  std::string name = ExpandPageName(pattern, number);
  if (name.size() > kMaxNumberedName) name.resize(kMaxNumberedName);
  return name;
}

Message PatternRefused(const std::string& pattern) {
  return {Format("The numbering pattern \"%s\" cannot be used.\r\nGive a pattern with exactly "
                 "one number conversion, such as #%%d or Page %%03d, and %%%% for a percent "
                 "sign; the names go into the Template in quotes, so no double quote.",
                 pattern.c_str()),
          "Auto Number", Icon::Warning, Buttons::Ok};
}

void NumberCounter::Start(int start, int hold) {
  counter_ = start - 1;
  SetHold(hold);
}

void NumberCounter::SetHold(int hold) {
  hold_count_ = std::max(hold, 1);
  // Starting hold_seen_ full makes the first Next advance at once: start 1 with hold 2 gives 1, 1,
  // 2, 2.
  hold_seen_ = hold_count_;
  pair_flag_ = false;
}

int NumberCounter::Next(bool pairs, int total, std::optional<NumberCursor>& cursor) {
  cursor.reset();
  if (pairs) {
    if (pair_flag_) {
      pair_flag_ = false;
      // In pairs the hold count is ignored; with a total of 8 the clicks give 1, 8, 2, 7.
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
