// Tests of the tab host: pages by template name, their order, selection and the refusals.
#include "main/shell/services/tab_host.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTabWidget>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/test_application.h"

namespace {

// Exercises the tab host on a real QTabWidget inside a dialog. The suite registers three page
// forms by template name, and each test starts with a fresh dialog whose empty tab widget carries
// the control id. A test first calls create_tab_host with a page capacity, because add_tab_page
// refuses a tab widget without a host. It then adds pages by name and checks the returned index or
// refusal code against what the tab widget holds.
constexpr int kTabsId = 1062;

class TabHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing_support::TestApplication::start();
    // Each form builds a plain widget that bears its template name as object name, which is how
    // the tests tell the pages apart.
    for (const char* name : {"PAGE_A", "PAGE_B", "PAGE_C"})
      register_form(name, [name](QWidget* dialog) {
        auto* page = new QWidget(dialog);
        page->setObjectName(QString::fromLatin1(name));
        return page;
      });
  }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  // The tab widget must exist and carry its id before create_tab_host, which finds it by that id
  // in the dialog. The dialog owns it.
  void SetUp() override {
    tabs_control = new QTabWidget(&dialog);
    set_control_id(tabs_control, kTabsId);
  }

  std::vector<QString> page_names(QTabWidget* tabs) {
    std::vector<QString> names;
    for (int i = 0; i < tabs->count(); ++i) names.push_back(tabs->widget(i)->objectName());
    return names;
  }

  QDialog dialog;
  QTabWidget* tabs_control = nullptr;
};

TEST_F(TabHostTest, APageInsertedAtTheFrontMovesTheOthersUp) {
  QTabWidget* tabs = create_tab_host(&dialog, kTabsId, 3);
  // The host takes over the dialog's existing control and does not make a new one.
  ASSERT_EQ(tabs, tabs_control);
  // An index of -1 appends. The result is the position the page really got.
  EXPECT_EQ(add_tab_page(&dialog, tabs, "PAGE_A", -1, "A"), 0);
  EXPECT_EQ(add_tab_page(&dialog, tabs, "PAGE_B", 2, "B"), 1);  // past the count: at the end
  // Inserting at 0 moves PAGE_A to 1 and PAGE_B to 2, and their tab texts move with them.
  EXPECT_EQ(add_tab_page(&dialog, tabs, "PAGE_C", 0, "C"), 0);
  EXPECT_EQ(page_names(tabs), (std::vector<QString>{"PAGE_C", "PAGE_A", "PAGE_B"}));
  EXPECT_EQ(tabs->tabText(0), "C");
  EXPECT_EQ(tabs->tabText(2), "B");
  EXPECT_EQ(get_tab_page(tabs, 1)->objectName(), "PAGE_A");
  EXPECT_EQ(get_tab_page(tabs, 3), nullptr);
  EXPECT_EQ(get_tab_page(tabs, -1), nullptr);
}

TEST_F(TabHostTest, SelectionIsHeldWithinThePages) {
  QTabWidget* tabs = create_tab_host(&dialog, kTabsId, 4);
  for (const char* name : {"PAGE_A", "PAGE_B", "PAGE_C"}) add_tab_page(&dialog, tabs, name, -1, "");
  // Without a shown dialog isVisible() would be false for every page, the selected one included.
  dialog.show();
  struct Case {
    int index;
    int shown;
  };
  // With three pages an index of 7 is held at 2 and one of -4 at 0.
  const Case cases[] = {{7, 2}, {1, 1}, {-4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    select_tab_page(tabs, c.index);
    EXPECT_EQ(get_current_tab_page_index(tabs), c.shown);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs->widget(i)->isVisible(), i == c.shown) << i;
  }
  EXPECT_EQ(get_current_tab_page_index(nullptr), 0);
}

TEST_F(TabHostTest, RefusesPagesItCannotTake) {
  QTabWidget* tabs = create_tab_host(&dialog, kTabsId, 2);
  struct Case {
    const char* name;
    const char* template_name;
    int index;
    int answer;
  };
  // The order matters, as all cases share one host for two pages. The first two are refused and
  // must leave nothing behind, so that the next page still gets index 0. Index 3 is refused
  // although the host is still empty.
  const Case cases[] = {
      {"unknown template", "NO_SUCH_FORM", -1, kNoSuchTemplate},
      {"index beyond the capacity", "PAGE_A", 3, kTabHostFull},
      {"first page", "PAGE_A", -1, 0},
      {"second page", "PAGE_B", -1, 1},
      {"full", "PAGE_C", -1, kTabHostFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(add_tab_page(&dialog, tabs, c.template_name, c.index, ""), c.answer);
  }
  EXPECT_EQ(tabs->count(), 2);

  EXPECT_EQ(destroy_tab_host(tabs), 1);
  EXPECT_EQ(tabs->count(), 0);
  // The pages themselves must be deleted: taking a tab out of a QTabWidget alone would leave its
  // page alive.
  EXPECT_EQ(dialog.findChildren<QWidget*>(QStringLiteral("PAGE_A")).size(), 0);
  EXPECT_EQ(add_tab_page(&dialog, tabs, "PAGE_A", -1, ""), kNoTabHost);
  // The first call removed the host, so a second one finds none and answers -2.
  EXPECT_EQ(destroy_tab_host(tabs), -2);
  EXPECT_EQ(create_tab_host(&dialog, 999, 2), nullptr);
}

}  // namespace
