// The super check partial file MASTER.SCP: the calls known to be active in
// contests, one a line, with "#" comments. While a call is typed the logger
// shows those that contain the text so far, after the log's own matches.
//
// A lookup must keep up with typing over a file of a few hundred thousand
// calls, so the calls are indexed by the pairs of adjacent characters they
// hold: a text of two or more characters is looked for only in the calls
// that hold its rarest pair, in file order.
//
// Besides the calls that contain the text, the file gives those one edit
// away from it (a busted call: SM5ABX typed where SM5ABC is active). In the
// text, '?' stands for any one character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalmo {

inline constexpr char kWildcard = '?';

// Whether call holds pattern somewhere, each '?' of pattern matching any
// one character.
bool holdsPattern(std::string_view call, std::string_view pattern);

// The station of a call without its portable forms: the longest of its
// parts between '/' (SM5ABC of SM5ABC/P and of OH/SM5ABC).
std::string_view baseCall(std::string_view call);

// Whether call is exactly one edit from text: one character changed, added
// or left out, '?' of text matching any one character.
bool isOneEditAway(std::string_view text, std::string_view call);

// A call the operator may have meant by text and that the exact matches do
// not show: it does not hold text, and it is one edit away from text, or
// its station (baseCall) is the text's station or one edit from it.
bool isNearMiss(std::string_view text, std::string_view call);

class SuperCheckPartial {
 public:
  // The longest call kept: the length of the log's CALL field.
  static constexpr size_t kMaxCallLength = 14;

  // Reads the file's text: one call a line (CR LF or LF), blanks around it
  // ignored, letters taken in upper case; from "#" to the end of the line is
  // a comment, and empty lines are skipped. A line that is not a call (a
  // character other than a letter, a digit or "/", or more than
  // kMaxCallLength of them) is left out and counted.
  static SuperCheckPartial parse(std::string_view text);

  size_t size() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
  bool empty() const { return size() == 0; }
  // Lines left out because they do not hold a call.
  size_t skippedLines() const { return skippedLines_; }
  std::string_view call(size_t i) const {
    return std::string_view(calls_).substr(offsets_[i], offsets_[i + 1] - offsets_[i]);
  }

  // Gives visit(call) each call that contains text (in either case, '?'
  // for any one character), in file order, until visit returns false.
  template <class Visit>
  void forEachContaining(std::string_view text, Visit visit) const {
    std::string upper;
    if (empty() || !upperCall(text, upper)) return;
    const std::optional<size_t> pair = rarestPair(upper);
    if (!pair) {
      for (size_t i = 0; i < size(); ++i)
        if (holdsPattern(call(i), upper) && !visit(call(i))) return;
      return;
    }
    for (uint32_t p = pairStart_[*pair]; p < pairStart_[*pair + 1]; ++p) {
      std::string_view c = call(postings_[p]);
      if (holdsPattern(c, upper) && !visit(c)) return;
    }
  }

  // Gives visit(call) each call that is a near miss of text (isNearMiss), in
  // file order, until visit returns false.
  template <class Visit>
  void forEachNearMiss(std::string_view text, Visit visit) const {
    std::string upper;
    if (empty() || !upperCall(text, upper)) return;
    for (size_t i = 0; i < size(); ++i)
      if (isNearMiss(upper, call(i)) && !visit(call(i))) return;
  }

 private:
  static constexpr size_t kSymbols = 37;  // A-Z, 0-9, '/'
  static constexpr size_t kPairs = kSymbols * kSymbols;

  // text in upper case into upper; false when it holds a character that no
  // call has ('?' is kept).
  static bool upperCall(std::string_view text, std::string& upper);
  // The pair of adjacent characters of text held by the fewest calls; none
  // when text has no pair without '?'.
  std::optional<size_t> rarestPair(std::string_view text) const;
  void buildIndex();

  std::string calls_;              // every call, one after the other
  std::vector<uint32_t> offsets_;  // where call i starts; one more at the end
  // For each pair, the calls that hold it: postings_[pairStart_[pair] ..
  // pairStart_[pair + 1]), each call once, in file order.
  std::vector<uint32_t> pairStart_;
  std::vector<uint32_t> postings_;
  size_t skippedLines_ = 0;
};

}  // namespace kalmo
