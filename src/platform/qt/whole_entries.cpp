#include "platform/qt/whole_entries.h"

#include <QHelpEvent>
#include <QStyledItemDelegate>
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

// Asks for no width of its own, so that an entry is as wide as the list, never wider: the text is
// then cut to fit rather than running on under the list's edge.
class FitWidthDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {1, QStyledItemDelegate::sizeHint(option, index).height()};
  }
};

}  // namespace

void show_entries_whole(QAbstractItemView* view) {
  view->setTextElideMode(Qt::ElideMiddle);
  // Cut to the width of the list, so that nothing hides beyond a scroll bar.
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Views that draw their entries their own way (a combo box's list) keep their delegate.
  if (view->itemDelegate()->metaObject() == &QStyledItemDelegate::staticMetaObject) {
    view->setItemDelegate(new FitWidthDelegate(view));
  }
  view->viewport()->installEventFilter(new WholeEntryTips(view));
}

}  // namespace zorvek
