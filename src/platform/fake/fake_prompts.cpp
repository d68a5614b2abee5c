/*
 * Records each message box shown and answers questions from a queue that the test fills
 * beforehand, in order.
 */
#include "platform/fake/fake_prompts.h"

#include <stdexcept>

namespace zorvek {

Answer FakePrompts::next() {
  // The hook runs before an answer is taken, while the question is already recorded in shown_.
  if (during_) during_();
  if (answers_.empty()) throw std::logic_error("a question was asked that the test did not expect");
  const Answer a = answers_.front();
  answers_.pop_front();
  return a;
}

Answer FakePrompts::ask_yes_no_cancel(const std::string& text) {
  shown_.push_back({Kind::yes_no_cancel, text});
  return next();
}

Answer FakePrompts::ask_yes_no(const std::string& text) {
  shown_.push_back({Kind::yes_no, text});
  return next();
}

// Messages and errors are only recorded and use up no queued answer.
void FakePrompts::show_message(const std::string& text) {
  shown_.push_back({Kind::message, text});
}

void FakePrompts::show_error(const std::string& text) {
  shown_.push_back({Kind::error, text});
}

}  // namespace zorvek
