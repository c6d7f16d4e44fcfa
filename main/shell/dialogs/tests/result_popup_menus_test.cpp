// The context menus of the result lists and text boxes: a right button press shows the lists'
// menu with the best-hit choice checked by SHOWBEST, or the text boxes' menu, and the chosen
// command reaches the hosting window with the control it was opened over.
#include "main/shell/dialogs/result_popup_menus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/run/engine_state.h"
#include "main/shell/frame/command_event.h"

namespace {

// A window that keeps the commands posted to it.
class Host : public QWidget {
 public:
  std::vector<std::pair<int, std::intptr_t>> commands;

 protected:
  void customEvent(QEvent* event) override {
    if (event->type() != CommandEvent::type()) return;
    const auto* command = static_cast<CommandEvent*>(event);
    commands.emplace_back(command->id(), command->parameter());
  }
};

struct ShownMenu {
  int menus = 0;
  std::vector<QString> texts;
  std::vector<bool> checked;
};

class ResultPopupMenusTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  void SetUp() override {
    reset_engine_state();
    auto* layout = new QVBoxLayout(&host);
    auto* list = new QListWidget(&host);
    set_control_id(list, 1089);
    layout->addWidget(list);
    auto* box = new QPlainTextEdit(&host);
    set_control_id(box, 1115);
    layout->addWidget(box);
    host.resize(300, 300);
    host.show();
    ASSERT_NE(subclass_control(&host, 1089, result_list_subclass_proc), nullptr);
    ASSERT_NE(subclass_control(&host, 1115, result_text_subclass_proc), nullptr);
  }
  void TearDown() override { reset_engine_state(); }

  // Right-clicks the control, notes the menus that show and triggers item `item` of the first
  // (or closes it with -1); any further menu is counted and closed.
  ShownMenu right_click(int control_id, int item) {
    auto shown = std::make_shared<ShownMenu>();
    auto clicking = std::make_shared<bool>(true);
    poll_menus(shown, clicking, item);
    auto* control = qobject_cast<QAbstractScrollArea*>(find_control(&host, control_id));
    QTest::mouseClick(control->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    *clicking = false;
    QCoreApplication::sendPostedEvents(&host);
    return *shown;
  }
  static void poll_menus(std::shared_ptr<ShownMenu> shown, std::shared_ptr<bool> clicking, int item,
                         int tries = 300) {
    QTimer::singleShot(10, [=] {
      if (!*clicking) return;
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        if (++shown->menus == 1) {
          const QList<QAction*> actions = menu->actions();
          for (QAction* action : actions) {
            shown->texts.push_back(action->text());
            shown->checked.push_back(action->isChecked());
          }
          if (item >= 0 && item < actions.size()) actions[item]->trigger();
        }
        menu->close();
      }
      if (tries > 0) poll_menus(shown, clicking, item, tries - 1);
    });
  }

  Host host;
};

TEST_F(ResultPopupMenusTest, ListsShowTheHitChoiceCheckedBySHOWBEST) {
  for (int show_best : {0, 1}) {
    SCOPED_TRACE(show_best);
    engine_context().settings.show_best = show_best;
    host.commands.clear();
    const ShownMenu menu = right_click(1089, 1);
    EXPECT_EQ(menu.menus, 1);
    ASSERT_EQ(menu.texts.size(), 2u);
    EXPECT_EQ(menu.texts[0], "Best Hits Only");
    EXPECT_EQ(menu.texts[1], "All Hits");
    EXPECT_EQ(menu.checked[0], show_best == 1);
    EXPECT_EQ(menu.checked[1], show_best == 0);
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(host.commands[0], std::make_pair(kCommandAllHits, std::intptr_t{1089}));
  }
}

TEST_F(ResultPopupMenusTest, TextBoxesShowTheOptionsAndNameTheirBox) {
  const ShownMenu menu = right_click(1115, 0);
  EXPECT_EQ(menu.menus, 1);  // the press the box ignores opens no second menu
  ASSERT_EQ(menu.texts.size(), 2u);
  EXPECT_EQ(menu.texts[0], "View Options...");
  EXPECT_EQ(menu.texts[1], "Print Options...");
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0], std::make_pair(kCommandViewOptions, std::intptr_t{1115}));
  // A closed menu sends nothing.
  host.commands.clear();
  EXPECT_EQ(right_click(1115, -1).menus, 1);
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(ResultPopupMenusTest, AMissingControlIsNotSubclassed) {
  EXPECT_EQ(subclass_control(&host, 1104, result_list_subclass_proc), nullptr);
}

}  // namespace
