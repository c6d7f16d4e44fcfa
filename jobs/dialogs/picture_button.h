// A button that shows one of three pictures of its own name: normal ("U"), pressed ("D") and
// focused ("F"), sized to the pictures, as the job library's large picture buttons are.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <string>

class PictureButton : public QAbstractButton {
 public:
  // `name` is the button's text in its template ("RESTORSYS"), which names its pictures.
  PictureButton(const std::string& name, QWidget* parent);

  QSize sizeHint() const override;
  const QImage& picture(char state) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage normal_;
  QImage pressed_;
  QImage focused_;
};

// The picture of the state ('U', 'D' or 'F') of a picture button's name: 184 x 64 pixels with
// the action's words; a null image for a name that has none.
QImage button_picture(const std::string& name, char state);
