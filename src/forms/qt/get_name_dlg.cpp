/*
 * Implements a one-line name dialog whose child controls are made only when it is first shown or
 * run through show_modal. Until then, the prompt and text set by callers are kept in members, and
 * build copies them into the new controls. show_modal runs the dialog through its owner and
 * reports success only for an accepted, non-empty name. accept refuses any name that does not
 * convert exactly to CP932 and keeps the dialog open after a warning. OK stays enabled only while
 * the edit holds text.
 */
#include "forms/qt/get_name_dlg.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/codec.h"
#include "platform/qt/qt_text.h"

namespace zorvek {

Tget_name_dlg::Tget_name_dlg(const DialogOwner& owner)
    : owner_(owner), prompt_(QString::fromUtf8("保存名")) {
  setObjectName(QStringLiteral("get_name_dlg"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QString::fromUtf8("名前をつけて保存"));
  // The 312 by 126 size matches the absolute positions that build gives each control. No layout is
  // used.
  setFixedSize(312, 126);
}

void Tget_name_dlg::build() {
  // The edit's existence marks the controls as built, so a later show_modal or showEvent returns
  // here at once.
  if (newname_edt != nullptr) return;
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 298, 71);

  title_lbl = new QLabel(prompt_, this);
  title_lbl->setObjectName(QStringLiteral("title_lbl"));
  title_lbl->move(24, 16);
  title_lbl->adjustSize();

  // The edit starts with the text that set_text stored before the first build, or an empty one.
  newname_edt = new QLineEdit(text_, this);
  newname_edt->setObjectName(QStringLiteral("newname_edt"));
  newname_edt->setGeometry(32, 40, 257, newname_edt->sizeHint().height());
  title_lbl->setBuddy(newname_edt);
  newname_edt->setAccessibleName(prompt_);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(79, 91, 75, 25);
  OKBtn->setDefault(true);
  OKBtn->setAutoDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

  CancelBtn = new QPushButton(QString::fromUtf8("キャンセル"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setGeometry(159, 91, 75, 25);
  // Cancel is not auto-default, so giving it focus does not take Enter away from the default OK.
  CancelBtn->setAutoDefault(false);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  connect(newname_edt, &QLineEdit::textChanged, this, [this] { newname_edtChange(); });
  // This first call runs once, so OK starts disabled when the preset text is empty.
  newname_edtChange();
}

void Tget_name_dlg::set_caption(const std::string& caption) {
  setWindowTitle(to_qstring(caption));
}

void Tget_name_dlg::set_prompt(const std::string& prompt) {
  prompt_ = to_qstring(prompt);
  // Before build there is no label yet. The stored prompt_ is used when build makes the label.
  if (title_lbl == nullptr) return;
  title_lbl->setText(prompt_);
  title_lbl->adjustSize();
  newname_edt->setAccessibleName(prompt_);
}

void Tget_name_dlg::set_text(const std::string& text) {
  text_ = to_qstring(text);
  if (newname_edt != nullptr) newname_edt->setText(text_);
}

std::string Tget_name_dlg::text() const {
  // Before the first build, the text stored by set_text is returned unchanged.
  return from_qstring(newname_edt != nullptr ? newname_edt->text() : text_);
}

bool Tget_name_dlg::show_modal() {
  build();
  // Focus plus a full selection lets typing replace the proposed name at once.
  newname_edt->setFocus();
  newname_edt->selectAll();
  // A disabled OK cannot be pressed, Enter included; the check keeps it so whatever the style.
  return owner_.exec(*this) == QDialog::Accepted && !newname_edt->text().isEmpty();
}

void Tget_name_dlg::showEvent(QShowEvent* event) {
  build();
  QDialog::showEvent(event);
}

void Tget_name_dlg::accept() {
  // QString::toStdString gives UTF-8, which is what the exact CP932 conversion is tested on.
  if (!codec::to_cp932_exact(newname_edt->text().toStdString())) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                    QString::fromUtf8("「%1」には、保存できない文字が含まれています。")
                        .arg(newname_edt->text()),
                    QMessageBox::Ok, this);
    // The warning is run through the owner on behalf of this dialog. Returning without the base
    // accept leaves the dialog open with the text still there to correct.
    owner_.for_dialog(this).exec(box);
    return;
  }
  QDialog::accept();
}

void Tget_name_dlg::newname_edtChange() {
  // textChanged fires for typed text and for setText alike, so a caller's preset name also updates
  // OK.
  OKBtn->setEnabled(!newname_edt->text().isEmpty());
}

}  // namespace zorvek
