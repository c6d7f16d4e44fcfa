// Allocating, freeing and copying the records of a view set.
#include "main/display/views/view_alloc.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "main/display/views/view_pens.h"
#include "main/display/views/view_set_table.h"
#include "main/engine/classification/classifier_table.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/manual_deconv_request.h"
#include "main/engine/support/ini_access.h"

namespace {

// Runs `build`; a failed allocation inside it answers false.
template <typename Build>
bool try_build(Build build) {
  // Only std::bad_alloc becomes false; other exceptions pass through. Whatever `build` finished
  // before the failure stays in place, so the caller has to clear or drop the half-built object.
  try {
    build();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void free_trace_buffers(TraceBuffers& set) {
  // Replaces the whole object, so the embedded set record loses its pointers and also its counts
  // and point range. alloc_master_traces saves those it needs first.
  set = TraceBuffers{};
}

// Gives `set` trace_count traces of point_count values and an axis of axis_points values.
bool build_trace_buffers(TraceBuffers& set, int point_count, int trace_count, int axis_points) {
  // Negative counts are taken as 0 before the conversion, which would otherwise turn them into
  // huge sizes.
  const auto points = static_cast<std::size_t>(std::max(point_count, 0));
  const auto count = static_cast<std::size_t>(std::max(trace_count, 0));
  bool built = try_build([&] {
    set.axis.assign(static_cast<std::size_t>(std::max(axis_points, 0)), 0.0f);
    // One block holds the values of all traces, so a set needs one allocation for them instead of
    // one per trace.
    set.values.assign(points * count, 0.0f);
    set.records.assign(count, IonTrace{});
    set.pointers.assign(count, nullptr);
  });
  if (!built) {
    free_trace_buffers(set);
    return false;
  }
  // Pointers are taken only now, when the vectors have their final size, since a later resize
  // could move the storage. Trace t starts at t * points: with 300 points, trace 2 starts at value
  // 600.
  for (std::size_t t = 0; t < count; ++t) {
    set.records[t].point_count = static_cast<std::int32_t>(points);
    set.records[t].values = points == 0 ? nullptr : set.values.data() + t * points;
    set.pointers[t] = &set.records[t];
  }
  set.set.point_count = static_cast<std::int32_t>(points);
  // Empty vectors give an explicit null, because data() on an empty vector need not be null and
  // callers test these pointers.
  set.set.traces = set.pointers.empty() ? nullptr : set.pointers.data();
  set.set.time_axis = set.axis.empty() ? nullptr : set.axis.data();
  return true;
}

}  // namespace

ViewSetParts::~ViewSetParts() {
  // The classifier table is a raw pointer in the header, so it must be handed back here; passing
  // it with 0 frees it. The other parts free themselves.
  if (header.classifier_table != nullptr) create_classifier_table(header.classifier_table, 0);
}

// kAllocNew on an existing view returns that view unchanged instead of building a new one. Null
// means that the view was freed, that the allocation failed, or that there was none to return.
PlotView* alloc_view(std::unique_ptr<PlotView>& view, int mode) {
  if (mode == kAllocNew && !view) {
    if (!try_build([&] { view = std::make_unique<PlotView>(); })) return nullptr;
    return view.get();
  }
  if (mode == kAllocFree) {
    view.reset();
    return nullptr;
  }
  return view.get();
}

// Follows the rules of alloc_view: an existing spectrum comes back with its contents, so a caller
// that wants an empty one must free it first.
MzSpectrum* alloc_spectrum(std::unique_ptr<MzSpectrum>& spectrum, int mode) {
  if (mode == kAllocNew && !spectrum) {
    if (!try_build([&] { spectrum = std::make_unique<MzSpectrum>(MzSpectrum{}); })) return nullptr;
    return spectrum.get();
  }
  if (mode == kAllocFree) {
    spectrum.reset();
    return nullptr;
  }
  return spectrum.get();
}

void copy_spectrum(const MzSpectrum* source, MzSpectrum* destination) {
  // Copying a spectrum onto itself is left out because memcpy is undefined for overlapping memory.
  if (source == nullptr || destination == nullptr || source == destination) return;
  // A bytewise copy is valid only while MzSpectrum stays trivially copyable; a vector or string
  // member would break it.
  std::memcpy(destination, source, sizeof(MzSpectrum));
}

// Builds the set in a local owner and hands it to `master` only when it is complete, so a failure
// leaves `master` empty. Freeing the master frees the sub-views too, since its parts own them.
PlotView* alloc_view_set(std::unique_ptr<PlotView>& master, int mode) {
  if (mode == kAllocFree) {
    master.reset();
    return nullptr;
  }
  if (mode != kAllocNew || master) return master.get();

  std::unique_ptr<PlotView> made;
  if (alloc_view(made, kAllocNew) == nullptr) return nullptr;
  ViewSetParts* parts = nullptr;
  bool built = try_build([&] {
    // The parts own the records; the views hold plain pointers into them. A record must therefore
    // not be freed through a view.
    made->parts = std::make_unique<ViewSetParts>();
    parts = made->parts.get();
    parts->profile = std::make_unique<PlotView>();
    parts->upper = std::make_unique<PlotView>();
    parts->lower = std::make_unique<PlotView>();
    parts->pens = std::make_unique<ViewPens>();
  });
  if (built) {
    // The sub-views get traces of fixed size here. The master's traces and the scan buffer stay
    // empty, because the master's size depends on the scan count of a loaded file. The chain stops
    // at the first failure.
    built = alloc_trace_buffers(parts->profile_traces, kProfilePoints, kViewTraceCount,
                                kAllocNew) != nullptr &&
            alloc_trace_buffers(parts->upper_traces, kSpectrumPoints, kViewTraceCount, kAllocNew) !=
                nullptr &&
            alloc_trace_buffers(parts->lower_traces, kSpectrumPoints, kViewTraceCount, kAllocNew) !=
                nullptr;
  }
  if (built) {
    // Stored in the header at once, so the destructor of ViewSetParts frees it on each way out
    // from here.
    parts->header.classifier_table = create_classifier_table(nullptr, 1);
    built = parts->header.classifier_table != nullptr;
  }
  if (!built) return nullptr;  // `made` frees all it holds

  const char* ini = engine_context().ini_file;
  read_int_setting(ini, kMainSection, "USEUNCERTAINPEACK", &parts->display.use_uncertain_peaks, 1);
  // Writes back the value just read, so the INI states the setting even where the key was absent.
  write_int_setting(ini, kMainSection, "USEUNCERTAINPEACK", parts->display.use_uncertain_peaks);

  create_view_pens(0, 0, nullptr, parts->pens.get());  // no pens until the scheme is applied

  PlotView& m = *made;
  // These addresses lie inside the parts, which are on the heap and do not move when ownership
  // passes to `master` at the end.
  m.display = &parts->display;
  m.pens = parts->pens.get();
  m.ion_table = &parts->ion_table;
  m.header = &parts->header;
  m.traces = &parts->master_traces.set;
  m.scan_buffer = &parts->scan.buffer;
  parts->profile->traces = &parts->profile_traces->set;
  parts->upper->traces = &parts->upper_traces->set;
  parts->lower->traces = &parts->lower_traces->set;
  parts->upper_traces->set.traces_in_use = 4;
  parts->lower_traces->set.traces_in_use = 4;
  for (PlotView* sub : {parts->profile.get(), parts->upper.get(), parts->lower.get()}) {
    sub->header = &parts->header;
    sub->master = &m;
    sub->pens = m.pens;
    // The three sub-views share a second ion table, apart from the master's. A change to the
    // master's ions does not reach them until the tables are brought into line.
    sub->ion_table = &parts->profile_ion_table;
  }
  m.profile_view = parts->profile.get();
  m.upper_view = parts->upper.get();
  m.lower_view = parts->lower.get();
  // Moves the owner and not the view, so the sub-views' pointers to `m` stay valid.
  master = std::move(made);
  return master.get();
}

// Unlike alloc_view, kAllocNew replaces an existing set. The new one is built first, so on failure
// the old set is kept; until the swap both take up memory.
TraceBuffers* alloc_trace_buffers(std::unique_ptr<TraceBuffers>& set, int point_count,
                                  int trace_count, int mode) {
  if (mode == kAllocFree) {
    set.reset();
    return nullptr;
  }
  if (mode != kAllocNew) return set.get();
  std::unique_ptr<TraceBuffers> made;
  if (!try_build([&] { made = std::make_unique<TraceBuffers>(); })) return nullptr;
  if (!build_trace_buffers(*made, point_count, trace_count, point_count)) return nullptr;
  set = std::move(made);
  return set.get();
}

int alloc_master_traces(TraceBuffers& traces, const ViewDataHeader* header, int trace_count,
                        int mode, PlotView& view) {
  DisplayState* display = view.display;
  // Used both for a plain free and after a failed build. The display's lists are cleared along
  // with the traces because they are set up for the same file.
  auto free_all = [&] {
    if (display != nullptr) {
      display->scan_marks = {};
      display->signal_sums = {};
      display->background_sums = {};
    }
    // free_trace_buffers resets the whole set record, so the trace count in use and the point
    // range are saved and put back to outlast the buffers.
    const TraceSet kept = traces.set;
    free_trace_buffers(traces);
    traces.set.traces_in_use = kept.traces_in_use;
    traces.set.first_point = kept.first_point;
    traces.set.last_point = kept.last_point;
  };
  if (mode == kAllocFree) {
    DisplayProgram& program = display_program();
    // keep_zoom counts for one free only: it saves the zoom level this time and is then cleared,
    // so the next free resets the level to 0 unless the flag is set again.
    if (program.keep_zoom == 0) view.zoom_level = 0;
    program.keep_zoom = 0;
    free_all();
    return 0;
  }
  if (mode != kAllocNew || header == nullptr || display == nullptr) return -1;
  const int scans = header->scan_count;
  // A count of 0 is accepted and gives traces whose values are null; only a negative count is
  // refused.
  if (scans < 0) return -1;
  bool built = try_build([&] {
    display->scan_marks.assign(static_cast<std::size_t>(scans), 0);
    display->signal_sums.assign(kSpectrumSums, 0.0);
    display->background_sums.assign(kSpectrumSums, 0.0);
  });
  // The axis gets one value more than the traces: 300 scans give 300 values per trace and 301
  // times. If either build fails everything is cleared, so the display's lists and the traces
  // exist together or not at all.
  if (!built || !build_trace_buffers(traces, scans, trace_count, scans + 1)) {
    free_all();
    return -1;
  }
  return 0;
}

int alloc_scan_buffer(ScanStorage& scan, int capacity, int mode) {
  auto free_lists = [&] {
    scan.mz = {};
    scan.abundance = {};
    scan.marks = {};
    // The plain pointers must be cleared with the lists, since check_view_data and other users
    // look at the pointers and not at the vectors.
    scan.buffer.mz_list = nullptr;
    scan.buffer.abundance_list = nullptr;
    scan.buffer.mark_list = nullptr;
    scan.buffer.capacity = 0;
    scan.buffer.point_count = 0;
  };
  if (mode == kAllocFree) {
    free_lists();
    return 0;
  }
  // A refused request returns before the lists are touched, so an existing buffer stays usable.
  if (mode != kAllocNew || capacity <= 0) return -1;
  const auto size = static_cast<std::size_t>(capacity);
  bool built = try_build([&] {
    scan.mz.assign(size, 0);
    scan.abundance.assign(size, 0);
    scan.marks.assign(size, 0);
  });
  if (!built) {
    free_lists();
    return -1;
  }
  // Set after all three lists have been assigned, as assigning may move their storage.
  scan.buffer.mz_list = scan.mz.data();
  scan.buffer.abundance_list = scan.abundance.data();
  scan.buffer.mark_list = scan.marks.data();
  // A request above kScanBufferCapacity gets lists of the full size, but the buffer reports only
  // the limit.
  scan.buffer.capacity = std::min(capacity, kScanBufferCapacity);
  return 0;
}

int alloc_spectrum_pool(int mode, PlotView* view, int full) {
  // Here 1 means success and 0 failure, unlike the functions that return 0 and -1. With no view
  // there is nothing to free, which counts as success, but nothing to allocate for either.
  if (view == nullptr) return mode == kAllocNew ? 0 : 1;
  // The slots point into the pool without owning their spectra, so they must be cleared whenever
  // the pool goes.
  auto clear_slots = [&] {
    std::fill(std::begin(view->fixed_spectra), std::end(view->fixed_spectra), nullptr);
    std::fill(std::begin(view->source_spectra), std::end(view->source_spectra), nullptr);
    std::fill(std::begin(view->working_spectra), std::end(view->working_spectra), nullptr);
    std::fill(std::begin(view->scan_spectra), std::end(view->scan_spectra), nullptr);
  };
  if (mode != kAllocNew) {
    clear_slots();
    view->spectrum_pool = {};
    return 1;
  }
  const int count = full != 0 ? kFullSpectrumPool : kLibrarySpectrumPool;
  if (!try_build(
          [&] { view->spectrum_pool.assign(static_cast<std::size_t>(count), MzSpectrum{}); })) {
    view->spectrum_pool = {};
    clear_slots();
    return 0;
  }
  // Deals the pool out in order: fixed, source, working and, for the full pool, scan spectra. Both
  // pool sizes must cover the slots they serve, so a longer slot array needs a larger constant.
  MzSpectrum* next = view->spectrum_pool.data();
  for (MzSpectrum*& slot : view->fixed_spectra) slot = next++;
  for (MzSpectrum*& slot : view->source_spectra) slot = next++;
  for (MzSpectrum*& slot : view->working_spectra) slot = next++;
  if (full != 0)
    for (MzSpectrum*& slot : view->scan_spectra) slot = next++;
  return 1;
}

void init_view_set_modes(PlotView* master) {
  if (master == nullptr || master->display == nullptr) return;
  DisplayState& d = *master->display;
  DisplayProgram& program = display_program();
  PlotView* panes[] = {master, master->profile_view, master->upper_view, master->lower_view};
  const int slot = master->window_slot;
  // A window slot outside the table is still set up, but it has no unused flag and so gets no
  // first-time defaults.
  const bool in_table = slot >= 0 && slot < kWindowSlots;
  // The first-time defaults apply only while the slot is marked unused. A later set in the same
  // slot skips them and keeps the settings it already has.
  if (in_table && program.slot_unused[slot]) {
    d.line_thickness = 1;
    d.tic_scaling = 0;
    d.ion_scaling = 0;
    d.amps = 0;
    d.selected_ion_count = 0;
    d.marking_direction = 1;
    d.tic_chart = 1;
    d.target = 0;
    d.target_only = 1;
    d.panel_window = nullptr;
    for (PlotView* pane : panes)
      if (pane != nullptr) pane->show_component = 1;
    master->active_pane = 0;
    master->hit_choice = -1;
    master->model_slot = 1;
    master->left_extent_copy = 0;
    master->current_scan_slot = 0;
    d.automatic_rescale = 1;
    master->busy = 0;
  }
  d.panel_mouse_point = {-1, -1};
  master->show_component = 1;
  if (master->profile_view != nullptr) master->profile_view->show_component = 1;
  d.repaint_allowed = 1;
  d.panel_shown = 1;
  // Cleared only after the test above has used it; clearing it earlier would skip the defaults.
  if (in_table) program.slot_unused[slot] = false;
  d.spectra_loading = 0;
  d.results_state = 0;
  d.opened_from_recent = 0;
  d.mouse_button_down = 0;
  d.settings_run = 0;
  d.leaving = program.leaving;
  // In the same order as `panes`, because the loop below pairs the two by position. Positions 2
  // and 3 are the spectrum panes, which draw bars.
  const int kinds[] = {kPaneChromatogram, kPaneProfile, kPaneUpperSpectrum, kPaneLowerSpectrum};
  for (int p = 0; p < 4; ++p) {
    if (panes[p] == nullptr) continue;
    panes[p]->pane_kind = kinds[p];
    panes[p]->coloured = 1;
    panes[p]->bars = p >= 2 ? 1 : 0;
  }
}

int alloc_component_arrays(int mode, PlotView* view) {
  if (view == nullptr) return mode == kAllocNew ? -1 : 0;
  auto free_all = [&] {
    view->component_times = {};
    view->named_times = {};
    view->target_times = {};
    view->display_entries = {};
    view->list_order = {};
    // Spelled out because = {} would pick the assignment from an initialiser list, which has to
    // copy its elements, and a unique_ptr cannot be copied.
    view->components = std::vector<std::unique_ptr<ComponentEntry>>();
    view->file_positions = {};
    view->name_list_positions = {};
  };
  if (mode != kAllocNew) {
    free_all();
    return 0;
  }
  bool built = try_build([&] {
    view->component_times.assign(kComponentTimes, 0.0);
    view->named_times.assign(kComponentTimes, 0.0);
    view->target_times.assign(kComponentTimes, 0.0);
    view->display_entries.assign(kComponentSlots, 0);
    view->list_order.assign(kComponentSlots, 0);
    // Cleared before the resize so that all slots start out null; resize alone would keep the
    // entries already there.
    view->components.clear();
    view->components.resize(kComponentSlots);
    view->file_positions.assign(kComponentSlots, 0);
    view->name_list_positions.assign(kComponentSlots, 0);
  });
  if (!built) {
    free_all();
    return -1;
  }
  return 0;
}

int alloc_component_slot(int index, int command, int capacity, PlotView& view) {
  constexpr int kProfileLimit = 100;  // a component of more scans keeps no profile
  // The index is checked for every command, even those that free all slots and do not use it. With
  // a capacity of 0 no index passes, so the answer is -1.
  if (capacity > static_cast<int>(view.components.size()) || index < 0 || index >= capacity)
    return -1;
  std::unique_ptr<ComponentEntry>& slot = view.components[index];
  switch (command) {
    case kSlotFree:
      slot.reset();
      return 0;
    case kSlotNew:
      // The old entry goes before the new one is made, so a failed allocation leaves the slot
      // empty and not with the old component.
      slot.reset();
      return try_build([&] { slot = std::make_unique<ComponentEntry>(); }) ? 0 : -1;
    case kSlotArrays:
    case kSlotRangeArrays: {
      // The scan count must be set in the entry before its arrays are requested. With kSlotArrays
      // 100 scans are accepted and 101 give -1; kSlotRangeArrays allows up to kManualRangeScans.
      const int limit = command == kSlotArrays ? kProfileLimit : kManualRangeScans;
      if (!slot || slot->scan_count < 1 || slot->scan_count > limit) return -1;
      ComponentEntry& entry = *slot;
      if (try_build([&] {
            entry.profile.assign(entry.scan_count, 0.0f);
            entry.scan_times.assign(entry.scan_count, 0.0f);
          }))
        return 0;
      // Either array may have failed, so both are emptied and their lengths stay equal.
      entry.profile = {};
      entry.scan_times = {};
      return -1;
    }
    case kSlotEmptyFresh:  // owned entries cannot be dropped without freeing them
    case kSlotFreeAll:
      // Stops at `capacity`, so entries beyond it in a longer list are kept.
      for (int n = 0; n < capacity; ++n) view.components[n].reset();
      return 0;
    default:
      return -1;
  }
}
