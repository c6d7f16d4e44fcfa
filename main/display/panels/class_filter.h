// The toolbar's class filter: the combo of classes with their component counts, built from the
// class list the toolbar holds, and the components a chosen entry lets through.
#pragma once

#include "main/display/views/view_records.h"

class ComponentClassList;

// The class list of the view's toolbar, or null without a toolbar.
ComponentClassList* toolbar_class_list(const PlotView& view);

// Fills the class names (1096) and the combo (1439) from the toolbar's class list (1094), sets
// the has-classes flag, shows all components and selects entry 0. 0 when the toolbar or its
// lists are missing or the class list is empty (the flag is then cleared), else the number of
// combo entries.
int fill_class_combo(PlotView& view);

// Entry `entry` of `count` chosen: 0 shows every component; an entry between shows the
// components of its class; the last ("All classes") the classified ones.
void apply_class_filter(PlotView& view, int entry, int count);
