// The analysis window's dispatcher: one switch over the command id, run on a view of a data set,
// then the closing refresh of the frame menu.
#include "main/window/analysis_commands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QRect>
#include <algorithm>
#include <string>
#include <vector>

#include "jobs/services/result_deletion.h"
#include "jobs/services/result_variants.h"
#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/manual/manual_cursors.h"
#include "main/display/manual/manual_marks.h"
#include "main/display/panels/classifier_dialog.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/component_scan_spectra.h"
#include "main/display/panels/display_threshold_dialog.h"
#include "main/display/panels/elu_file.h"
#include "main/display/panes/pane_menu.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/panes/zoom_history.h"
#include "main/display/spectra/postprocess_dialog.h"
#include "main/display/spectra/spectrum_panes.h"
#include "main/display/spectra/spectrum_totals.h"
#include "main/display/spectra/spectrum_zoom.h"
#include "main/display/views/color_dialog.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_fonts.h"
#include "main/display/views/view_index.h"
#include "main/display/views/view_pens.h"
#include "main/display/windows/data_window.h"
#include "main/display/windows/data_window_tiling.h"
#include "main/display/windows/panel_placement.h"
#include "main/display/windows/show_window_dialog.h"
#include "main/engine/classification/classification.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/context/error_messages.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/index/tic_export.h"
#include "main/engine/results/result_options.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/search/search_commands.h"
#include "main/engine/support/ini_access.h"
#include "main/results/pages/aux_info_dialog.h"
#include "main/results/reading/component_data.h"
#include "main/shell/automation/report_printing.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/frame/frame_data_windows.h"
#include "main/shell/services/help.h"
#include "main/shell/startup/startup.h"
#include "main/window/analysis_roads.h"
#include "main/window/analysis_ui_state.h"
#include "main/window/data_set_open.h"
#include "main/window/library_commands.h"
#include "main/window/results_panel.h"
#include "main/window/select_mz_dialog.h"
#include "main/window/variant_menu.h"
#include "main/window/view_results.h"
#include "platform/files.h"
#include "platform/user_interface.h"

namespace {

constexpr int kTicWrittenFailed = 57357;
constexpr const char* kTicWrittenCaption = "   Text Information Written In File:   ";
constexpr const char* kUncertainPeaksKey = "USEUNCERTAINPEACK";
constexpr int kCommandReopenResult = 19991;  // the frame opens the result file again
constexpr int kCommandSearchLibrary = 265;   // Analyze > "Search VORN &Library..."

// The commands after which the component names of the .ELU file are read again.
constexpr int kRereadNames[] = {158, 160, 162, 246, 1128, 1130, 1132, 1136, 1216, 1218, 1219, 1220};

// The commands that run with the library windows and the spectrum popup disabled.
constexpr int kGuardedCommands[] = {26,   31,   158,  160,  161,  162,  190,  191,  1128,
                                    1130, 1132, 1136, 1138, 1216, 1218, 1219, 1220, 1445};

// Disables the view's library window and spectrum popup while a command runs and enables them
// again when it ends, however it ends.
class LibraryWindowsGuard {
 public:
  LibraryWindowsGuard(int command, const PlotView& view) {
    if (std::find(std::begin(kGuardedCommands), std::end(kGuardedCommands), command) ==
        std::end(kGuardedCommands))
      return;
    if (view.library_window != nullptr) disable(static_cast<QWidget*>(*view.library_window));
    disable(static_cast<QWidget*>(view.library_popup));
  }
  ~LibraryWindowsGuard() {
    for (const QPointer<QWidget>& window : disabled_)
      if (window) window->setEnabled(true);
  }
  LibraryWindowsGuard(const LibraryWindowsGuard&) = delete;
  LibraryWindowsGuard& operator=(const LibraryWindowsGuard&) = delete;

