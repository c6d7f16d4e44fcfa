// The Qt side of the common-dialog service.
#include "main/shell/services/qt_common_dialogs.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <string>

#include "main/shell/services/help.h"
#include "platform/files.h"

namespace {

constexpr int kHelpWidth = 640;
constexpr int kHelpHeight = 480;

QString latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The cast checks nothing at run time, so an owner must be a QWidget or null.
QWidget* as_widget(platform::WindowRef owner) {
  return static_cast<QWidget*>(owner);
}

// Qt reports a cancelled file dialog as an empty path; callers of the service get nullopt instead.
std::optional<std::string> chosen(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return path.toLatin1().toStdString();
}

// The dialogs of Qt itself, so that name filters match without regard to case everywhere.
constexpr QFileDialog::Options kFileOptions = QFileDialog::DontUseNativeDialog;

// The OK button of Qt's own file dialog, the accepting button of its box.
QPushButton* folder_dialog_ok(QFileDialog& dialog) {
  // Works because the dialogs are Qt's own: a native dialog would have no button box among its
  // children.
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  if (buttons == nullptr) return nullptr;
  // Goes by role, as the label of the accepting button differs with the mode of the dialog.
  for (QAbstractButton* button : buttons->buttons())
    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
      return qobject_cast<QPushButton*>(button);
  return nullptr;
}

// A file dialog of its own: with a Help button, a default suffix or one that follows the filter.
std::optional<std::string> run_file_dialog(QWidget* owner, const platform::FileRequest& request,
                                           QFileDialog::AcceptMode mode) {
  QFileDialog dialog(owner, latin1(request.title));
  dialog.setObjectName(QString::fromLatin1(kFileDialogName));
  dialog.setOptions(kFileOptions);
  dialog.setAcceptMode(mode);
  // Opening takes only a file that exists, while saving must also take a new name.
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  // The filters come in the ";;" form that Qt's static functions take, so one request serves both
  // ways. They must be set before one of them is selected.
  dialog.setNameFilters(latin1(request.filters).split(QStringLiteral(";;")));
  if (!request.selected_filter.empty()) dialog.selectNameFilter(latin1(request.selected_filter));
  const QString start = latin1(request.start);
  // "/data/run.dat" gives the folder "/data/" and the name "run.dat". The slash stays with the
  // folder so that "/run.dat" gives "/" and not an empty folder. Without a slash the whole start
  // is the name and the folder is left alone.
  const qsizetype cut = start.lastIndexOf(QLatin1Char('/'));
  if (cut >= 0) dialog.setDirectory(start.left(cut + 1));
  dialog.selectFile(cut >= 0 ? start.mid(cut + 1) : start);
  // Qt appends this to a name typed without a suffix.
  dialog.setDefaultSuffix(latin1(request.default_suffix));
  if (request.suffix_for_filter) {
    // The rule runs only when a filter is selected from here on, so until then
    // request.default_suffix holds, also for the filter selected above.
    const auto rule = request.suffix_for_filter;
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, rule](const QString& filter) {
                       dialog.setDefaultSuffix(latin1(rule(filter.toLatin1().toStdString())));
                     });
  }
  if (request.help_context != 0) {
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
      QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
      const int context = request.help_context;
      // This is the free show_help of help.h, which turns the context into a topic and supplies
      // the help file itself, hence the null name.
      QObject::connect(help, &QPushButton::clicked, &dialog,
                       [&dialog, context] { show_help(&dialog, nullptr, kHelpTopic, context); });
    }
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return chosen(dialog.selectedFiles().constFirst());
}

// Qt's static functions offer no way to add a Help button or a default suffix, so a request with
// either is run by run_file_dialog.
bool needs_own_dialog(const platform::FileRequest& request) {
  return request.help_context != 0 || !request.default_suffix.empty() ||
         request.suffix_for_filter != nullptr;
}

// Topic 1103 gives "topic1103", the name that the help page must carry at that place.
QString anchor_of(int topic) {
  return QStringLiteral("topic%1").arg(topic);
}

}  // namespace

QtCommonDialogs::~QtCommonDialogs() {
  // The help window has no parent that would take it down, so it is closed here with the service.
  close_help();
}

std::optional<std::string> QtCommonDialogs::open_file(platform::WindowRef owner,
                                                      const platform::FileRequest& request) {
  if (needs_own_dialog(request))
    return run_file_dialog(as_widget(owner), request, QFileDialog::AcceptOpen);
  // Qt reads the first filter to show from this string and writes the user's choice back into it,
  // so it needs a copy of its own. That choice is dropped, and a null pointer leaves the first
  // filter to Qt.
  QString selected = latin1(request.selected_filter);
  return chosen(QFileDialog::getOpenFileName(
      as_widget(owner), latin1(request.title), latin1(request.start), latin1(request.filters),
      selected.isEmpty() ? nullptr : &selected, kFileOptions));
}

