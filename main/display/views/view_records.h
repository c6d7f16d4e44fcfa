// The records of a view set: panes, their shared display state, the selected-ion table, zoom
// levels, value-to-pixel lines and component slots, and the storage the master owns for them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jobs/services/mz_spectrum.h"
#include "main/engine/index/view_traces.h"
#include "main/engine/input/view_data_header.h"
#include "main/results/reading/scan_header.h"

struct AnalysisContext;
struct ManualDeconvRequest;
struct ViewPens;

constexpr int kWindowSlots = 10;           // data windows of the program
constexpr int kDataSetSlots = 2;           // data sets of one data window
constexpr int kViewTraceCount = 32;        // traces of every trace set
constexpr int kProfilePoints = 100;        // points of the profile pane's traces
constexpr int kSpectrumPoints = 2001;      // points of a spectrum pane's traces
constexpr int kScanBufferCapacity = 2000;  // points of one scan read for the display
constexpr int kFixedSpectrumSlots = 7;
constexpr int kSourceSpectrumSlots = 4;
constexpr int kComponentWorkingSlot = 1;  // working slot of the current component's spectrum
constexpr int kLibraryHitSlot = 2;        // fixed slot of the hit's library spectrum
constexpr int kScanSpectrumSlots = 101;   // 0-99 the component's range, 100 a picked scan
constexpr int kPickedScanSlot = 100;      // the scan picked in the chromatogram
constexpr int kFullSpectrumPool = 116;    // fixed, source, working and scan slots
constexpr int kLibrarySpectrumPool = 15;  // a library view has no scan slots
constexpr int kZoomEntries = 8;           // 0 the full range, 1-6 zooms, 7 scratch
constexpr int kTopZoomLevel = 6;
constexpr int kIonTableEntries = 20;
constexpr int kSelectableIons = 9;     // entries 1-9 of the ion table
constexpr int kComponentSlots = 8001;  // component slots of a view
constexpr int kComponentTimes = 8002;  // retention times kept per kind of component
constexpr int kAbundanceTicks = 101;
constexpr int kLabelTexts = 12;
constexpr int kLabelTextLength = 256;
constexpr int kComponentTitleLength = 1041;
constexpr int kDisplayPathLength = 261;
constexpr int kSpectrumSums = 2001;  // m/z slots of the manual signal and background sums
constexpr int kResultBlocks = 8000;  // component blocks of a result file a view indexes
constexpr int kTraceEntries = 10;    // ion traces of a component's trace view

enum PaneKind : std::int32_t {
  kPaneProfile = 0,
  kPaneChromatogram = 1,
  kPaneUpperSpectrum = 2,
  kPaneLowerSpectrum = 3,
  kPaneLibraryPopup = 4,
};

// The allocators' modes.
constexpr int kAllocFree = 0;
constexpr int kAllocNew = 1;

struct ViewRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct ViewPoint {
  std::int32_t x = 0, y = 0;
};

// A straight line through two points: a value-to-pixel mapping, or a segment to be clipped.
struct LineSegment {
  double x1 = 0, y1 = 0;  // the point with the smaller x (for equal x, the smaller y)
  double x2 = 0, y2 = 0;
  double slope = 0;
  double intercept = 0;
  std::int32_t kind = 0;  // 1 sloped (y = slope x + intercept), 2 vertical, 0 not set
  double clipped_x1 = 0, clipped_y1 = 0, clipped_x2 = 0, clipped_y2 = 0;
  std::int32_t clipped = 0;
  std::int32_t bars = 0;
};

constexpr int kLineNotSet = 0;
constexpr int kLineSloped = 1;
constexpr int kLineVertical = 2;

// One level of a pane's zoom history; the first three abundances belong to the ion traces, the
// last three to the total ion current.
struct ZoomEntry {
  std::int32_t first_point = 0;
  std::int32_t last_point = 0;
  double time_from = 0;  // minutes
  double time_to = 0;
  float full_scale = 0;
  float y_low = 0;
  float y_high = 0;
  float tic_full_scale = 0;
  float tic_y_low = 0;
  float tic_y_high = 0;
};

// One entry of the selected-ion table; entry 0 stands for the TIC.
struct IonTableEntry {
  std::int32_t selected_mz = 0;  // relative to the m/z offset; 0 none
  std::int32_t legend_source = 0;
  std::int32_t legend_row = 0;
  float last_value = 0;
  std::int32_t last_row = 0;
  std::int32_t trace_mz = 0;  // absolute; 0 for the TIC, -1 when the entry traces nothing
  std::int32_t source_entry = 0;
  ViewRect legend_box;
  std::int32_t bar_slot = 0;
};