 private:
  void disable(QWidget* window) {
    if (window == nullptr || !window->isEnabled()) return;
    window->setEnabled(false);
    disabled_.emplace_back(window);
  }
  std::vector<QPointer<QWidget>> disabled_;
};

bool rereads_names(int command) {
  return std::find(std::begin(kRereadNames), std::end(kRereadNames), command) !=
         std::end(kRereadNames);
}

DataWindow* window_of(const PlotView& view) {
  return static_cast<DataWindow*>(view.data_window);
}

QWidget* owner_of(const PlotView& view) {
  if (view.display != nullptr && view.display->panel_window != nullptr)
    return static_cast<QWidget*>(view.display->panel_window);
  return window_of(view);
}

void repaint(const PlotView& view) {
  if (DataWindow* window = window_of(view); window != nullptr && window->panes() != nullptr)
    window->panes()->update();
}

QWidget* frame_of(const PlotView& view) {
  DataWindow* window = window_of(view);
  return window != nullptr && window->mdiArea() != nullptr ? window->mdiArea()->window() : nullptr;
}

void focus_window(const PlotView& view) {
  if (DataWindow* window = window_of(view)) window->setFocus();
}

void toggle(std::int32_t& flag) {
  flag = flag == 0 ? 1 : 0;
}

// Leaving manual mode, the spectrum panes give up the manual component's zoom.
void unzoom_manual_spectra(PlotView& view) {
  unzoom_spectra(window_of(view), view);
  unzoom_library_pane(window_of(view), view);
}

// Manual-On: pressed, the scan pane's picked-scan slot is kept in slot 99 and collects the mean
// background; released, it gets the kept scan back and the selection is cleared.
void toggle_manual_on(PlotView& view) {
  DisplayState& d = *view.display;
  toggle(d.manual_button);
  d.background_shown = d.manual_button;
  update_manual_button(view);
  MzSpectrum* picked = view.upper_view->scan_spectra[kScanSpectrumSlots - 1];
  MzSpectrum* kept = view.upper_view->scan_spectra[kScanSpectrumSlots - 2];
  if (picked != nullptr && kept != nullptr) {
    if (d.manual_button != 0) {
      copy_spectrum(picked, kept);
      std::fill(picked->abundance, picked->abundance + kMzSpectrumUsedSlots, 0.0f);
      update_spectrum_totals(picked);
    } else {
      copy_spectrum(kept, picked);
    }
  }
  reset_manual_marks(view);
  if (d.manual_button == 0) clear_manual_selection(view);
  drag_with_cursor(window_of(view), d.press_point,
                   d.manual_button != 0 ? kCursorFollowMouse : kCursorArrow, view);
  repaint(view);
}

// Component mode on: the result's times are read, the chromatogram shown, the data and the
// component list brought in line with the switches and the RT list refilled.
void show_components(PlotView& view) {
  DisplayState& d = *view.display;
  const bool manual_shown = d.manual_mode != 0;
  d.target_only = 0;
  view.busy = 1;
  read_result_retention_times(view);
  d.target = 1;
  d.manual_mode = 0;
  d.tic_chart = 1;
  refresh_view_data(&view);
  reload_rt_list(view, false);
  create_info_panel(window_of(view), &view);
  if (manual_shown) unzoom_manual_spectra(view);
  focus_window(view);
  view.busy = 0;
}

// Flips component mode against target-only mode and shows the view afresh.
void target_only_toggle(PlotView& view) {
  DisplayState& d = *view.display;
  const bool manual_shown = d.manual_mode != 0;
  view.busy = 1;
  for (std::size_t i = 0; i < view.list_order.size(); ++i)
    view.list_order[i] = static_cast<std::int32_t>(i);
  if (d.panel_window != nullptr) {
    d.target = d.target_only != 0 ? 0 : (d.target == 0 ? 1 : 0);
    // The component list is read afresh the next time component mode comes on: the one held
    // may stem from an earlier result or from none.
    view.components_loaded = 0;
    d.manual_mode = 0;
    view.selected_component = 0;
  } else {
    d.tic_chart = 1;
  }
  load_data_into_view_twice(view);
  create_info_panel(window_of(view), &view);
  // Showing the result, the panes follow the compound the new panel selects: the first.
  if (d.panel_window != nullptr && d.target == 0 && view.result_count >= 0) {
    d.scan_mode = 0;
    view.result.hit = 0;
    load_component_spectra(view, result_block_of_line(view, view.selected_component), 0);
  }
  repaint(view);
  if (manual_shown) unzoom_manual_spectra(view);
  focus_window(view);
  view.busy = 0;
}

// Manual mode: the chromatogram with components, no RT-list line selected (the menu refresh then
// turns manual mode on), the scan in the middle of the interval shown and every component freed.
void start_manual(PlotView& view) {
  DisplayState& d = *view.display;
  d.target_only = 0;
  if (d.manual_mode != 0) return;
  create_toolbar_panel(window_of(view), true, &view);
  d.tic_chart = 1;
  d.target = 1;
  view.rt_list_selection = -1;
  show_scan_in_pane(view, selected_peak_center_scan(view));
  repaint(view);
  if (d.panel_window != nullptr) create_info_panel(window_of(view), &view);
  alloc_component_slot(0, kSlotFreeAll, kComponentSlots, view);
  view.components_loaded = 0;  // freed: component mode reads them again
}

// Show Window: from an attach the INI's hidden panes, else the dialog; the panes follow.
void show_window(PlotView& view, std::intptr_t parameter) {
  if (parameter >= 1) {
    take_hidden_panes(view);
  } else {
    ShowWindowDialog dialog(&view, owner_of(view));
    if (dialog.exec() != QDialog::Accepted) return;
  }
  repaint(view);
}

// Postprocess: after the dialog the components of the .ELU file are classified anew under a
// progress window, and the RT list shows their classes.
void postprocess(PlotView& view) {
  PostprocessDialog dialog(&view, owner_of(view));
  if (dialog.exec() != QDialog::Accepted) return;
  const ProgressUserValue progress =
      create_progress_dialog(owner_of(view), "Compute Component Classes", "Processing..");
  view.context->progress_user_value = progress;
  classify_elu_file(view.header, view.display->elu_path);
  update_progress(progress, 101, "Done");
  view.context->progress_user_value = 0;
  check_elu_file_changed(1, &view);
  reload_rt_list(view, false);
}

void select_mz(PlotView& view) {
  SelectMzDialog dialog(&view, owner_of(view));
  if (dialog.exec() != QDialog::Accepted) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  build_view_traces(view.display->automatic_rescale, &view);
  QApplication::restoreOverrideCursor();
  repaint(view);
}

void display_threshold(PlotView& view) {
  DisplayThresholdDialog dialog(&view, owner_of(view));
  if (dialog.exec() == QDialog::Accepted) reload_rt_list(view, false);
}

// View ...: the panel opens its dialog itself.
void view_options_on_panel(const PlotView& view) {
  auto* panel = static_cast<QWidget*>(view.display->panel_window);
  if (panel == nullptr) return;
  CommandEvent view_command(kCommandPanelView, 0);
  QCoreApplication::sendEvent(panel, &view_command);
}

// Makes a result variant the .FIN file and has the frame open it again.
void show_result_variant(PlotView& view, int variant) {
  write_int_setting(view.context->ini_file, kMainSection, "CHANGEVIEENOW", 1);
  RenameResult(view.context->results_path, variant);
  if (QWidget* frame = frame_of(view)) {
    post_command(frame, kCommandReopenResult);
    frame->update();
  }
}

// The outside library search of the view's result, after the warning when results are set to
// be deleted.
void search_vorn_library(PlotView& view) {
  QWidget* frame = frame_of(view);
  const char* ini = view.context->ini_file;
  confirm_delete_results_setting(frame, kMainSection, ini);
  analyze_with_vorn_ms(frame, ini, view.context->results_path,
                       shell_state().paths.work_folder.c_str());
}

void toggle_chromatogram(PlotView& view) {
  view.display->target_only = 0;
  toggle(view.display->tic_chart);
  refresh_view_data(&view);
  repaint(view);
  create_info_panel(window_of(view), &view);
}

// Both spectrum panes take a flag the command flipped on one of them.
void toggle_spectrum_panes(PlotView& view, std::int32_t PlotView::*flag) {
  PlotView* scan = view.upper_view;
  PlotView* library = view.lower_view;
  toggle(scan->*flag);
  library->*flag = scan->*flag;
  repaint(view);
}

// Freeze Abundance of one spectrum pane: turned on, the pane keeps its current abundance range.
void freeze_abundance(PlotView& view, PlotView& pane) {
  toggle(pane.freeze_abundance);
  if (pane.freeze_abundance == 1) save_or_restore_axis_range(pane, 0);
  repaint(view);
}

// Mouse-position mode (show, on top) for the chromatogram, the two spectrum panes and the profile.
void apply_mouse_position_mode(PlotView& view, int show, int on_top) {
  view.display->show_mouse_position = show;
  view.display->position_on_top = on_top;
  for (PlotView* pane : {&view, view.upper_view, view.lower_view, view.profile_view}) {
    pane->show_mouse_position = show;
    pane->mouse_position_on_top = on_top;
  }
}

void thick_lines(PlotView& view) {
  view.display->line_thickness = view.display->line_thickness == 1 ? 2 : 1;
  apply_color_scheme(0, &view);
  create_view_pens(0, 1, &view, view.pens);
  repaint(view);
  if (view.library_popup != nullptr) static_cast<QWidget*>(view.library_popup)->update();
}

void export_tic_text(PlotView& view) {
  char path[kContextPathLength] = {};
  if (export_tic(path, view.context) == 1)
    platform::user_interface().show_message(owner_of(view), kTicWrittenCaption, path,
                                            platform::MessageIcon::Information);
  else
    show_error_message(owner_of(view), kTicWrittenCaption, kTicWrittenFailed);
}

QMdiArea* area_of(const PlotView& view) {
  DataWindow* window = window_of(view);
  return window != nullptr ? window->mdiArea() : nullptr;
}

// The Auxiliary Information dialog on the view's result, which the program-wide context names
// while it is up; no library entry is selected. An open library transfer dialog takes input again.
void show_aux_info(PlotView& view) {
  link_view_contexts(&view);
  engine_context() = *view.context;
  run_aux_info_dialog(owner_of(view), -1);
  if (view.library_transfer != nullptr)
    static_cast<QWidget*>(view.library_transfer)->setEnabled(true);
}

// The text report of the view's result, after its print dialog.
void print_text_report_command(PlotView& view) {
  if (!platform::regular_file_exists(view.context->results_path)) {
    show_error_message(owner_of(view), "KELVO Analysis", 77);  // "There is no result to print!"
    return;
  }
  ReportPrinting& printing = report_printing();
  const int answer = printing.run_print_dialog(owner_of(view));
  if (answer != platform::kAnswerOk && answer != kPrintAndKeepDialog) return;
  copy_view_context_to_master(view);
  printing.print_text_report(owner_of(view));
}

// Runs the command; false when it ends without the closing steps.
bool run_command(int command, std::intptr_t parameter, PlotView& view) {
  DisplayState& d = *view.display;
  const bool has_panel = d.panel_window != nullptr;
  switch (command) {
    case 26:
      choose_pane_font(owner_of(view), &view);
      break;
    case 31:
      choose_colors(owner_of(view), &view);
      break;
    case 153:
    case 1131:
      show_help(owner_of(view), nullptr, kHelpTopic, kDataHelpContext);
      break;
    case kCommandExit:
      if (confirm_exit(owner_of(view), parameter == 0 ? 1 : 0) == 1) return false;
      if (QWidget* frame = frame_of(view))
        QCoreApplication::postEvent(frame, new QEvent(kEventLeaveProgram));
      break;
    case 158:
      show_components(view);
      break;
    case 159:
    case 267:
      if (!has_panel) break;
      toggle(d.show_component);
      repaint(view);
      break;
    case 163:
    case 184:
    case 1235:
      if (!has_panel) break;
      toggle(view.log_scale);
      repaint(view);
      break;
    case 165:
      toggle(view.profile_view->log_scale);
      repaint(view);
      break;
    case 166:
    case 179:
      toggle_spectrum_panes(view, &PlotView::freeze_mz);
      break;
    case 167:
      freeze_abundance(view, *view.lower_view);
      break;
    case 172:
      freeze_abundance(view, *view.upper_view);
      break;
    case 174:
    case 177:
      toggle_spectrum_panes(view, &PlotView::log_scale);
      break;
    case 180:
    case 1217:
      if (view.zoom_level <= 0) break;
      save_zoom_level(&view);
      repaint(view);
      sync_time_scale(&view, 3);
      break;
    case 190:
      show_aux_info(view);
      break;
    case kCommandGoToSearchProgram:
      go_to_search_program(view);
      break;
    case kCommandSaveComponent:
      save_component_spectrum(view);
      break;
    case kCommandBuildOneLibrary:
      build_one_library(view);
      break;
    case kCommandLibraryTransfer:
      open_library_transfer_command(view);
      break;
    case kCommandAddToSearchList:
      add_to_search_list(view);
      break;
    case 161:
      report_printing().run_print_spectra_dialog(owner_of(view), &view);
      break;
    case 235:
      print_text_report_command(view);
      return false;
    case 186:
    case 188:
      toggle(d.automatic_rescale);
      if (d.automatic_rescale == 1) return run_command(1217, 0, view);
      break;
    case 187:
      toggle(view.profile_view->show_component);
      repaint(view);
      break;
    case 189:
      apply_mouse_position_mode(view, 1, 0);
      break;
    case 224:
      apply_mouse_position_mode(view, 1, 1);
      break;
    case 225:
      apply_mouse_position_mode(view, 0, 0);
      break;
    case 234:
      if (QWidget* frame = frame_of(view))
        QCoreApplication::postEvent(frame, new QEvent(kEventBackToResults));
      break;
    case 246:
      copy_view_context_to_master(view);
      SettingDeleteResults(owner_of(view), engine_context().ini_file);
      break;
    case 245:
      thick_lines(view);
      break;
    case 256:
      if (QMdiArea* area = area_of(view)) area->cascadeSubWindows();
      break;
    case 257:
      // Full-width bands in slot order, as the frame's resize tiles them.
      if (QMdiArea* area = area_of(view)) tile_data_windows(area);
      break;
    case 258:
      if (QMdiArea* area = area_of(view)) arrange_minimized_windows(area);
      break;
    case 259:
      if (QMdiArea* area = area_of(view)) close_all_mdi_children(area);
      return false;
    case kCommandShowWindow:
      show_window(view, parameter);
      break;
    case 261:
      postprocess(view);
      break;
    case kCommandSearchLibrary:
      search_vorn_library(view);
      break;
    case 270:
      place_panel_window(&view, 3);
      place_panel_window(nullptr, 0);
      place_panel_window(&view, 1);
      break;
    case 271:
      for (int type : {0, 1, 2}) sync_time_scale(&view, type);
      break;
    case 273:
      toggle(d.use_uncertain_peaks);
      write_int_setting(view.context->ini_file, kMainSection, kUncertainPeaksKey,
                        d.use_uncertain_peaks);
      break;
    case 275:
    case 277:
      if (DataWindow* window = window_of(view)) {
        close_data_set(window, &view);
        switch_data_set(window);
        enable_open_in_active(frame_menu_bar(window), free_data_set_slot(window) >= 0);
      }
      return false;
    case 160:
      start_manual(view);
      break;
    case 181:
    case 1262:
    case 182:
    case 1263:
    case 183:
    case 1264:
      d.marking_direction = command == 181 || command == 1262   ? 1
                            : command == 182 || command == 1263 ? -1
                                                                : 0;
      focus_window(view);
      break;
    case 266:
      clear_manual_selection(view);
      repaint(view);
      break;
    case kToolbarManualButton:
      toggle_manual_on(view);
      break;
    case 170:
    case 178:
      for (PlotView* pane : {view.upper_view, view.lower_view})
        if (pane != nullptr) apply_spectrum_show_mode(*pane);
      update_spectrum_panes(window_of(view), view);
      repaint(view);
      break;
    case 274:
    case 276:
      open_data_in_window(parameter, &view, kOpenAdd);
      if (DataWindow* window = window_of(view))
        enable_open_in_active(frame_menu_bar(window), free_data_set_slot(window) >= 0);
      break;
    case 278:
      open_data_in_window(parameter, &view, kOpenNewWindow);
      if (DataWindow* window = window_of(view))
        enable_open_in_new(frame_menu_bar(window), find_free_window_slot() >= 0);
      break;
    case 1218:
      open_data_in_window(parameter, &view, kOpenReplace);
      break;
    case kCommandSettingsRoad:
      settings_command(view, parameter);
      break;
    case kCommandAnalyzeRoad:
      analyze_command(view, parameter, true);
      break;
    case 1128:
      toggle_chromatogram(view);
      break;
    case kCommandPanelView:
      view_options_on_panel(view);
      break;
    case 1136:
      select_mz(view);
      break;
    case 1138:
      display_threshold(view);
      break;
    case 1445:
      open_classifier_dialog(window_of(view), &view);
      break;
    case 1132:
      d.target_only = 1;
      [[fallthrough]];
    case kCommandModeSwitch:
      target_only_toggle(view);
      break;
    case 1216:
      if (!has_panel) break;
      toggle(d.all_components);
      repaint(view);
      break;
    case 1247:
      toggle(d.coloured_selection);
      repaint(view);
      break;
    case kCommandShowVornSearch:
      show_result_variant(view, 1);
      break;
    case kCommandShowMergedResult:
      show_result_variant(view, 2);
      break;
    case kCommandShowKelvoSearch:
      show_result_variant(view, 0);
      break;
    case 40007:
      export_tic_text(view);
      break;
    default:
      break;
  }
  return true;
}

// After a command: the .ELU names read again where the command may have changed them, the menu
// brought up to date and the focus back on the data window.
void after_command_refresh(int command, PlotView& view) {
  if (rereads_names(command) && view.busy == 0) read_component_names(view);
  update_analysis_ui_state(0, &view, frame_menu_bar(window_of(view)));
  focus_window(view);
}

}  // namespace

int analysis_window_command(int command, std::intptr_t parameter, PlotView* view) {
  if (view == nullptr || view->busy != 0 || view->display == nullptr ||
      view->profile_view == nullptr || view->upper_view == nullptr || view->lower_view == nullptr)
    return 0;
  const LibraryWindowsGuard guard(command, *view);
  if (!run_command(command, parameter, *view)) return 0;
  if (view->data_window != nullptr) after_command_refresh(command, *view);
  return 0;
}

void close_all_mdi_children(QMdiArea* area) {
  for (;;) {
    const QList<QMdiSubWindow*> children = area->subWindowList();
    auto data_window = std::find_if(children.begin(), children.end(), [](QMdiSubWindow* child) {
      return dynamic_cast<DataWindow*>(child) != nullptr;
    });
    if (data_window == children.end()) return;
    delete *data_window;
  }
}

void arrange_minimized_windows(QMdiArea* area) {
  const QRect client = area->viewport()->rect();
  int left = 0;
  for (QMdiSubWindow* child : area->subWindowList()) {
    if (!child->isMinimized()) continue;
    const QSize size = child->size();
    child->move(left, client.bottom() + 1 - size.height());
    left += size.width();
  }
}
