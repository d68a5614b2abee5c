/*
 * Builds a fixed-size version dialog: a sunken panel holds the icon, name, version, maker and link
 * labels in a grid, with a default OK button below it. The program icon is not loaded in the
 * constructor but on the first show. The link label has no click signal of its own, so an event
 * filter installed on it turns a mouse release into CommentsClick. That call opens the address
 * through the shell inside run_command with the prompts object. Esc and F1 reject the dialog from
 * any control, and OK accepts it.
 */
#include "forms/qt/about_dlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "editor/command.h"
#include "editor/help.h"
#include "platform/qt/icons.h"

namespace zorvek {

namespace {

constexpr const char* kWebAddress = "https://zorvek.example.org/";

}  // namespace

TAbout_dlg::TAbout_dlg(Shell& shell, Prompts& prompts) : shell_(shell), prompts_(prompts) {
  setObjectName(QStringLiteral("About_dlg"));
  // Only the title and close buttons are kept. The size hint, together with the layout's
  // SetFixedSize below, stops the user from resizing the dialog.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QString::fromUtf8("バージョン情報"));

  auto* Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setFixedSize(48, 48);

  ProductName = new QLabel(QStringLiteral("Zorvek"), Panel1);
  ProductName->setObjectName(QStringLiteral("ProductName"));
  QFont big = ProductName->font();
  big.setPixelSize(18);
  big.setBold(true);
  ProductName->setFont(big);

  auto* version_lbl = new QLabel(QStringLiteral("Version"), Panel1);
  version_lbl->setObjectName(QStringLiteral("version_lbl"));
  // version_text joins the four compile-time version parts into one string. The public version()
  // reads the text back from this label.
  Version =
      new QLabel(QString::fromStdString(version_text(ZORVEK_VERSION_MAJOR, ZORVEK_VERSION_MINOR,
                                                     ZORVEK_VERSION_PATCH, ZORVEK_VERSION_TWEAK)),
                 Panel1);
  Version->setObjectName(QStringLiteral("Version"));
  auto* maker = new QLabel(QString::fromUtf8("Zorvek 開発チーム  2026"), Panel1);

  Comments = new QLabel(QStringLiteral("URL : ") + QLatin1String(kWebAddress), Panel1);
  Comments->setObjectName(QStringLiteral("Comments"));
  Comments->setStyleSheet(QStringLiteral("color: blue;"));
  Comments->setCursor(Qt::PointingHandCursor);
  Comments->setWordWrap(true);
  // A QLabel has no clicked signal, so eventFilter sees this label's events first and decides what
  // a click is.
  Comments->installEventFilter(this);

  auto* grid = new QGridLayout(Panel1);
  // The icon spans rows 0 and 1 of column 0, and the texts use columns 1 and 2. Only column 2
  // stretches, so any extra width goes to the version value and not to its caption.
  grid->addWidget(ProgramIcon, 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(ProductName, 0, 1, 1, 2);
  grid->addWidget(version_lbl, 1, 1);
  grid->addWidget(Version, 1, 2);
  grid->addWidget(maker, 2, 1, 1, 2);
  grid->addWidget(Comments, 3, 1, 1, 2);
  grid->setColumnStretch(2, 1);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Panel1);
  layout->addWidget(OKButton, 0, Qt::AlignHCenter);
  // SetFixedSize pins the dialog to its layout's size hint, so it grows with the texts but cannot
  // be dragged to another size.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAbout_dlg::showEvent(QShowEvent* event) {
  // Painted when first shown, not at start-up.
  if (ProgramIcon->pixmap().isNull()) {
    // The null check makes the icon load once. Later showings find the pixmap already set and go
    // straight to the base handler.
    setWindowIcon(image(Image::program));
    ProgramIcon->setPixmap(image(Image::program).pixmap(48, 48));
  }
  QDialog::showEvent(event);
}

void TAbout_dlg::keyPressEvent(QKeyEvent* event) {
  // Returning without calling the base keeps these two keys from going any further. Every other
  // key, Enter for the default OK included, reaches QDialog.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F1) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TAbout_dlg::eventFilter(QObject* watched, QEvent* event) {
  // Only a release over the link label counts as a click. Returning true keeps the label from
  // handling the release itself, and every other object and event goes to the base filter.
  if (watched == Comments && event->type() == QEvent::MouseButtonRelease) {
    CommentsClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TAbout_dlg::CommentsClick() {
  // The shell call runs inside run_command with this dialog's prompts, the same wrapper the main
  // window uses around its autostart change.
  run_command(prompts_, [this] { open_link(shell_, prompts_, kWebAddress); });
}

}  // namespace zorvek