struct IonTraceTable {
  std::int32_t traced_count = 0;
  std::array<IonTableEntry, kIonTableEntries> entries{};
};

// One deconvolved component of a view, as read from the .ELU file.
struct ComponentEntry {
  std::int32_t scan = 0;
  std::int32_t first_scan = 0;
  std::int32_t last_scan = 0;
  std::int32_t model_mz[3] = {};
  std::int32_t model_count = 0;  // -1 when the model is the TIC
  double percent = 0;
  std::int32_t signal_to_noise = 0;
  char model_letter = 0;
  double ra_value = 0;
  std::int32_t class_mark = 0;
  std::int32_t scan_count = 0;
  std::int32_t order = 0;
  std::vector<float> profile;     // scan count values when the count is 1 to 100
  std::vector<float> scan_times;  // filled when the profile is drawn
};

// The title modes of a data set, as the frame's title names them.
constexpr int kTitleModeTarget = 0;
constexpr int kTitleModeComponent = 1;
constexpr int kTitleModeNoChromatogram = 2;
constexpr int kTitleModeManual = 3;

// The manual deconvolution dialog's rows: 0-2 the models I, II and III, 3 the "Inactive" line.
constexpr int kManualDialogRows = 4;
constexpr int kManualModelRows = 3;
struct ManualDialogState {
  std::int32_t main_row = 0;  // 0-2
  std::int32_t use[kManualDialogRows] = {};
  std::int32_t edited_row = 0;      // 0-2
  std::int32_t drawing_active = 0;  // a row is selected for editing
  std::int32_t first_scan = 0;      // 0-based
  std::int32_t last_scan = 0;
  std::int32_t model_mz[kManualDialogRows] = {};
  std::int32_t drawn[kManualDialogRows] = {};  // 1: the row uses a drawn profile, 0: its m/z
};