std::optional<std::string> QtCommonDialogs::save_file(platform::WindowRef owner,
                                                      const platform::FileRequest& request) {
  if (needs_own_dialog(request))
    return run_file_dialog(as_widget(owner), request, QFileDialog::AcceptSave);
  QString selected = latin1(request.selected_filter);
  // Unlike the open call this accepts a name that does not exist yet, and Qt asks before an
  // existing file is chosen.
  return chosen(QFileDialog::getSaveFileName(
      as_widget(owner), latin1(request.title), latin1(request.start), latin1(request.filters),
      selected.isEmpty() ? nullptr : &selected, kFileOptions));
}

std::optional<std::string> QtCommonDialogs::choose_folder(platform::WindowRef owner,
                                                          std::string_view title,
                                                          std::string_view start,
                                                          const platform::FolderTest& test) {
  QFileDialog dialog(as_widget(owner), latin1(title), latin1(start));
  dialog.setObjectName(QString::fromLatin1(kFolderDialogName));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(kFileOptions | QFileDialog::ShowDirsOnly);
  if (test) {
    // OK follows the test for the folder the dialog would answer now.
    auto follow = [&dialog, &test](const QString& folder) {
      if (QPushButton* ok = folder_dialog_ok(dialog))
        ok->setEnabled(test(folder.toLatin1().toStdString()));
    };
    // One signal tells of a highlighted entry, the other of a folder gone into; both change what
    // OK would answer.
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, follow);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, follow);
    // The start folder raises neither signal reliably, so it is tested once by hand. The zero
    // timer delays that until the event loop of exec() runs, and the dialog as context drops it if
    // the dialog is gone.
    QTimer::singleShot(0, &dialog,
                       [&dialog, follow] { follow(dialog.directory().absolutePath()); });
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString folder = dialog.selectedFiles().constFirst();
  // The button only follows the signals, so the final answer is tested once more. A folder that
  // fails reads like a cancelled dialog.
  if (test && !test(folder.toLatin1().toStdString())) return std::nullopt;
  return chosen(folder);
}

std::optional<platform::FontChoice> QtCommonDialogs::choose_font(
    platform::WindowRef owner, const platform::FontChoice& start) {
  QFont initial(latin1(start.face));
  // Qt takes only pixel sizes above zero; any other height leaves the default size of the font.
  if (start.height > 0) initial.setPixelSize(start.height);
  initial.setWeight(static_cast<QFont::Weight>(start.weight));  // the same 100-900 scale
  initial.setItalic(start.italic);
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, initial, as_widget(owner));
  // A cancelled dialog still returns a font, the initial one, so only `ok` tells the two apart.
  if (!ok) return std::nullopt;
  return platform::FontChoice{font.family().toLatin1().toStdString(), font.pixelSize(),
                              static_cast<int>(font.weight()), font.italic()};
}

bool QtCommonDialogs::show_help(platform::WindowRef, std::string_view help_file, int topic) {
  std::string bytes;
  // Reading comes first, so an unreadable file answers false and leaves a help window that is
  // already open as it was.
  if (!platform::read_whole_file(help_file, bytes)) return false;
  const QString page = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // The window deletes itself on closing, which resets the QPointer, so null means that a new
  // window has to be made. An open one is used again.
  if (help_window_.isNull()) {
    // A window of its own, as help stays open beside the program's dialogs.
    help_window_ = new QTextBrowser;
    help_window_->setObjectName(QString::fromLatin1(kHelpWindowName));
    help_window_->setAttribute(Qt::WA_DeleteOnClose);
    help_window_->setWindowTitle(QStringLiteral("KELVO Help"));
    help_window_->resize(kHelpWidth, kHelpHeight);
  }
  QUrl source = QUrl::fromLocalFile(latin1(help_file));
  const QString anchor = anchor_of(topic);
  // The closing quote belongs to the search, so topic 100 does not match "topic1001". Without a
  // match the address has no fragment and the page opens at its top.
  if (topic != 0 && page.contains(QStringLiteral("name=\"%1\"").arg(anchor)))
    source.setFragment(anchor);
  help_window_->setSource(source);
  help_window_->show();
  // An open help window may lie behind others, and show() alone would leave it there.
  help_window_->raise();
  return true;
}

void QtCommonDialogs::close_help() {
  if (!help_window_.isNull()) help_window_->close();
}

bool QtCommonDialogs::open_web_address(std::string_view address) {
  // Strict parsing refuses a malformed address instead of mending it. QUrl keeps the scheme in
  // lower case, so "HTTPS:" passes as well. False leads open_web_site to its message.
  const QUrl url(latin1(address), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QStringLiteral("https")) return false;
  return QDesktopServices::openUrl(url);
}
