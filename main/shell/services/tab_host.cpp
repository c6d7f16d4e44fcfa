// Tabbed dialogs.
#include "main/shell/services/tab_host.h"

#include <QTabWidget>
#include <algorithm>
#include <map>
#include <memory>

#include "jobs/dialogs/control_ids.h"

namespace {

// Marks a dialog's QTabWidget as a host by storing its page capacity in a dynamic property, which
// the later calls read back from the control itself. Forms have to be registered before pages are
// added, since a page is made by the form found under its name. Destroying the host takes away
// both pages and mark.
constexpr const char* kCapacityProperty = "tabHostCapacity";  // set while the control hosts pages

std::map<std::string, FormFactory>& forms() {
  static std::map<std::string, FormFactory> registry;
  return registry;
}

bool is_host(const QTabWidget* tabs) {
  return tabs != nullptr && tabs->property(kCapacityProperty).isValid();
}

int capacity(const QTabWidget* tabs) {
  return tabs->property(kCapacityProperty).toInt();
}

}  // namespace

void register_form(const std::string& template_name, FormFactory factory) {
  forms()[template_name] = std::move(factory);
}

QTabWidget* create_tab_host(QWidget* dialog, int tab_control_id, int page_capacity) {
  QTabWidget* tabs = find_control_as<QTabWidget>(dialog, tab_control_id);
  if (tabs != nullptr) tabs->setProperty(kCapacityProperty, page_capacity);
  return tabs;
}

int add_tab_page(QWidget* dialog, QTabWidget* tabs, const std::string& template_name, int index,
                 const QString& label) {
  if (!is_host(tabs)) return kNoTabHost;
  // With capacity 4 and 2 pages, index 4 passes and the page is appended as 2, while index 5
  // answers -1.
  if (tabs->count() >= capacity(tabs) || index > capacity(tabs)) return kTabHostFull;
  const auto form = forms().find(template_name);
  if (form == forms().end()) return kNoSuchTemplate;
  if (index < 0 || index >= tabs->count()) index = tabs->count();
  return tabs->insertTab(index, form->second(dialog), label);
}

void show_selected_tab_page(QTabWidget* tabs) {
  if (tabs == nullptr || tabs->count() == 0) return;
  select_tab_page(tabs, tabs->currentIndex());
}

void select_tab_page(QTabWidget* tabs, int index) {
  // Without pages the upper bound of the clamp would be -1, below its lower bound 0, which
  // std::clamp does not allow.
  if (tabs == nullptr || tabs->count() == 0) return;
  tabs->setCurrentIndex(std::clamp(index, 0, tabs->count() - 1));
}

int get_current_tab_page_index(QTabWidget* tabs) {
  return tabs == nullptr ? 0 : tabs->currentIndex();
}

QWidget* get_tab_page(QTabWidget* tabs, int index) {
  if (tabs == nullptr || index < 0 || index >= tabs->count()) return nullptr;
  return tabs->widget(index);
}

int destroy_tab_host(QTabWidget* tabs) {
  if (!is_host(tabs)) return -2;
  while (tabs->count() > 0) {
    // removeTab does not delete the page, so it is owned here, and fetched before the removal
    // moves the next page to 0.
    std::unique_ptr<QWidget> page(tabs->widget(0));
    tabs->removeTab(0);
  }
  // An invalid QVariant removes the dynamic property, so is_host answers false afterwards.
  tabs->setProperty(kCapacityProperty, QVariant());
  return 1;
}
