// The main frame window "RODIVEDI": the menu "CONFIRMMENU1" with its accelerators, the data
// windows' area with its "&Window" list and, while no data window is open, the pattern behind
// it, the idle tick with the commands of the mailslot, the batch jobs, the frame's own commands,
// and the results dialog (command 185).
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "main/shell/automation/automatic_analysis.h"

class CommandMailslot;
class IdleTick;
class RecentFiles;
class QMdiArea;
class QMenu;

constexpr int kCommandAbout = 151;
constexpr int kCommandHelpContents = 153;
constexpr int kCommandHelpOnCurrent = 154;
constexpr int kCommandHelpKey = 1335;  // F1
constexpr int kCommandWebSite = 1494;
constexpr int kCommandGenerateReport = 272;  // "&Generate Report..." of the active result
constexpr int kCommandRunJob = 262;          // "Create and Run &Job..."
constexpr int kCommandShowLastJob = 269;     // "Show Results of &Last Job"
constexpr int kCommandPrintSpectra = 161;    // "&Print Spectra..." of the active data window
// Posted by start-up when the data file of the command line cannot be used: says so and offers
// the results dialog, where Load Results opens a result without its data file.
constexpr int kCommandUnusableDataFile = 3022;

class MainFrame : public QMainWindow {
 public:
  explicit MainFrame(AnalysisRunner analyze);
  ~MainFrame() override;

  // The code of the automatic analysis the results dialog ran, if it ran one.
  std::optional<int> analysis_code() const { return analysis_code_; }

  // Runs a command of the menu, an accelerator or a posted command.
  void dispatch_command(int id, std::intptr_t parameter = 0);

  IdleTick& idle_tick() { return *idle_tick_; }
  // Opens the command mailslot; a second program runs without one. Closed with the frame.
  void open_mailslot();
  bool has_mailslot() const { return mailslot_ != nullptr; }
  bool has_data_windows() const;
  // While set, moving or sizing the frame writes its placement.
  void set_save_placement(bool save) { save_placement_ = save; }
  // Where the commands the frame does not take itself go: the data windows' dispatcher.
  void set_data_window_commands(std::function<void(int, std::intptr_t)> dispatch) {
    data_window_commands_ = std::move(dispatch);
  }
  // The File menu's recent files, read from the master context's INI when the frame is made.
  RecentFiles& recent_files() { return *recent_files_; }
  // The path of the recent-file entry a data window's Open (1218) or "Active Window..." (274)
  // takes instead of asking; empty when none waits. Taking it clears it.
  std::string take_pending_recent_path() { return std::exchange(pending_recent_path_, {}); }

 protected:
  void customEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void run_results_dialog(int parameter);
  void offer_results_without_data();
  void forward_frame_command(int id, std::intptr_t parameter = 0);
  bool open_recent_file(int id);
  void open_recent_path(int base, const std::string& path);
  // With `now` the data window opens before this returns, else once the loop runs again.
  void open_data_without_view(const char* path, int keep_previous, bool now = false);
  void poll_mailslot();
  void run_mailslot_command(std::string text);
  void bring_program_forward();
  void run_job();
  // Show Results of Last Job is enabled while the job log can be read.
  void refresh_last_job_command();
  void ask_default_instrument(Qt::ApplicationState state);
  void leave_program();
  void open_data_window();
  void close_data_windows(bool leave);
  void fill_window_list();
  void show_pattern_when_empty();
  void save_placement();

  AnalysisRunner analyze_;
  std::function<void(int, std::intptr_t)> data_window_commands_;
  QMdiArea* mdi_area_ = nullptr;
  QMenu* window_menu_ = nullptr;
  std::unique_ptr<IdleTick> idle_tick_;
  std::unique_ptr<RecentFiles> recent_files_;
  std::unique_ptr<CommandMailslot> mailslot_;
  bool running_command_ = false;  // a mailslot command or a job runs: commands wait for its end
  std::string pending_recent_path_;
  bool save_placement_ = false;
  // 0 normal, 1 while the default instrument is asked for, -1 once the program is left from the
  // results dialog.
  int results_dialog_state_ = 0;
  bool leaving_ = false;
  bool key_guard_ = false;  // a key is being handed to a data window
  std::optional<int> analysis_code_;
};
