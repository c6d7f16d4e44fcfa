// The result tab pages registered by template name, and the refresh their hosts send them.
#include "main/results/pages/result_pages.h"

#include <QCoreApplication>

#include "main/results/pages/condition_pages.h"
#include "main/results/pages/library_page.h"
#include "main/results/pages/qaqc_page.h"
#include "main/results/pages/result_page.h"
#include "main/results/pages/spectra_page.h"
#include "main/results/pages/standards_page.h"
#include "main/shell/services/tab_host.h"

namespace {

// Ties each template name to a function that creates its page, and reaches the pages through
// events, so callers need only a QWidget pointer. The dialog becomes the page's parent and deletes
// it.
template <typename Page>
FormFactory page_form() {
  return [](QWidget* dialog) -> QWidget* { return new Page(dialog); };
}

}  // namespace

void register_result_pages() {
  register_form(kLibraryPageTemplate, page_form<LibraryPage>());
  register_form(kSpectraPageTemplate, page_form<SpectraPage>());
  register_form(kSettingsPageTemplate, page_form<SettingsConditionsPage>());
  register_form(kStandardsPageTemplate, page_form<StandardsPage>());
  register_form(kQaqcPageTemplate, page_form<QaqcPage>());
  register_form(kStatisticsPageTemplate, page_form<StatisticsPage>());
}

void refresh_result_page(QWidget* page, int parameter) {
  if (page == nullptr) return;
  // The event can live on the stack because sendEvent handles it before returning and takes no
  // ownership; a posted event would have to be on the heap.
  RefreshPageEvent event(parameter);
  QCoreApplication::sendEvent(page, &event);
}

void select_library_compound(QWidget* page, const std::string& compound_text) {
  if (page == nullptr) return;
  // The string constructor sets the compound, which makes ResultPage::event call select_compound
  // instead of refresh.
  RefreshPageEvent event(compound_text);
  QCoreApplication::sendEvent(page, &event);
}
