// The main frame window.
#include "main/shell/frame/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>

#include "jobs/services/build_report.h"
#include "main/engine/context/error_messages.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/automation/command_mailslot.h"
#include "main/shell/dialogs/instrument_dialog.h"
#include "main/shell/dialogs/last_job_results_dialog.h"
#include "main/shell/files/data_file_choice.h"
#include "main/shell/files/recent_files.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/frame/frame_data_windows.h"
#include "main/shell/frame/frame_menu.h"
#include "main/shell/frame/idle_tick.h"
#include "main/shell/frame/results_dialog_hook.h"
#include "main/shell/frame/results_dialog_steps.h"
#include "main/shell/frame/window_placement.h"
#include "main/shell/services/about_dialog.h"
#include "main/shell/services/help.h"
#include "main/shell/settings/settings_dialog.h"
#include "main/shell/startup/program_icons.h"
#include "main/shell/startup/startup.h"
#include "outside/gateway/gcms_gate.h"
#include "platform/user_interface.h"

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kMinimumWidth = 500;
constexpr int kMinimumHeight = 250;
constexpr int kFixedWindowItems = 4;  // Cascade, Tile, Arrange Icons, Close All
constexpr int kFirstChildId = 4100;   // the id of the first data window in the "&Window" list
constexpr int kPatternSize = 32;

// The "PATTERN" tile behind the data windows' area: a quiet grid with a small peak in each cell.
QPixmap pattern_tile() {
  QPixmap tile(kPatternSize, kPatternSize);
  tile.fill(QColor(0x80, 0x80, 0x80));
  QPainter painter(&tile);
  painter.setPen(QColor(0x8c, 0x8c, 0x8c));
  painter.drawLine(0, kPatternSize - 1, kPatternSize - 1, kPatternSize - 1);
  painter.drawLine(kPatternSize - 1, 0, kPatternSize - 1, kPatternSize - 1);
  painter.setPen(QColor(0x98, 0x98, 0x98));
  const QPoint peak[] = {{4, 26}, {12, 25}, {15, 10}, {18, 25}, {27, 26}};
  painter.drawPolyline(peak, 5);
  return tile;
}

const char* ini() {
  return engine_context().ini_file;
}

}  // namespace

MainFrame::MainFrame(AnalysisRunner analyze) : analyze_(std::move(analyze)) {
  setObjectName(QStringLiteral("RODIVEDI"));
  setWindowTitle(QStringLiteral("KELVO Analysis"));
  setWindowIcon(program_icon());
  resize(kFrameWidth, kFrameHeight);
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  mdi_area_ = new QMdiArea(this);
  setCentralWidget(mdi_area_);
  window_menu_ = build_frame_menu(menuBar(), [this](int id) { dispatch_command(id); });
  recent_files_ = std::make_unique<RecentFiles>(menuBar()->findChild<QMenu*>(kOpenRecentMenuName),
                                                menuBar()->findChild<QMenu*>(kAddRecentMenuName),
                                                [this](int id) { dispatch_command(id); });
  recent_files_->load(ini(), kRecentFilesSection);
  shell_hooks().reopen_file = [this](const std::string& path) {
    open_recent_path(kOpenRecentBase, path);
  };
  shell_hooks().post_command = [this](void* window, int command) {
    ::post_command(window != nullptr ? static_cast<QWidget*>(window) : this, command);
  };
  connect(window_menu_, &QMenu::aboutToShow, this, &MainFrame::fill_window_list);
  connect(mdi_area_, &QMdiArea::subWindowActivated, this, &MainFrame::show_pattern_when_empty);
  // Help on Current shows the frame's page again once no data window shows data.
  connect(mdi_area_, &QMdiArea::subWindowActivated, this, [this] {
    if (!has_data_windows()) current_help_context() = kFrameHelpContext;
  });
  if (QAction* analyze_item = find_menu_action(menuBar(), kCommandAnalyzeData))
    analyze_item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  auto* help_key = new QAction(this);
  help_key->setShortcut(QKeySequence(Qt::Key_F1));
  connect(help_key, &QAction::triggered, this, [this] { dispatch_command(kCommandHelpKey); });
  addAction(help_key);
  apply_keep_no_gcms_menu(menuBar(), ini());
  update_menu_without_view(menuBar());
  refresh_last_job_command();
  for (QMenu* menu : menuBar()->findChildren<QMenu*>())
    if (menu->actions().contains(find_menu_action(menuBar(), kCommandShowLastJob)))
      connect(menu, &QMenu::aboutToShow, this, &MainFrame::refresh_last_job_command);
  show_pattern_when_empty();
  idle_tick_ = std::make_unique<IdleTick>(this);
  if (frame_data_windows().watch_system_keys) frame_data_windows().watch_system_keys(this);
  if (frame_data_windows().command)
    data_window_commands_ = [this](int id, std::intptr_t parameter) {
      frame_data_windows().command(this, id, parameter);
    };
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          &MainFrame::ask_default_instrument);
}

