// Loading a data file into a view set and releasing it.
#include "main/display/views/view_index.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <QApplication>
#include <QWidget>

#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/context/error_messages.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/index/data_view.h"
#include "main/engine/input/data_file_access.h"
#include "main/engine/support/ini_access.h"
#include "platform/paths.h"

namespace {

// The progress window of a load, opened by the engine's first report: only a build reports.
struct LoadProgress {
  void* owner = nullptr;
  // 0 until the first report; load_data_into_view tests it afterwards to know whether there is a
  // window to finish.
  ProgressUserValue window = 0;
};

// `user` is the address of the LoadProgress on load_data_into_view's stack, so this callback has
// to be off the context again before that function returns. The window is created on the first
// call and reused by later ones.
int report_load_progress(ProgressUserValue user, int percent, const char* text) {
  auto* progress = reinterpret_cast<LoadProgress*>(user);
  if (progress->window == 0) {
    progress->window = create_progress_dialog(progress->owner, kLoadCaption, kLoadText);
    enable_progress_cancel(progress->window, 0);
  }
  return update_progress(progress->window, percent, text);
}

// The active view of a context's data window, for the engine's index registration.
ActiveDataView active_view_of(const AnalysisContext& context) {
  PlotView* master = view_set_of_context(&context);
  if (master == nullptr || master->header == nullptr || master->display == nullptr) return {};
  return {master->header, master->display->index_key};
}

// Shows the message, then releases what the load had built. Mode 0 does not come back here, so the
// two functions cannot recurse endlessly, and the caller gets the original code, not the result of
// the release.
int fail(PlotView* master, int code) {
  show_error_message(master->data_window, kAnalysisCaption, code);
  load_data_into_view(0, master);
  return code;
}

}  // namespace

std::string work_folder_for(const AnalysisContext& context) {
  const std::string& chosen = display_program().work_folder;
  return chosen.empty() ? platform::work_folder(context.program_folder) : chosen;
}

int check_view_data(const PlotView* view) {
  if (view == nullptr) return -4;
  // The spectrum popup shows a spectrum of its own, with no data file behind it.
  if (view->header == nullptr && view->points_only == 0) return -1;
  if (view->traces == nullptr) return -2;
  if (view->traces->traces == nullptr) return -3;
  for (int t = 0; t < kViewTraceCount; ++t)
    if (view->traces->traces[t] == nullptr || view->traces->traces[t]->values == nullptr) return -4;
  const ScanBuffer* scan = view->scan_buffer;
  // A view without a scan buffer passes; the three lists are checked only when the buffer exists.
  if (scan == nullptr) return 0;
  if (scan->mz_list == nullptr) return -5;
  if (scan->abundance_list == nullptr) return -6;
  if (scan->mark_list == nullptr) return -7;
  return 0;
}

int set_index_request_paths(PlotView* view) {
  if (view == nullptr || view->header == nullptr || view->context == nullptr) return -1;
  ViewDataHeader& header = *view->header;
  AnalysisContext& context = *view->context;
  header.data_path = context.data_path;
  header.program_folder = context.program_folder;
  header.context = &context;
  read_int_setting(context.ini_file, kMainSection, "SCANDIR", &header.scan_direction, 0);
  // Window slot 2 with data-set slot 1 gives the key "MS2_1" and the file "MS2_1.IDX" in the work
  // folder, so each pair of slots has its own index.
  char name[32];
  std::snprintf(name, sizeof name, "MS%d_%d", view->window_slot, view->data_set_slot);
  if (view->display != nullptr)
    std::snprintf(view->display->index_key, sizeof view->display->index_key, "%s", name);
  const std::string path =
      platform::join_path(work_folder_for(context), std::string(name) + ".IDX");
  // Emptied before the length check, so a path that does not fit leaves no name instead of the
  // previous one. The test is >= because the terminating zero needs a byte too: an array of N
  // bytes holds at most N - 1 characters.
  header.index_file_name[0] = '\0';
  if (path.size() >= sizeof header.index_file_name) return -1;
  std::memcpy(header.index_file_name, path.c_str(), path.size() + 1);
  return 0;
}

void link_view_contexts(PlotView* view) {
  if (view == nullptr) return;
  // Any pane of the set may be passed; the contexts and the time array are taken from its master.
  const PlotView* master = view->master != nullptr ? view->master : view;
  AnalysisContext* contexts[] = {master->context, master->backup_context,
                                 master->header != nullptr ? master->header->context : nullptr};
  for (AnalysisContext* context : contexts)
    if (context != nullptr && context->retention_times != master->times)
      context->retention_times = master->times;
}

int release_view_file(PlotView* master) {
  if (master == nullptr || master->header == nullptr) return 0;
  ViewDataHeader& header = *master->header;
  // The close comes first, while the header still names the context and path of the load; only
  // then do they go back to the backup's. Without a backup context the header keeps what it has.
  close_gcms_object(&header);
  if (master->backup_context != nullptr) {
    header.context = master->backup_context;
    header.data_path = master->backup_context->data_path;
  }
  return 0;
}

