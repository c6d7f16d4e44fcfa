// The job library's own message boxes: MyMsgBox, a text with up to three buttons whose texts the
// caller chooses, and CMyMessageBox, a long text in a read-only field with OK.
#pragma once

#include <QDialog>
#include <string>

class QPushButton;

constexpr int kMessageBoxText = 1062;
constexpr int kMessageBoxButton5 = 5;  // "Ignore" until given a text; hidden while it has none
constexpr int kMessageBoxButton4 = 4;  // "Retry" until given a text; hidden while it has none
constexpr int kMessageBoxCancel = 2;
constexpr int kLongMessageText = 1100;
constexpr int kLongMessageOk = 1;

class MyMsgBox : public QDialog {
 public:
  explicit MyMsgBox(QWidget* parent = nullptr);

  std::string m_strCaption;
  std::string m_strIgnoreText;
  std::string m_strRetryText;
  std::string m_strCancelText = "Cancel";
  std::string m_strText;
  // The button that ended the box: 5, 4, or 2 for Cancel, Esc and Enter (which ends the box
  // without a button).
  int m_nResult = kMessageBoxCancel;

  int exec() override;

 protected:
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void end_with(int button);

  QPushButton* m_btnRetry;
  QPushButton* m_btnIgnore;
  QPushButton* m_btnCancel;
};

class CMyMessageBox : public QDialog {
 public:
  explicit CMyMessageBox(QWidget* parent = nullptr);

  std::string m_strCaption;
  std::string m_strText;

  int exec() override;
};
