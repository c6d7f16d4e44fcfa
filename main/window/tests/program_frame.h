// The program's main frame with its window commands and Qt user interface, where a data file is
// analysed from the frame's menu as a user does it: for the end-to-end tests and the benchmark of
// the analysis in the GUI.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "jobs/dialogs/control_ids.h"
#include "main/display/bench/real_runs.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/elu_file.h"
#include "main/display/panes/pane_menu.h"
#include "main/display/views/tests/fresh_program.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/display/windows/data_window_frame.h"
#include "main/display/windows/panel_placement.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"
#include "main/libraries/cid/cid_rebuild.h"
#include "main/results/printing/report_printer.h"
#include "main/results/tests/analysed_real_run.h"
#include "main/shell/automation/report_printing.h"
#include "main/shell/dialogs/analysis_run_dialog.h"
#include "main/shell/files/data_file_choice.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/frame/frame_data_windows.h"
#include "main/shell/frame/frame_menu.h"
#include "main/shell/frame/main_frame.h"
#include "main/shell/services/qt_user_interface.h"
#include "main/shell/startup/startup.h"
#include "main/window/analysis_roads.h"
#include "main/window/tests/modal_driver.h"
#include "main/window/window_commands.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace testing_support {

// The frame, hooks and user interface the program installs, with a private INI and WIN.INI in
// `dir`; everything is put back on destruction.
class ProgramFrame {
 public:
  explicit ProgramFrame(const TempDir& dir) : dir_(dir) {
    qputenv("KELVO_WININI", QByteArray(dir.file("win.ini").c_str()));
    reset_engine_state();
    reset_display_program();
    panel_placement_state() = {};  // a program starts with its panels docked
    shell_state() = ShellState{};
    platform::profile_clear_cache();
    platform::install_user_interface(std::make_unique<QtUserInterface>([] { return false; }));
    install_frame_data_windows();
    install_window_commands();
    install_report_printer();
    install_data_file_dialog(job_library_data_file_dialog);
    testing_support::use_private_program_folder(dir, dir.file("dazido.ini"));
    engine_context().progress_callback = update_progress;
  }
  ~ProgramFrame() {
    // Closing the data sets asks whether to delete their result files; nobody is there to answer.
    platform::install_user_interface(std::make_unique<platform::RecordingUserInterface>());
    frame_.reset();
    frame_data_windows() = {};
    install_data_file_dialog({});
    data_set_result_hooks() = {};
    reset_report_printing();
    data_set_menu_refresh() = nullptr;
    result_display_hooks() = {};
    pane_command_dispatcher() = nullptr;
    panel_command_hook() = nullptr;
    panel_list_subclass() = nullptr;
    testing_support::end_fresh_program();
    shell_state() = ShellState{};
  }
  ProgramFrame(const ProgramFrame&) = delete;
  ProgramFrame& operator=(const ProgramFrame&) = delete;

  // A copy of `source` of the test data with the MassBank library becomes the master's data file
  // (prepare_real_run). False without the test data.
  bool copy_real_run(const char* source, const char* copy, int type) {
    return prepare_real_run(dir_, source, copy, type) && make_compound_file();
  }
  // The synthetic example run with `library_text` as its library becomes the master's data file,
  // analysed with m/z 40-300 from a private INI. False when the library's compound file failed.
  bool use_example_run(const std::string& library_text) {
    dir_.write("dazido.ini", "[DA-ZIDO PARMS]\r\nLIB=" + dir_.write("targets.msl", library_text) +
                                 "\r\nLOMASS=40\r\nMXMASS=300\r\nHIGHMZAUTO=1\r\nINFILE=0\r\n");
    dir_.write("EXAMPLE.D/DATA.MS", example_data_file(example_compounds()));
    load_analysis_settings("DA-ZIDO PARMS");
    AnalysisContext& master = engine_context();
    set_context_path(master.data_path, dir_.file("EXAMPLE.D/DATA.MS").c_str());
    master.settings.preprocessing_needed = 1;
    return make_compound_file();
  }
  // The run dialog refuses a library without its compound file: makes it for the master's LIB.
  static bool make_compound_file() {
    return rebuild_cid_file(engine_context().lib_path, "") >= 0;
  }

  // Shows the frame at `width` × `height` and opens the master context's data file in a data
  // window, as a confirmed result does; that window's view, or null when none opened.
  PlotView* open(int width, int height) {
    show(width, height);
    QCoreApplication::postEvent(frame_.get(), new QEvent(kEventOpenDataWindow));
    QCoreApplication::processEvents();
    DataWindow* window = active_data_window();
    return window == nullptr ? nullptr : active_window_view(window);
  }

  // Copies the real run, opens it in a data window of a 1400 × 950 frame and analyses it from the
  // menu; the window's view, or null when a step failed.
  PlotView* analyse_real_run(const RealRun& run) {
    if (!copy_real_run(run.source, run.copy, run.type)) return nullptr;
    if (open(1400, 950) == nullptr) return nullptr;
    if (analyse_from_menu() != std::vector<QString>{"STARTANALYZE"}) return nullptr;
    DataWindow* window = active_data_window();
    return window == nullptr ? nullptr : active_window_view(window);
  }

  // Shows the frame at `width` × `height` without a data window, as a start without data does.
  void show(int width, int height) {
    frame_ = std::make_unique<MainFrame>(AnalysisRunner{analyze_data_file});
    frame_->resize(width, height);
    frame_->show();
    QApplication::setActiveWindow(frame_.get());
  }

  MainFrame& frame() { return *frame_; }
  QAction* action(int id) { return find_menu_action(frame_->menuBar(), id); }

  // Triggers the menu's Analyze (1220) with STARTANALYZE answered "&Run"; it returns when the run
  // and the display of its result are over. The names of the modal dialogs that came up.
  std::vector<QString> analyse_from_menu() {
    dialogs_.seen.clear();
    dialogs_.actions["STARTANALYZE"] = [](QDialog& dialog) {
      if (auto* run = find_control_as<QAbstractButton>(&dialog, kRunAnswer)) run->click();
      if (dialog.isVisible()) dialog.reject();  // the inputs were refused
    };
    if (QAction* analyse = action(kCommandAnalyzeRoad)) analyse->trigger();
    dialogs_.actions.clear();
    return dialogs_.seen;
  }
  // From now on the modal dialogs named `name` are answered by `action`.
  void answer(const QString& name, std::function<void(QDialog&)> action) {
    dialogs_.actions[name] = std::move(action);
  }
  // Every modal dialog that came up and was not expected is rejected and named here.
  const std::vector<QString>& dialogs_seen() const { return dialogs_.seen; }
  // The answers of the modal dialogs, by object name (a message box has none).
  ModalDriver& dialogs() { return dialogs_; }

 private:
  const TempDir& dir_;
  ModalDriver dialogs_;
  std::unique_ptr<MainFrame> frame_;
};

}  // namespace testing_support
