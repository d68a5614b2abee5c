// Label over a QLabel.
#pragma once

#include <QLabel>

#include "platform/label.h"
#include "platform/qt/qt_text.h"

namespace zorvek {

class QtLabel : public Label {
 public:
  // spoken: what a screen reader says for the label, with %1 for its text; empty: the text alone.
  explicit QtLabel(QLabel* label, QString spoken = {})
      : label_(label), spoken_(std::move(spoken)) {}
  std::string text() const override { return from_qstring(label_->text()); }
  void set_text(const std::string& text) override {
    label_->setText(to_qstring(text));
    if (!spoken_.isEmpty()) label_->setAccessibleName(spoken_.arg(label_->text()));
  }

 private:
  QLabel* label_;
  QString spoken_;
};

}  // namespace zorvek