int load_data_into_view(int mode, PlotView* master) {
  if (master == nullptr || master->parts == nullptr) return -1;
  ViewSetParts& parts = *master->parts;
  if (mode == 0) {
    // The buffers go before the file: alloc_master_traces is still handed the data header here,
    // and release_view_file changes that header afterwards.
    alloc_scan_buffer(parts.scan, 0, kAllocFree);
    alloc_master_traces(parts.master_traces, &parts.header, 0, kAllocFree, *master);
    release_view_file(master);
    return 0;
  }
  if (mode != 1) return 0;
  AnalysisContext* context = master->context;
  if (context == nullptr) return -1;
  // Returns directly and not through fail(), so an unreadable file type leaves the data already in
  // the view as it was.
  if (context->data_file_type < 0) {
    show_error_message(master->data_window, kAnalysisCaption, kErrorNotReadable);
    return -1;
  }
  display_hooks().active_view = active_view_of;
  if (set_index_request_paths(master) != 0) return fail(master, -1);
  // The backup is copied before the progress callback is installed below; a later copy would carry
  // a pointer to the local `progress` beyond the end of this function.
  if (master->backup_context != nullptr && master->backup_context != context)
    *master->backup_context = *context;

  // With BUILDINDEX on the engine always checks the slot's index against the file (path,
  // settings, scan count, times) and builds it again when it does not match, so that a file
  // replaced at the same path never shows the index of the one before.
  const bool indexed = context->settings.build_index == 1;
  LoadProgress progress{master->data_window, 0};
  // Whatever callback the context had is kept here and put back after the load, whether the load
  // succeeds or fails.
  const ProgressCallback kept_callback = context->progress_callback;
  const ProgressUserValue kept_value = context->progress_user_value;
  if (indexed) {
    context->progress_callback = report_load_progress;
    context->progress_user_value = reinterpret_cast<ProgressUserValue>(&progress);
  }
  parts.header.data_file_type = context->data_file_type;
  // Linked twice: before the open so that the contexts start from the view's time array, and after
  // it because the open may leave another array in the working context, which the master and the
  // other contexts must then share.
  link_view_contexts(master);
  int result = open_data_file(&parts.header, indexed ? 1 : 0);
  master->times = context->retention_times;
  link_view_contexts(master);
  if (indexed && result == 0 && master->display != nullptr)
    write_string_setting(context->ini_file, kBuiltIndexSection, master->display->index_key,
                         context->data_path);

  if (result == 0) {
    set_scan_time_scale(master);
    // Has to follow the open, since the trace sizes come from the header's scan count. If the
    // first allocation fails the second is not tried, and the -1 leads to fail(), which releases
    // the rest.
    if (alloc_scan_buffer(parts.scan, kScanBufferCapacity, kAllocNew) != 0 ||
        alloc_master_traces(parts.master_traces, &parts.header, kLoadTraceCount, kAllocNew,
                            *master) != 0) {
      result = -1;
    } else {
      // The times are read before the traces are built, and the rescale switch is 0 when the view
      // has no display state.
      read_view_times(master);
      const int rescale = master->display != nullptr ? master->display->automatic_rescale : 0;
      result = build_view_traces(rescale, master);
    }
  }
  // Runs on failure too, and before fail() shows its message. The context must lose the address of
  // `progress`, and refresh_view_data takes a nonzero progress value to mean that an analysis is
  // running.
  if (indexed) {
    if (progress.window != 0) update_progress(progress.window, kProgressDone, "Done");
    context->progress_callback = kept_callback;
    context->progress_user_value = kept_value;
  }
  return result < 0 ? fail(master, result) : result;
}

void refresh_view_data(PlotView* master) {
  if (master == nullptr || master->display == nullptr || master->context == nullptr) return;
  // Qt stacks override cursors, so each one set needs its restore; a return added between here and
  // the end would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  DisplayState& d = *master->display;
  // An analysis holds the data file while its progress window is open.
  const bool analysing = master->context->progress_user_value != 0;
  // Acts only on a change: with data_loaded 0 and tic_chart 1 it loads, with 1 and 0 it releases,
  // and with equal values it does nothing.
  if (d.data_loaded != d.tic_chart && !analysing) {
    d.data_loaded = d.tic_chart;
    if (d.data_loaded == 0) {
      load_data_into_view(0, master);
      show_result_component(master, false);
    } else if (check_view_data(master) != 0 && load_data_into_view(1, master) < 0) {
      d.data_loaded = 0;
    }
  }
  // Tests the flag after the step above, so a load that has just failed takes the else branch and
  // clears the target switch as well.
  if (d.data_loaded != 0) {
    // components_loaded holds the last target value acted on, so repeated refreshes with the same
    // switch do not load the components again.
    if (d.target != master->components_loaded) {
      master->components_loaded = d.target;
      const DataSetResultHooks& results = data_set_result_hooks();
      if (d.target == 0)
        show_result_component(master, false);
      else if (results.load_components)
        results.load_components(1, *master);
    }
  } else {
    d.target = 0;
    master->components_loaded = 0;
  }
  if (master->library_popup != nullptr) static_cast<QWidget*>(master->library_popup)->update();
  QApplication::restoreOverrideCursor();
}
