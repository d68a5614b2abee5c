#include "platform/qt/qt_tray_menu.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>

#include "platform/qt/qt_text.h"

namespace zorvek {

namespace {

// The application's style, except that a menu taller than the screen scrolls rather than
// spreading into columns past the screen's edge.
class ScrollingMenuStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_Menu_Scrollable) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

const char* const kFullName = "zorvek_full_name";

// "&" would otherwise underline the next letter of the name.
QString caption_of(QString name) {
  return name.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

QtTrayMenu::QtTrayMenu(QMenu* menu, std::function<void(int)> on_environment)
    : menu_(menu), on_environment_(std::move(on_environment)) {
  menu_->setToolTipsVisible(true);
  QObject::connect(menu_, &QMenu::aboutToShow, menu_, [this] { fit(); });
}

int QtTrayMenu::count() const {
  return static_cast<int>(menu_->actions().size());
}

void QtTrayMenu::remove(int position) {
  QAction* item = menu_->actions().at(position);
  menu_->removeAction(item);
  item->deleteLater();  // it may be the item whose click is being handled
}

void QtTrayMenu::append_environment(const std::string& name, int tag) {
  const QString full = to_qstring(name);
  auto* item = new QAction(caption_of(full), menu_);
  item->setObjectName(QStringLiteral("kankyou_pop%1").arg(tag));
  item->setData(tag);
  item->setProperty(kFullName, full);
  QObject::connect(item, &QAction::triggered, menu_, [this, tag] { on_environment_(tag); });
  mark(item, name == marked_);
  menu_->addAction(item);
}

void QtTrayMenu::mark(QAction* item, bool marked) {
  item->setCheckable(marked);
  item->setChecked(marked);
}

void QtTrayMenu::mark_environment(const std::string& name) {
  marked_ = name;
  const QString full = to_qstring(name);
  for (QAction* item : menu_->actions()) {
    const QVariant item_name = item->property(kFullName);
    if (item_name.isValid()) mark(item, item_name.toString() == full);
  }
}

void QtTrayMenu::fit() {
  if (!scrolls_) {
    scrolls_ = true;
    auto* style = new ScrollingMenuStyle(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(menu_);
    menu_->setStyle(style);
  }
  const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // A third of the screen leaves room for the check mark, the margins and the submenus' arrows.
  const int widest = screen->availableGeometry().width() / 3;
  const QFontMetrics metrics = menu_->fontMetrics();
  for (QAction* item : menu_->actions()) {
    const QVariant full = item->property(kFullName);
    if (!full.isValid()) continue;
    const QString name = full.toString();
    const QString shown = metrics.elidedText(name, Qt::ElideMiddle, widest);
    item->setText(caption_of(shown));
    // The whole name where it is cut; no tooltip that only repeats the caption.
    item->setToolTip(shown == name ? QString() : name);
  }
}

}  // namespace zorvek
