// The About box.
#include "main/shell/services/about_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <charconv>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/shell/services/window_utilities.h"
#include "main/shell/startup/program_icons.h"

#ifndef KELVO_VERSION
// Builds the About box from a picture drawn in code, two icons, version and build texts, credits
// and an OK button. There is no layout: the constructor places each control by pixel arithmetic,
// working downwards, because the button and the dialog's height depend on the measured height of
// the credits. The two text functions take their input as arguments and do not touch the dialog.
#define KELVO_VERSION ""
#endif
#ifndef KELVO_BUILD_STAMP
// The text after ">>" is cut off by build_label, so "local build" is not shown.
#define KELVO_BUILD_STAMP "KELVO " __DATE__ " >> local build"
#endif

namespace {

constexpr int kPictureX = 5;
constexpr int kPictureY = 5;
constexpr int kPictureWidth = 312;
constexpr int kPictureHeight = 227;
constexpr int kIconSize = 32;
constexpr int kIconY = 20;
constexpr int kVersionY = 72;
constexpr int kCreditsY = 242;
constexpr int kButtonGap = 8;
// Measured from the bottom of the credits, so it has to hold the gap of 8 and the button: 37
// pixels remain below the button's top edge.
constexpr int kBottomMargin = 45;
constexpr int kDialogWidth = 480;
constexpr const char* kCredits =
    "KELVO GC/MS Analysis\nwritten by the KELVO development team\nwith thanks to every analyst "
    "who tested it";

// "TARQFIN": a chromatogram with its peaks over a pale field.
QPixmap picture() {
  QPixmap pixmap(kPictureWidth, kPictureHeight);
  pixmap.fill(QColor(0xf4, 0xf6, 0xfa));
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x60, 0x70, 0x90), 1));
  painter.drawLine(20, 200, 300, 200);
  painter.drawLine(20, 200, 20, 20);
  painter.setPen(QPen(QColor(0x1f, 0x4e, 0x9a), 2));
  // Each pair is a peak's x and the y of its tip. As y grows downwards, {130, 30} is the tallest.
  const int peaks[][2] = {{60, 60}, {95, 140}, {130, 30}, {180, 110}, {230, 75}, {270, 150}};
  QPainterPath trace(QPointF(20, 198));
  // A peak is a triangle 16 pixels wide on the baseline at 198: {60, 60} runs from (52, 198) up to
  // (60, 60) and down to (68, 198). Tips closer than 16 pixels would make the trace run backwards.
  for (const auto& peak : peaks) {
    trace.lineTo(peak[0] - 8, 198);
    trace.lineTo(peak[0], peak[1]);
    trace.lineTo(peak[0] + 8, 198);
  }
  trace.lineTo(300, 198);
  painter.drawPath(trace);
  return pixmap;
}

QLabel* add_label(QWidget* dialog, int id, const QString& text) {
  auto* label = new QLabel(text, dialog);
  set_control_id(label, id);
  // Without a layout nothing else sizes the label, and the constructor centres texts by their
  // width.
  label->adjustSize();
  return label;
}

QString latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Takes the first two numbers of the version: "2.5.1" gives 2.5, as parsing stops at the second
// point. An empty text, "2" or "2.x" gives 1.0, because both numbers must parse before either
// replaces its default.
std::string format_version_text(std::string_view version, std::string_view build_date) {
  int major = 1;
  int minor = 0;
  const char* end = version.data() + version.size();
  int parsed_major = 0;
  int parsed_minor = 0;
  auto first = std::from_chars(version.data(), end, parsed_major);
  // The end is tested before the point is read, since "2" leaves first.ptr at the end of the text.
  if (first.ec == std::errc() && first.ptr != end && *first.ptr == '.' &&
      std::from_chars(first.ptr + 1, end, parsed_minor).ec == std::errc()) {
    major = parsed_major;
    minor = parsed_minor;
  }
  return "Version " + std::to_string(major) + "." + std::to_string(minor) + "\r\n \r\n" +
         std::string(build_date);
}

// Keeps the stamp up to and including ">>", or all of it when there is no such mark.
std::string build_label(std::string_view stamp) {
  const std::size_t mark = stamp.find(">>");
  return std::string(mark == std::string_view::npos ? stamp : stamp.substr(0, mark + 2));
}

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("ABOUT"));
  setWindowTitle(QStringLiteral("KELVO GC/MS Analysis"));
  const int w = kDialogWidth;
  auto* image = add_label(this, kAboutPicture, QString());
  image->setPixmap(picture());
  image->setGeometry(kPictureX, kPictureY, kPictureWidth, kPictureHeight);
  auto* first_icon = add_label(this, kAboutProgramIcon, QString());
  first_icon->setPixmap(program_icon());
  // With a width of 480 the icons start at x = 1060 / 3 = 353 and 1250 / 3 = 416, both right of
  // the picture, which ends at 317.
  first_icon->setGeometry((w + 580) / 3, kIconY, kIconSize, kIconSize);
  auto* second_icon = add_label(this, kAboutSecondIcon, QString());
  second_icon->setPixmap(search_program_icon());
  second_icon->setGeometry((2 * w + 290) / 3, kIconY, kIconSize, kIconSize);
  // The version text keeps its lines; a Qt label breaks at "\n".
  std::string version = format_version_text(KELVO_VERSION, __DATE__);
  // Each pass removes one carriage return, until none is left.
  for (std::size_t at; (at = version.find('\r')) != std::string::npos;) version.erase(at, 1);
  auto* version_label = add_label(this, kAboutVersion, latin1(version));
  version_label->setAlignment(Qt::AlignHCenter);
  version_label->adjustSize();
  // Centres the text on x = (480 + 322) / 2 = 401, the middle of the space between 322 and the
  // right edge.
  version_label->move((w + 322 - version_label->width()) / 2, kVersionY);
  auto* label = add_label(this, kAboutBuildLabel, latin1(build_label(KELVO_BUILD_STAMP)));
  // The label's bottom edge lands on 232, level with the picture's (5 + 227).
  label->move((w + 322 - label->width()) / 2, kPictureHeight + 5 - label->height());
  auto* credits = add_label(this, kAboutCredits, QString::fromLatin1(kCredits));
  credits->setAlignment(Qt::AlignHCenter);
  credits->adjustSize();
  credits->move((w - credits->width()) / 2, kCreditsY);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  set_control_id(ok, 1);
  ok->setDefault(true);
  ok->adjustSize();
  // The credits' height depends on the font, so it is read after adjustSize, and the button and
  // dialog height follow from it.
  const int credits_bottom = credits->y() + credits->height();
  ok->move((w - ok->width()) / 2, credits_bottom + kButtonGap);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  setFixedSize(w, credits_bottom + kBottomMargin);
  // Comes last, when the dialog has its final size.
  center_dialog(this);
}
