// Allocating, freeing and copying the records of a view set. Every allocator builds all or
// nothing: when memory is short it frees what it had built before it answers.
#pragma once

#include <memory>

#include "main/display/views/view_records.h"

// Mode kAllocNew with an empty `view`: a new zero-filled pane (null when memory is short); mode
// kAllocFree: frees it and answers null; any other mode answers the view unchanged.
PlotView* alloc_view(std::unique_ptr<PlotView>& view, int mode);
// The same for one spectrum; a new one is zero-filled, which is an empty spectrum.
MzSpectrum* alloc_spectrum(std::unique_ptr<MzSpectrum>& spectrum, int mode);
// Copies the whole record: source first, destination second.
void copy_spectrum(const MzSpectrum* source, MzSpectrum* destination);

// Mode kAllocNew with an empty `master`: a master with its display state, data header (and its
// classifier table), ion table, empty trace set, pens without pens or brushes, and the profile
// (32 traces of 100 points) and two spectrum sub-views (32 traces of 2001 points, 4 in use),
// linked, the sub-views sharing the pens and a second ion table; USEUNCERTAINPEACK of the
// program's INI (default 1) is read into the display state and written back. Null on failure.
// Mode kAllocFree frees the whole set and answers null; other modes answer the master.
PlotView* alloc_view_set(std::unique_ptr<PlotView>& master, int mode);

// Mode kAllocNew: a new set of `trace_count` traces of `point_count` values and a time axis of
// `point_count` values (null on failure); kAllocFree frees it; other modes answer the argument.
TraceBuffers* alloc_trace_buffers(std::unique_ptr<TraceBuffers>& set, int point_count,
                                  int trace_count, int mode);

// Mode kAllocNew: the master's traces for the header's N scans (`trace_count` traces of N values,
// a time axis of N + 1 values) and the manual arrays of the display state (N scan marks, two sums
// of 2001 values). Mode kAllocFree frees them and resets the zoom level to 0 unless the program's
// keep-zoom flag is set (which it clears). 0, or -1 with nothing kept.
int alloc_master_traces(TraceBuffers& traces, const ViewDataHeader* header, int trace_count,
                        int mode, PlotView& view);

// Mode kAllocNew gives the buffer's three lists `capacity` entries (kScanBufferCapacity in use);
// kAllocFree frees them. 0, or -1 with nothing kept.
int alloc_scan_buffer(ScanStorage& scan, int capacity, int mode);

// Mode kAllocNew: the view's 116 spectra (`full` 1) or 15 (`full` 0), zero-filled, placed in the
// 7 fixed, 4 source, 4 working and (full only) 101 scan slots; 1, or 0 with nothing kept. Mode
// kAllocFree frees them and clears the slots; 1.
int alloc_spectrum_pool(int mode, PlotView* view, int full);

// The display defaults and pane kinds of a view set attached to a data window: the defaults of a
// first use of the master's window slot since start-up, then those of every attach.
void init_view_set_modes(PlotView* master);

// Mode kAllocNew: the view's component arrays, zero-filled; 0, or -1 with all freed. Any other
// mode frees them; 0.
int alloc_component_arrays(int mode, PlotView* view);

// The commands of alloc_component_slot.
enum ComponentSlotCommand : int {
  kSlotFree = 0,         // frees the slot with its arrays
  kSlotNew = 1,          // a new zeroed entry in place of the slot's
  kSlotArrays = 2,       // the entry's profile and scan-time arrays, for 1 to 100 scans
  kSlotRangeArrays = 3,  // the same for 1 to 108 scans: a manual deconvolution range
  kSlotEmptyFresh = 10,  // a fresh view's slots: all empty
  kSlotFreeAll = 11,     // frees every slot
};
// Works on component slot `index` (0 .. capacity - 1) of the view, capacity being at most the
// view's slot count. 0 done; -1 for a bad index, a failed allocation, an entry without 1 to 100
// scans for kSlotArrays (1 to 108 for kSlotRangeArrays), or another command.
int alloc_component_slot(int index, int command, int capacity, PlotView& view);
