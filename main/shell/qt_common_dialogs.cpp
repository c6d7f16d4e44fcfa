// The Qt side of the common-dialog service.
#include "main/shell/qt_common_dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QTextBrowser>
#include <QUrl>
#include <string>

#include "platform/files.h"

namespace {

// Answers requests for files, folders, fonts, help and web pages with Qt widgets, converting text
// between the interface's Latin-1 strings and QString on the way in and out. The file, folder and
// font dialogs block until the user decides and return no value on cancel. Help differs: it is one
// window that stays open between calls, is reused by the next one and is closed with this object.
constexpr int kHelpWidth = 640;
constexpr int kHelpHeight = 480;

// The length is passed along because a string_view need not end in a null character.
QString latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* as_widget(platform::WindowRef owner) {
  return static_cast<QWidget*>(owner);
}

// Qt reports a cancelled dialog as an empty path, which becomes nullopt here.
std::optional<std::string> chosen(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return path.toLatin1().toStdString();
}

// The dialogs of Qt itself, so that name filters match without regard to case everywhere.
constexpr QFileDialog::Options kFileOptions = QFileDialog::DontUseNativeDialog;

QString anchor_of(int topic) {
  return QStringLiteral("topic%1").arg(topic);
}

}  // namespace

QtCommonDialogs::~QtCommonDialogs() {
  close_help();
}

std::optional<std::string> QtCommonDialogs::open_file(platform::WindowRef owner,
                                                      const platform::FileRequest& request) {
  // Qt writes the filter the user picks back through the pointer, so it needs a local copy; the
  // new choice is not returned. Without a preselected filter a null pointer is passed instead.
  QString selected = latin1(request.selected_filter);
  return chosen(QFileDialog::getOpenFileName(
      as_widget(owner), latin1(request.title), latin1(request.start), latin1(request.filters),
      selected.isEmpty() ? nullptr : &selected, kFileOptions));
}

std::optional<std::string> QtCommonDialogs::save_file(platform::WindowRef owner,
                                                      const platform::FileRequest& request) {
  QString selected = latin1(request.selected_filter);
  return chosen(QFileDialog::getSaveFileName(
      as_widget(owner), latin1(request.title), latin1(request.start), latin1(request.filters),
      selected.isEmpty() ? nullptr : &selected, kFileOptions));
}

std::optional<std::string> QtCommonDialogs::choose_folder(platform::WindowRef owner,
                                                          std::string_view title,
                                                          std::string_view start) {
  return chosen(QFileDialog::getExistingDirectory(as_widget(owner), latin1(title), latin1(start),
                                                  kFileOptions | QFileDialog::ShowDirsOnly));
}

std::optional<platform::FontChoice> QtCommonDialogs::choose_font(
    platform::WindowRef owner, const platform::FontChoice& start) {
  QFont initial(latin1(start.face));
  // Qt does not accept a pixel size of zero or less, so such a height leaves the font's default
  // size.
  if (start.height > 0) initial.setPixelSize(start.height);
  initial.setWeight(static_cast<QFont::Weight>(start.weight));  // the same 100-900 scale
  initial.setItalic(start.italic);
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, initial, as_widget(owner));
  if (!ok) return std::nullopt;
  return platform::FontChoice{font.family().toLatin1().toStdString(), font.pixelSize(),
                              static_cast<int>(font.weight()), font.italic()};
}

// Returns false, leaving an open help window as it was, when the file cannot be read. The bytes
// read here serve just to look for the anchor; the browser loads the page itself from the file's
// URL.
bool QtCommonDialogs::show_help(platform::WindowRef, std::string_view help_file, int topic) {
  std::string bytes;
  if (!platform::read_whole_file(help_file, bytes)) return false;
  const QString page = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (help_window_.isNull()) {
    // A window of its own, as help stays open beside the program's dialogs.
    help_window_ = new QTextBrowser;
    help_window_->setObjectName(QString::fromLatin1(kHelpWindowName));
    // Closing the window also deletes it, so help_window_ must be tested for null before each use,
    // and the next request builds a new one.
    help_window_->setAttribute(Qt::WA_DeleteOnClose);
    help_window_->setWindowTitle(QStringLiteral("KELVO Help"));
    help_window_->resize(kHelpWidth, kHelpHeight);
  }
  QUrl source = QUrl::fromLocalFile(latin1(help_file));
  const QString anchor = anchor_of(topic);
  // Topic 12 is sought as name="topic12". Topic 0, or a topic the page does not name, opens the
  // page without an anchor.
  if (topic != 0 && page.contains(QStringLiteral("name=\"%1\"").arg(anchor)))
    source.setFragment(anchor);
  help_window_->setSource(source);
  help_window_->show();
  help_window_->raise();
  return true;
}

void QtCommonDialogs::close_help() {
  // The help window has no parent that would close it, so the destructor relies on this call.
  if (!help_window_.isNull()) help_window_->close();
}

// Strict parsing rejects malformed addresses instead of repairing them, and a scheme other than
// https returns false before the desktop is asked to open anything.
bool QtCommonDialogs::open_web_address(std::string_view address) {
  const QUrl url(latin1(address), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QStringLiteral("https")) return false;
  return QDesktopServices::openUrl(url);
}