MainFrame::~MainFrame() {
  mailslot_.reset();
  // The data windows still close after this body, and their area must not call back into a frame
  // that is no longer one.
  disconnect(mdi_area_, nullptr, this, nullptr);
  shell_hooks().reopen_file = nullptr;
  shell_hooks().post_command = nullptr;
  show_help(this, nullptr, kHelpCloseAll, 0);
}

void MainFrame::dispatch_command(int id, std::intptr_t parameter) {
  switch (id) {
    case kCommandAbout: {
      AboutDialog about(this);
      about.exec();
      break;
    }
    case kCommandHelpContents:
      show_help(this, nullptr, kHelpContents, 0);
      break;
    case kCommandHelpOnCurrent:
    case kCommandHelpKey:
      show_help(this, nullptr, kHelpTopic, current_help_context());
      break;
    case kCommandWebSite:
      open_web_site(this);
      break;
    case kCommandResultsDialog:
      run_results_dialog(static_cast<int>(parameter));
      break;
    case kCommandGenerateReport: {
      // An analysis in the active window leaves its new result in that view's context.
      if (frame_data_windows().take_active_context) frame_data_windows().take_active_context(this);
      const AnalysisContext& master = engine_context();
      GenerateReport(this, master.ini_file, master.results_path);
      break;
    }
    case kCommandUnusableDataFile:
      offer_results_without_data();
      break;
    case kCommandRunJob:
      run_job();
      break;
    case kCommandShowLastJob:
      show_last_job_results(this);
      break;
    case kCommandExit:
      if (!has_data_windows()) return forward_frame_command(id);
      // Leaving from a data window asks first, unless the frame is closed after the results.
      if (confirm_exit(this, parameter == 0 ? 1 : 0) == 1) return;
      QCoreApplication::postEvent(this, new QEvent(kEventLeaveProgram));
      break;
    case kCommandOpen:
      if (!shell_state().no_data) return forward_frame_command(id);
      open_data_without_view(nullptr, 0);
      break;
    default:
      if (!open_recent_file(id)) forward_frame_command(id, parameter);
  }
}

// A recent-file command: a data window opens the entry (1218) or adds it as a further data set
// (274), taking the pending path instead of asking; without one the entry becomes the data file.
bool MainFrame::open_recent_file(int id) {
  std::string path;
  const int base = recent_files_->path_for_command(id, &path);
  if (base == 0) return false;
  open_recent_path(base, path);
  return true;
}

void MainFrame::open_recent_path(int base, const std::string& path) {
  if (!data_window_commands_ || !has_data_windows())
    return open_data_without_view(path.c_str(), 1, true);
  pending_recent_path_ = path;
  data_window_commands_(base == kOpenRecentBase ? kCommandOpen : kCommandOpenInActive, 0);
}

// The path (or, without one, a file the user picks) becomes the master context's data file and
// a data window is asked for.
void MainFrame::open_data_without_view(const char* path, int keep_previous, bool now) {
  AnalysisContext& master = engine_context();
  int new_window = 0;
  if (choose_data_file(this, path, &master, keep_previous, recent_files_.get(), &new_window) == 0)
    return;
  shell_state().no_data = false;
  if (master.data_file_type < 0) {
    show_error_message(this, kAnalysisCaption, kCodeNoDataFile);
    return;
  }
  clear_selection(master);
  if (now) {
    QEvent open(kEventOpenDataWindow);
    QCoreApplication::sendEvent(this, &open);
    return;
  }
  QCoreApplication::postEvent(this, new QEvent(kEventOpenDataWindow));
}

void MainFrame::customEvent(QEvent* event) {
  if (event->type() == kEventOpenDataWindow) return open_data_window();
  if (event->type() == kEventIdleTick) return poll_mailslot();
  if (event->type() == kEventLeaveProgram || event->type() == kEventBackToResults)
    return close_data_windows(event->type() == kEventLeaveProgram);
  if (event->type() != CommandEvent::type()) return QMainWindow::customEvent(event);
  auto* command = static_cast<CommandEvent*>(event);
  dispatch_command(command->id(), command->parameter());
}

// The commands the frame leaves to the data windows. Without a data window Exit destroys the
// frame.
void MainFrame::forward_frame_command(int id, std::intptr_t parameter) {
  if (data_window_commands_) return data_window_commands_(id, parameter);
  if (id == kCommandExit) leave_program();
  if (id == kCommandOpen) open_data_without_view(nullptr, 1);
  if (id == kCommandSettings) run_settings_dialog(this, kOpenLastSettingsPage);
}

// A program that has no data-file format yet asks for the default instrument when it is first
// activated, once.
void MainFrame::ask_default_instrument(Qt::ApplicationState state) {
  if (state != Qt::ApplicationActive || results_dialog_state_ != 0) return;
  int format = -1;
  if (read_int_setting(ini(), kMainSection, "INFILE", &format, -1) != -1) return;
  results_dialog_state_ = 1;
  InstrumentDialog dialog(this, ini(), 0);
  dialog.exec();
  // A dialog closed without a choice leaves NetCDF, so that the question is asked only once.
  if (read_int_setting(ini(), kMainSection, "INFILE", &format, -1) == -1)
    write_int_setting(ini(), kMainSection, "INFILE", 2);
  results_dialog_state_ = 0;
}

