// The class filter of the toolbar.
#include "main/display/panels/class_filter.h"

#include <QComboBox>
#include <QListView>
#include <QListWidget>
#include <QWidget>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "main/display/panels/component_classes.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/component_tags.h"

namespace {

QWidget* toolbar_of(const PlotView& view) {
  return view.display != nullptr ? static_cast<QWidget*>(view.display->toolbar_window) : nullptr;
}

// The class name of an entry "name!!RT"; an entry marked "!!!" does not count its component.
std::string class_of(const std::string& entry, bool* counted) {
  // "Amine!!5.2" yields "Amine" and counts; "Amine!!!5.2" yields the same name but does not count.
  // Without a mark the whole text is the name and the entry counts.
  const std::size_t mark = entry.find("!!");
  if (counted != nullptr)
    *counted = mark == std::string::npos || entry.compare(mark, 3, "!!!") != 0;
  return entry.substr(0, mark);
}

bool same_class(const std::string& a, const std::string& b) {
  return QString::fromLatin1(a.c_str()).compare(QString::fromLatin1(b.c_str()),
                                                Qt::CaseInsensitive) == 0;
}

}  // namespace

ComponentClassList* toolbar_class_list(const PlotView& view) {
  QWidget* toolbar = toolbar_of(view);
  auto* list =
      toolbar != nullptr ? find_control_as<QListView>(toolbar, kToolbarClassItems) : nullptr;
  return list != nullptr ? dynamic_cast<ComponentClassList*>(list->model()) : nullptr;
}

// Makes one pass over the class list and starts a new class whenever the name differs from the
// previous entry's, so entries of one class must be adjacent. The names list keeps each class's
// count as item data, from which the combo's texts are then built.
int fill_class_combo(PlotView& view) {
  QWidget* toolbar = toolbar_of(view);
  ComponentClassList* items = toolbar_class_list(view);
  auto* names =
      toolbar != nullptr ? find_control_as<QListWidget>(toolbar, kToolbarClassNames) : nullptr;
  auto* combo =
      toolbar != nullptr ? find_control_as<QComboBox>(toolbar, kToolbarClassFilter) : nullptr;
  // A null display gives a null toolbar and so ends here too; the code below can use
  // `view.display` without testing it.
  if (names == nullptr || items == nullptr || combo == nullptr || items->size() == 0) {
    if (view.display != nullptr) view.display->has_classes = 0;
    return 0;
  }
  names->clear();
  combo->clear();
  names->addItem("Targets");
  std::string previous;
  int count = 0;
  for (int row = 0; row < items->size(); ++row) {
    bool counted = false;
    const std::string name = class_of(items->text(row), &counted);
    if (row == 0 || !same_class(name, previous)) {
      // The finished count belongs to the class added last. At row 0 that item is still "Targets",
      // which gets no count here.
      if (row > 0) names->item(names->count() - 1)->setData(Qt::UserRole, count);
      std::string shown = name;
      strip_hyphens_in_place(shown);
      names->addItem(QString::fromLatin1(shown.c_str()));
      // The unstripped name is kept, because the next entry's name is compared before its hyphens
      // are stripped.
      previous = name;
      count = 0;
    }
    count += counted ? 1 : 0;
  }
  // No later entry closes the last class, so its count is stored after the loop.
  names->item(names->count() - 1)->setData(Qt::UserRole, count);
  const std::string first = class_of(items->text(0), nullptr);
  // "Targets" takes one row: more than two rows mean at least two classes, and a single class only
  // sets the flag when it is not `kNoClassName`.
  view.display->has_classes =
      names->count() > 2 || (names->count() == 2 && !same_class(first, kNoClassName));
  int no_class = 0;
  for (int row = 0; row < names->count(); ++row) {
    const QString name = names->item(row)->text();
    const int n = row == 0 ? view.target_count + 1 : names->item(row)->data(Qt::UserRole).toInt();
    if (row > 0 && name.compare(kNoClassName, Qt::CaseInsensitive) == 0) no_class = n;
    combo->addItem(QString("(%1)  %2").arg(n).arg(name));
  }
  // With 40 named components, 12 of them without a class, the entry reads "(28)  All classes".
  combo->addItem(QString("(%1)  %2").arg(view.named_count - no_class).arg("All classes"));
  show_all_components(view);
  view.display->class_filter = 0;
  combo->setCurrentIndex(0);
  return combo->count();
}

void apply_class_filter(PlotView& view, int entry, int count) {
  if (view.display == nullptr) return;
  DisplayState& d = *view.display;
  d.class_filter = entry;
  d.class_filter_mode = 0;
  show_all_components(view);
  if (entry <= 0) return;
  d.class_filter_mode = 1;
  // Marks every component of another class as not displayed. Without a class list this pass is the
  // whole filter, as the function returns right after it.
  for (int c = 0; c <= view.highest_component && c < static_cast<int>(view.components.size()); ++c)
    if (view.components[c] && view.components[c]->class_mark != entry &&
        c < static_cast<int>(view.display_entries.size()))
      view.display_entries[c] = -1;
  const ComponentClassList* items = toolbar_class_list(view);
  QWidget* toolbar = toolbar_of(view);
  auto* names =
      toolbar != nullptr ? find_control_as<QListWidget>(toolbar, kToolbarClassNames) : nullptr;
  if (items == nullptr) return;
  // Combo entries up to `count` - 2 share their index with the names list, while the last one has
  // no row there. With a `count` of 5, entry 3 reads names row 3 and entry 4 goes to the other
  // branch.
  if (entry < count - 1) {
    hide_all_components(view);
    if (names != nullptr && entry < names->count())
      select_components_by_class(view, *items, names->item(entry)->text().toLatin1().toStdString());
  } else {
    select_classified_components(view, *items);
  }
}