// The state the four panes of a data set share.
struct DisplayState {
  void* panel_window = nullptr;
  ViewRect panel_rect;
  void* owner_window = nullptr;
  std::int32_t panel_shown = 0;
  ViewPoint panel_mouse_point;
  std::int32_t traces_from_master = 0;
  std::int32_t extra_label_width = 0;
  std::int32_t single_spectrum = 0;
  std::int32_t classifier_on = 0;
  std::int32_t requested_panes[4] = {};  // chromatogram, profile, scan spectrum, library spectrum
  std::int32_t default_panes[4] = {};
  std::int32_t effective_panes[4] = {};
  std::int32_t undocked = 0;
  std::int32_t panel_placement = 0;
  std::int32_t leaving = 0;
  std::int32_t settings_run = 0;
  std::int32_t manual_mode = 0;
  std::int32_t spectra_loading = 0;
  std::int32_t title_mode = 0;  // kTitleMode*
  std::int32_t results_state = 0;
  std::int32_t manual_kind = 0;
  std::int32_t paint_suppressed = 0;
  std::int32_t repaint_allowed = 0;
  std::int32_t mouse_button_down = 0;
  std::int32_t tic_chart = 0;    // SHOWTICCHART
  std::int32_t target = 0;       // TARGET
  std::int32_t target_only = 0;  // PTARGET
  std::int32_t data_loaded = 0;
  std::int32_t scan_mode = 0;  // 1 while the spectrum panes show a picked scan, not a component
  // 1: a record or hand-off of the component takes the view's second component number in place
  // of the selected component.
  std::int32_t use_second_component = 0;
  std::int32_t pane_pair[2] = {};
  std::int32_t mz_extent[2] = {};
  std::int32_t amps = 0;  // AMPS
  std::int32_t class_filter = 0;
  std::int32_t class_filter_mode = 0;
  std::int32_t class_selection = 0;
  std::int32_t tic_scaling = 0;  // SCALETIC
  std::int32_t ion_scaling = 0;  // SCALEIC
  std::int32_t show_component = 0;
  std::int32_t component_lines = 0;
  std::int32_t all_components = 0;       // SHOWELSTIC
  std::int32_t coloured_selection = 0;   // DRAWCOLOREDSELECTION
  std::int32_t show_mouse_position = 0;  // SHOWSCALEVALUES
  std::int32_t position_on_top = 0;      // SHOWSCALEVALUESTOP
  std::int32_t line_thickness = 0;       // LINETHICKNESS
  std::int32_t mz_interval = 0;
  std::int32_t selected_ion_count = 0;  // NUMSEL
  std::int32_t automatic_rescale = 0;
  std::int32_t result_low_mz_found = 0;
  std::int32_t result_low_mz = 0;
  std::int32_t mz_offset = 0;  // m/z of slot 0 of every spectrum of the data set
  std::int32_t mz_window[11] = {};
  std::int32_t popup_library = 0;
  std::int32_t library_view_kind = 0;  // the spectrum popup below, right of or over the list
  std::int32_t opened_from_recent = 0;
  char recent_path[kDisplayPathLength] = {};
  char index_key[kDisplayPathLength] = {};  // key of the data set's index in BUILTINDEXFOR
  std::int32_t scan_pair[2] = {};
  std::int32_t manual_button = 0;     // "Manual-On" pressed
  std::int32_t background_shown = 0;  // the scan pane shows the mean background
  ManualDialogState manual_dialog;
  std::int32_t marking_direction = 0;      // +1 signal, -1 background, 0 none
  std::int32_t mark_click_pressed = 0;     // the press of a click lay in the marking band
  std::int32_t mark_drag_pressed[2] = {};  // the press and the release of a drag lay in the band
  std::int32_t signal_count = 0;
  std::int32_t background_count = 0;
  std::int32_t band_height = 0;
  ViewRect mark_band;                    // takes the mark clicks
  ViewRect mark_strip;                   // where the bars are drawn
  ViewRect mark_selection;               // the span of the signal bars
  ViewPoint press_point{-1, -1};         // the rubber band's press, (-1, -1) without one
  std::int32_t last_profile_index = -1;  // the profile scan a click selected last
  std::int32_t scan_mode_left = 0;       // the next profile click selects even the same scan
  std::vector<std::int32_t> scan_marks;  // one per scan
  std::vector<double> signal_sums;       // kSpectrumSums
  std::vector<double> background_sums;   // kSpectrumSums
  std::int32_t use_uncertain_peaks = 0;  // USEUNCERTAINPEACK
  std::int32_t click_consumed = 0;
  char elu_path[kDisplayPathLength] = {};
  std::int64_t elu_time = 0;    // seconds
  std::int32_t model_ions = 0;  // the component's model ions are traced
  void* toolbar_window = nullptr;
  std::int32_t has_classes = 0;       // the class filter offers classes besides "No class"
  std::int32_t run_from_toolbar = 0;  // set while the toolbar's Run is dispatched
  // The structural classifiers dialog: its sort order and the highlighted classes (at most 20).
  std::int32_t classifier_sort = 0;
  std::int32_t classifier_selection_count = 0;
  std::int32_t classifier_selected_rows[20] = {};
  std::int32_t classifier_selected_classes[20] = {};
};

// The component blocks of a view's result (.FIN) file and the component read from it.
struct ResultComponents {
  std::vector<std::int32_t> map;        // per block: its number, -1 for a target not found
  std::vector<std::int64_t> positions;  // start of each block's separator line
  std::vector<std::array<std::int32_t, 2>> scan_windows;  // first and last scan per block
  std::vector<double> times;                              // retention time per component, minutes
  std::int32_t last_time = -1;                            // index of the last retention time
  std::int32_t last_block = -1;                           // index of the last block
  std::int32_t hit = 0;                                   // the hit read with the component
  std::int32_t hit_count = 0;                             // the component's hit lines
  std::string hit_name;
  ScanHeader scan_header;  // of the component's scan spectra
};

// The scale of the ion traces chosen for the current component (their m/z are the trace
// (profile) view's ion-table entries), held by the trace view.
struct ComponentTraces {
  float scale = 0;           // largest abundance of the traces over the scan spectra
  std::int32_t changed = 0;  // the traces changed since they were drawn
};

// A pane's traces with their storage: `set` is what the engine fills; its pointers point into the
// vectors below.
struct TraceBuffers {
  TraceSet set;
  std::vector<IonTrace> records;
  std::vector<IonTrace*> pointers;
  std::vector<float> values;  // the traces' values one after the other
  std::vector<float> axis;
};

// A scan buffer with its lists: `buffer` is what the engine fills.
struct ScanStorage {
  ScanBuffer buffer;
  std::vector<std::int32_t> mz;
  std::vector<std::int32_t> abundance;
  std::vector<char> marks;
};

