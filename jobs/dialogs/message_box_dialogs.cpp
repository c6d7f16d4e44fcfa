// The three-button box and the long-text box.
#include "jobs/dialogs/message_box_dialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/dialog_template.h"
#include "jobs/dialogs/window_placement.h"

namespace {

// Shows the button with its text, or keeps it hidden and disabled while the text is empty.
void offer_button(QPushButton* button, const std::string& text) {
  // Leaves the button as the constructor made it, hidden and disabled. Nothing here hides a button
  // again once it was offered.
  if (text.empty()) return;
  button->setText(job_text(text));
  button->setEnabled(true);
  button->show();
}

}  // namespace

MyMsgBox::MyMsgBox(QWidget* parent) : QDialog(parent) {
  setObjectName("MyMsgBox");
  apply_template(*this, "DialogText", 203, 101);
  auto* frame = new QLabel(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setGeometry(dialog_units(*this, 3, 3, 140, 95));
  add_static_text(*this, kMessageBoxText, "", QRect(5, 8, 136, 89));
  m_btnIgnore = add_push_button(*this, kMessageBoxButton5, "Ignore", QRect(150, 39, 50, 14));
  m_btnRetry = add_push_button(*this, kMessageBoxButton4, "Retry", QRect(150, 60, 50, 14));
  m_btnCancel = add_push_button(*this, kMessageBoxCancel, "Cancel", QRect(150, 84, 50, 14));
  // Ignore and Retry start out of use; exec brings back those that were given a text.
  for (QPushButton* hidden : {m_btnIgnore, m_btnRetry}) {
    hidden->setEnabled(false);
    hidden->hide();
  }
  connect(m_btnIgnore, &QPushButton::clicked, this, [this] { end_with(kMessageBoxButton5); });
  connect(m_btnRetry, &QPushButton::clicked, this, [this] { end_with(kMessageBoxButton4); });
  connect(m_btnCancel, &QPushButton::clicked, this, &MyMsgBox::reject);
}

// The caller fills the text members after construction, so they reach the controls only here, just
// before the box is shown.
int MyMsgBox::exec() {
  find_control_as<QLabel>(this, kMessageBoxText)->setText(job_text(m_strText));
  setWindowTitle(job_text(m_strCaption));
  offer_button(m_btnIgnore, m_strIgnoreText);
  offer_button(m_btnRetry, m_strRetryText);
  // An empty text keeps the "Cancel" label from the constructor; unlike the other two, this button
  // is never hidden.
  if (!m_strCancelText.empty()) m_btnCancel->setText(job_text(m_strCancelText));
  center_dialog(this);
  return QDialog::exec();
}

// Stores the button before accept ends exec, so the result is ready when exec returns.
void MyMsgBox::end_with(int button) {
  m_nResult = button;
  accept();
}

// Enter is caught before QDialog can turn it into a click on a default button. It accepts without
// touching m_nResult, which in a fresh box is still the value for Cancel. Other keys, Esc among
// them, go on to QDialog.
void MyMsgBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Cancel, Esc and closing the window all arrive here, because QDialog routes the last two through
// reject.
void MyMsgBox::reject() {
  m_nResult = kMessageBoxCancel;
  QDialog::reject();
}

CMyMessageBox::CMyMessageBox(QWidget* parent) : QDialog(parent) {
  setObjectName("CMyMessageBox");
  apply_template(*this, "Dialog", 282, 97);
  auto* text = new QPlainTextEdit(this);
  place_control(text, kLongMessageText, 3, 3, 276, 72);
  text->setReadOnly(true);
  // Without wrapping, the lines keep the breaks of the given text and long ones are reached by
  // scrolling.
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* ok = add_push_button(*this, kLongMessageOk, "OK", QRect(116, 80, 50, 14), true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Like MyMsgBox, takes the caption and text at the moment of showing, so they must be set before
// this call.
int CMyMessageBox::exec() {
  find_control_as<QPlainTextEdit>(this, kLongMessageText)->setPlainText(job_text(m_strText));
  setWindowTitle(job_text(m_strCaption));
  center_dialog(this);
  return QDialog::exec();
}