// Closing goes through the Exit command, as the data windows' Exit does; the active data window
// keeps its state for the next start.
void MainFrame::closeEvent(QCloseEvent* event) {
  if (leaving_) {
    event->accept();
    return;
  }
  event->ignore();
  if (QMdiSubWindow* active = mdi_area_->activeSubWindow();
      active != nullptr && frame_data_windows().save_state)
    frame_data_windows().save_state(active);
  post_command(this, kCommandExit, results_dialog_state_);
}

void MainFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  save_placement();
}

void MainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  save_placement();
  if (has_data_windows() && frame_data_windows().tile) frame_data_windows().tile(mdi_area_);
}

// A key the frame gets goes to the data window once: the guard keeps a key the data window hands
// back from being sent again.
void MainFrame::keyPressEvent(QKeyEvent* event) {
  if (!has_data_windows() || key_guard_ || !frame_data_windows().send_key)
    return QMainWindow::keyPressEvent(event);
  key_guard_ = true;
  frame_data_windows().send_key(event);
  key_guard_ = false;
}

bool MainFrame::has_data_windows() const {
  return !mdi_area_->subWindowList().isEmpty();
}

// A data window for the master context; when none opens the results dialog comes back. A frame
// without data windows leaves the message alone.
void MainFrame::open_data_window() {
  FrameDataWindows& windows = frame_data_windows();
  if (shell_state().no_data || !windows.open) return;
  if (windows.open(mdi_area_, &engine_context())) {
    show_pattern_when_empty();
    return;
  }
  post_command(this, kCommandResultsDialog, 1);
}

// The active data window is closed with its state kept; then either the results dialog comes
// back, or every data window goes and the program is left with LASTMODE 1.
void MainFrame::close_data_windows(bool leave) {
  save_placement();
  FrameDataWindows& windows = frame_data_windows();
  if (!leave && windows.going_to_results) windows.going_to_results();
  if (QMdiSubWindow* active = mdi_area_->activeSubWindow()) {
    if (windows.save_state) windows.save_state(active);
    delete active;
  }
  update();
  if (!leave) {
    post_command(this, kCommandResultsDialog, 1);
    return;
  }
  write_int_setting(ini(), kMainSection, "LASTMODE", 1);
  for (QMdiSubWindow* window : mdi_area_->subWindowList()) delete window;
  CleanOnexitXclbr();
  leave_program();
}

void MainFrame::save_placement() {
  if (save_placement_) save_window_placement(this, ini(), kFramePlacementName);
}

// The "&Window" menu lists the data windows after its fixed items, the first as 4100.
void MainFrame::fill_window_list() {
  const QList<QAction*> items = window_menu_->actions();
  for (qsizetype i = kFixedWindowItems; i < items.size(); ++i) {
    window_menu_->removeAction(items[i]);
    items[i]->deleteLater();
  }
  const QList<QMdiSubWindow*> windows = mdi_area_->subWindowList();
  for (qsizetype i = 0; i < windows.size(); ++i) {
    QMdiSubWindow* window = windows[i];
    QAction* item =
        window_menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()),
                                this, [this, window] { mdi_area_->setActiveSubWindow(window); });
    item->setData(kFirstChildId + static_cast<int>(i));
    item->setCheckable(true);
    item->setChecked(window == mdi_area_->activeSubWindow());
  }
}

// The pattern shows while no data window is open; a data window's area is plain.
void MainFrame::show_pattern_when_empty() {
  mdi_area_->setBackground(mdi_area_->subWindowList().isEmpty() ? QBrush(pattern_tile())
                                                                : palette().brush(QPalette::Dark));
}

void MainFrame::run_results_dialog(int parameter) {
  results_dialog_state_ = 0;
  save_placement_ = false;
  if (!begin_results_dialog(this)) {
    close();
    return;
  }
  show();
  std::optional<int> code;
  if (results_dialog_run())
    code = results_dialog_run()(this, parameter, analyze_);
  else
    engine_context().selected_component = -1;
  raise();
  if (code) analysis_code_ = code;
  // A confirmed result opens its data window.
  if (is_auto_exit() == 0 && engine_context().selected_component >= 0) {
    save_placement_ = true;
    QCoreApplication::postEvent(this, new QEvent(kEventOpenDataWindow));
    return;
  }
  setWindowTitle(QStringLiteral("KELVO GC/MS Analysis"));
  end_results_dialog(this);
  results_dialog_state_ = -1;
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void MainFrame::offer_results_without_data() {
  const std::string text = unusable_data_file_text(shell_state().command_line.data_path) +
                           "\r\n\r\nOpen the results dialog to load a result (Load Results)?";
  if (platform::user_interface().ask(this, kAnalysisCaption, text, platform::MessageButtons::YesNo,
                                     platform::MessageIcon::Warning, platform::kAnswerNo,
                                     {}) == platform::kAnswerYes)
    run_results_dialog(0);
}

// With no data window open the frame is destroyed and the message loop ends.
void MainFrame::leave_program() {
  leaving_ = true;
  show_help(this, nullptr, kHelpCloseAll, 0);
  close();
  QCoreApplication::quit();
}