struct LibrarySlot;
struct PlotView;

// What a master owns for its view set; the data header's classifier table goes with it.
struct ViewSetParts {
  ViewSetParts() = default;
  ViewSetParts(const ViewSetParts&) = delete;
  ViewSetParts& operator=(const ViewSetParts&) = delete;
  ~ViewSetParts();

  DisplayState display;
  ViewDataHeader header;
  IonTraceTable ion_table;
  IonTraceTable profile_ion_table;  // shared by the profile and the two spectrum panes
  std::unique_ptr<ViewPens> pens;   // shared by the four panes
  TraceBuffers master_traces;       // empty until data are loaded
  ScanStorage scan;
  std::unique_ptr<PlotView> profile, upper, lower;
  std::unique_ptr<TraceBuffers> profile_traces, upper_traces, lower_traces;
};

// One pane. Pointers name records of the view set; the master holds the set in `parts`.
struct PlotView {
  std::int32_t window_slot = 0;
  std::int32_t data_set_slot = 0;
  void* data_window = nullptr;
  void* panel_window = nullptr;
  ViewRect panel_rect;
  std::int32_t panel_drag_edge = 0;
  std::int32_t panel_undocked = 0;  // the panes use the full width beside an undocked panel
  std::int32_t panel_position_pending = 0;
  std::int32_t lower_box_height = 0;  // the results panel's two text boxes, while undocked
  std::int32_t info_list_width = 0;   // list 1101 when the panel was created
  void* manual_dialog = nullptr;
  void* classifier_dialog = nullptr;
  std::int32_t result_state = 0;
  void* library_popup = nullptr;
  // The library record a library dialog shows in its popup, kept apart from the hit slot so
  // that browsing a library never changes the hit pane.
  MzSpectrum popup_spectrum{};
  void** library_window = nullptr;
  void* float_menu = nullptr;
  void* pane_menu = nullptr;
  DisplayState* display = nullptr;
  ViewPens* pens = nullptr;
  std::int32_t marked_ion_count = 0;
  ViewPoint ion_bar_tops[10] = {};
  ViewPoint ion_bar_bottoms[10] = {};
  IonTraceTable* ion_table = nullptr;
  std::int32_t compact_layout = 0;
  std::int32_t busy = 0;
  std::int32_t pane_kind = 0;
  std::int32_t printing = 0;
  std::int32_t component_only = 0;
  std::int32_t spectrum_show_mode = 0;
  std::int32_t show_component = 0;
  std::int32_t log_scale = 0;
  std::int32_t bars = 0;
  std::int32_t points_only = 0;  // the spectrum popup: a spectrum of its own, no data file
  std::int32_t show_mouse_position = 0;
  std::int32_t mouse_position_on_top = 0;
  std::int32_t coloured = 0;
  std::int32_t active_pane = 0;
  std::int32_t component_mark_state = 0;
  std::int32_t result_count = 0;
  std::int32_t rt_list_selection = 0;
  std::int32_t components_loaded = 0;
  ViewRect pane_rect, plot_rect, frame_rect, layout_rect, hit_rect, legend_strip, window_rect,
      minimum_rect;
  LineSegment x_mapping;
  std::int32_t shown_scan = 0;
  std::int32_t apex_slot = 0;
  std::int32_t marked_slot = 0;
  std::int32_t tick_length = 0;
  std::int32_t label_baseline = 0;
  std::int32_t popup_pane = 0;
  std::int32_t label_offset = 0;
  std::uint32_t frame_colour = 0;       // the frame's fill, active or inactive screen colour
  std::uint32_t background_colour = 0;  // the text background and the margins around the frame
  std::int32_t mark_size = 0;
  std::int32_t point_count = 0;
  std::int32_t first_shown = 0;
  std::int32_t last_shown = 0;
  std::int32_t saved_first = 0;
  std::int32_t saved_last = 0;
  std::int32_t range_first_scan = 0;
  std::int32_t range_last_scan = 0;
  std::int32_t current_component = 0;
  std::int32_t model_slot = 0;
  std::int32_t current_scan_slot = 0;
  std::int32_t left_extent_copy = 0;
  std::int32_t hit_choice = 0;
  std::int32_t current_scan = 0;
  double current_scan_time = 0;
  std::int32_t tic_legend_row = 0;
  double x_offset = 0;
  double x_step = 0;   // minutes per point
  double x_start = 0;  // time of point 0
  double y_slopes[2] = {};
  double y_intercepts[2] = {};
  float trace_statistics[3][2] = {};
  std::int32_t trace_styles[4] = {};
  double largest_ra = 0;
  double manual_time = 0;
  double model_percent = 0;
  std::int32_t model_mz = 0;
  std::int32_t component_scan = 0;
  std::int32_t left_extent = 0;
  std::int32_t right_extent = 0;
  double current_component_time = 0;
  double component_time = 0;
  double scan_step = 0;
  char spectrum_title[256] = {};
  float tic_maximum = 0;
  float full_scale = 0;
  float full_scale_copy = 0;
  float y_low = 0;
  float y_high = 0;
  std::int32_t freeze_mz = 0;
  std::int32_t freeze_abundance = 0;
  std::int32_t saved_axis_pair[2] = {};
  ScanBuffer* scan_buffer = nullptr;
  MzSpectrum* fixed_spectra[kFixedSpectrumSlots] = {};
  MzSpectrum* source_spectra[kSourceSpectrumSlots] = {};
  MzSpectrum* working_spectra[kSourceSpectrumSlots] = {};
  MzSpectrum* scan_spectra[kScanSpectrumSlots] = {};
  std::vector<float> times;  // retention time per scan, lent to the data set's contexts
  PlotView* master = nullptr;
  PlotView* profile_view = nullptr;
  PlotView* upper_view = nullptr;
  PlotView* lower_view = nullptr;
  std::int32_t tick_decimals = 0;
  std::int32_t tick_count = 0;
  std::int32_t last_major_tick = 0;
  std::int32_t tick_positions[kAbundanceTicks] = {};
  double tick_values[kAbundanceTicks] = {};
  std::int32_t tick_labelled[kAbundanceTicks] = {};
  ViewPoint mouse_point;
  ViewPoint drag_start;
  ViewPoint drag_end;
  std::int32_t drag_range[2] = {};
  std::int32_t drag_zoom_switches[4] = {};
  std::int32_t drag_state = 0;
  std::int32_t zoom_level = 0;
  std::int32_t same_time_scale = 0;
  float saved_y[3] = {};
  ZoomEntry zoom[kZoomEntries] = {};
  ViewDataHeader* header = nullptr;
  TraceSet* traces = nullptr;
  std::int32_t highest_component = 0;
  std::int32_t selected_component = 0;
  std::int32_t component_number = 0;
  std::int32_t second_component = 0;  // taken while the display's use_second_component is 1
  std::int32_t mark_strip_top = 0;
  std::int32_t mark_strip_bottom = 0;
  std::int32_t mark_strip_height = 0;
  char component_title[kComponentTitleLength] = {};
  char label_texts[kLabelTexts][kLabelTextLength] = {};
  std::int32_t ri_present = 0;
  std::int32_t distinct_rt_count = 0;
  std::int32_t named_count = 0;
  std::int32_t target_count = 0;
  // The component arrays (alloc_component_arrays): empty until allocated.
  std::vector<std::int32_t> display_entries;
  std::vector<std::int32_t> list_order;
  std::vector<double> component_times;
  std::vector<double> target_times;
  std::vector<double> named_times;
  std::vector<std::int64_t> file_positions;
  std::vector<std::int64_t> name_list_positions;
  std::vector<std::unique_ptr<ComponentEntry>> components;
  ResultComponents result;
  ComponentTraces component_traces;
  void* library_transfer = nullptr;
  std::int32_t library_list_state[2] = {};
  // The library dialog's two slots (target, source), shared by every data set like its window.
  LibrarySlot* library_slots[2] = {};
  std::int32_t library_dialog_kind = 0;  // 0 Library Transfer, 1 Library window
  std::int32_t edit_choice = 0;          // the editor an Edit opens: 1 spectrum, 2 compound
  std::int32_t edit_result = 0;          // what the editor reported: 2 a new chemical ID
  ManualDeconvRequest* manual_request = nullptr;
  AnalysisContext* context = nullptr;         // the data set's working context
  AnalysisContext* backup_context = nullptr;  // its backup copy
  // The spectra behind the slots (alloc_spectrum_pool) and, in a master, the view set.
  std::vector<MzSpectrum> spectrum_pool;
  std::unique_ptr<ViewSetParts> parts;
};
