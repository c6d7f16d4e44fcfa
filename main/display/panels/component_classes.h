// The class list of the component panel: one entry "name!!RT" per class name of every component,
// sorted, each carrying its component's index, and the selections of components by class.
#pragma once

#include <QAbstractListModel>
#include <string>
#include <string_view>
#include <vector>

#include "main/display/views/view_records.h"

constexpr const char* kNoClassName = "No class";
constexpr int kClassListComponentRole = Qt::UserRole;  // data(): the entry's component index

// A list of texts kept in case-blind order (equal texts in the order they came), each with the
// index of its component. Shown as a model: the display role gives the text, the component role
// the index.
class ComponentClassList : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  int size() const { return static_cast<int>(entries_.size()); }
  const std::string& text(int row) const { return entries_[row].text; }
  int component(int row) const { return entries_[row].component; }
  bool contains(std::string_view text) const;
  // Inserts in order; the new entry's row.
  int add(std::string text, int component);
  void clear();

  // The retention times met while the list is filled: the last "|RT" text and how many distinct
  // ones came in a row so far.
  std::string last_time;
  int distinct_times = 0;

 private:
  struct Entry {
    std::string text;
    int component = 0;
  };
  std::vector<Entry> entries_;
};

// Where the component panel lends its class list to the display; null without a panel.
struct ComponentPanelHooks {
  ComponentClassList* (*class_list)(const PlotView& view) = nullptr;
};
ComponentPanelHooks& component_panel_hooks();

// Enters the class names of component `index`'s tag line ("|CL" split at "!", each name trimmed,
// blank names skipped; "No class" without it) as "name!!RT", or "name!!!RT" when that text is
// already listed. Component 0 starts the count of distinct retention times; answers that count.
int add_component_classes(ComponentClassList& list, std::string_view line, int index);

// Empties the list and fills it from the NAME lines of the view's components 0 .. highest in its
// .ELU file, stopping at the first line without "|CL"; the view keeps the distinct-time count.
// Nothing without a list.
void fill_component_class_list(PlotView& view, ComponentClassList* list);

// Marks the components of every entry whose name (without single hyphens) is `chosen_class`,
// case ignored, as selected and shown, and switches the view's class filter on. The number of
// matching entries.
int select_components_by_class(PlotView& view, const ComponentClassList& list,
                               std::string_view chosen_class);
// Marks the component of every entry with a class as selected and shown, and that of every
// "No class" entry as hidden. 0.
int select_classified_components(PlotView& view, const ComponentClassList& list);
