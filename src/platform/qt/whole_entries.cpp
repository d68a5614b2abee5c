#include "platform/qt/whole_entries.h"

#include <QHelpEvent>
#include <QToolTip>

namespace zorvek {

namespace {

class WholeEntryTips : public QObject {
 public:
  explicit WholeEntryTips(QAbstractItemView* view) : QObject(view), view_(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = view_->indexAt(help->pos());
    // Entries with a tooltip of their own, and places off the entries, as usual.
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid()) return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect rect = view_->visualRect(index);
    if (view_->fontMetrics().horizontalAdvance(text) + 2 * kTextMargin <= rect.width()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), text, view_->viewport(), rect);
    }
    return true;
  }

 private:
  // Room a style leaves beside an entry's text, at most.
  static constexpr int kTextMargin = 4;
  QAbstractItemView* view_;
};

}  // namespace

void show_entries_whole(QAbstractItemView* view) {
  view->setTextElideMode(Qt::ElideMiddle);
  // Cut to the width of the list, so that nothing hides beyond a scroll bar.
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->viewport()->installEventFilter(new WholeEntryTips(view));
}

}  // namespace zorvek
