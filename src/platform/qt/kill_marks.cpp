/*
 * Sets each kill-list row's mark, tooltip and accessible description from the target at the same
 * index.
 */
#include "platform/qt/kill_marks.h"

#include <QPixmap>

#include "editor/kill_targets.h"
#include "platform/qt/qt_text.h"

namespace zorvek {

void show_kill_targets(QListWidget* kill_lst,
                       const std::vector<std::optional<std::string>>& targets, const QIcon& mark) {
  QIcon blank;
  // With a null mark the blank stays null as well, so no row gets an icon.
  if (!mark.isNull()) {
    QPixmap empty(kill_lst->iconSize());
    empty.fill(Qt::transparent);
    blank = QIcon(empty);
  }
  // With 5 rows and 3 targets only rows 0 to 2 change.
  const int count = std::min(kill_lst->count(), static_cast<int>(targets.size()));
  for (int i = 0; i < count; ++i) {
    QListWidgetItem* item = kill_lst->item(i);
    const auto& target = targets[static_cast<std::size_t>(i)];
    const QString what = to_qstring(kill_target_note(target));
    item->setData(kClosesWindowRole, target.has_value());
    item->setData(Qt::ToolTipRole, item->text() + QLatin1Char('\n') + what);
    item->setData(Qt::AccessibleDescriptionRole, what);
    item->setIcon(target ? mark : blank);
  }
}

}  // namespace zorvek
