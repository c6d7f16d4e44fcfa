// Tests of the screen column options: the catalogue shown first, the best-hit choice, Apply
// telling the owner, the results dialog's save and default requests, and KEEPRESULT.
#include "main/shell/dialogs/result_options_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/shell/dialogs/column_order_editor.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/tests/shell_widget_fixture.h"

namespace {

// An owner that keeps the commands posted to it.
class CommandSink : public QWidget {
 public:
  // Command id and parameter, in order of arrival. Commands are posted, so this stays empty until
  // the owner's events are delivered.
  std::vector<std::pair<int, std::intptr_t>> commands;

 protected:
  void customEvent(QEvent* event) override {
    if (event->type() == CommandEvent::type()) {
      // The type check above makes this cast valid. Id and parameter are copied, because Qt
      // deletes a posted event once it has been handled.
      auto* command = static_cast<CommandEvent*>(event);
      commands.emplace_back(command->id(), command->parameter());
    }
  }
};

// Compares three places a choice can end up in: the ini file, the shared context and the commands
// sent to an owner. Clicks and sent events reach the dialog without a running event loop, so only
// the test of Close calls exec().
class ResultOptionsDialogTest : public ShellWidgetFixture {
 protected:
  static QCheckBox* best(QWidget* dialog) {
    return find_control_as<QCheckBox>(dialog, kShowBestHitBox);
  }
};

TEST_F(ResultOptionsDialogTest, ParameterOneShowsTheMatchCatalogueFirst) {
  struct Case {
    int parameter;
    int checked;
    int columns;
    const char* first;
  };
  // Only parameter 1 starts on the match catalogue with its 12 columns; 0 and 2 both start on the
  // 17 component columns.
  const Case cases[] = {
      {1, kShowMatchColumns, 12, "Expec. RT"},
      {0, kShowComponentColumns, 17, "RI"},
      {2, kShowComponentColumns, 17, "RI"},
  };
  store("MATCHORDER=2 8\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    ResultOptionsDialog dialog(nullptr, c.parameter, ResultOptionsDialog::Form::Modal);
    EXPECT_TRUE(find_control_as<QRadioButton>(&dialog, c.checked)->isChecked());
    auto* catalogue = find_control_as<QListWidget>(&dialog, kColumnCatalogue);
    EXPECT_EQ(catalogue->count(), c.columns);
    EXPECT_EQ(catalogue->item(0)->text().toStdString(), c.first);
    if (c.parameter == 1) {
      // MATCHORDER "2 8" puts two rows in the order list. The catalogue's first entry, column 0,
      // is not one of them, so no row is current and there is nothing to move.
      auto* order = find_control_as<QListWidget>(&dialog, kColumnOrder);
      EXPECT_EQ(order->count(), 2);
      EXPECT_EQ(order->currentRow(), -1);  // the first column is not shown
      EXPECT_FALSE(find_control(&dialog, kMoveColumnDown)->isEnabled());
      testing_support::save_screenshot(dialog, QStringLiteral("VIEWOPTMOD"));
    }
  }
}

TEST_F(ResultOptionsDialogTest, OpeningWritesBuildIndexAndShowsTheMasterBestHitFlag) {
  store("SHOWBEST=0\r\nBUILDINDEX=0\r\n");
  // The context is set against the file, 1 against 0, so a checked box shows that the dialog
  // follows the context.
  context().settings.show_best = 1;
  ResultOptionsDialog dialog(nullptr, 0, ResultOptionsDialog::Form::Modal);
  EXPECT_EQ(read_key(ini, "BUILDINDEX"), "1");
  EXPECT_TRUE(best(&dialog)->isChecked());
  // Both controls exist in this form and can be found, but they are hidden.
  EXPECT_FALSE(find_control(&dialog, kBuildIndexBox)->isVisibleTo(&dialog));
  EXPECT_FALSE(find_control(&dialog, kKeepResultsCombo)->isVisibleTo(&dialog));
}

TEST_F(ResultOptionsDialogTest, TheBestHitBoxIsStoredAndRefillsOnlyWithAnOwner) {
  struct Case {
    bool owned;
    const char* stored;
    int refills;
  };
  // The context takes the new flag in both cases. Writing SHOWBEST and calling the refill function
  // happen only when the dialog has an owner.
  const Case cases[] = {{true, "1", 1}, {false, "<missing>", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owned);
    store("");
    context().settings.show_best = 0;
    QWidget owner;
    int refills = 0;
    ResultOptionsDialog dialog(c.owned ? &owner : nullptr, 0, ResultOptionsDialog::Form::Modal,
                               [&] { ++refills; });
    best(&dialog)->click();
    EXPECT_EQ(context().settings.show_best, 1);
    EXPECT_EQ(read_key(ini, "SHOWBEST"), c.stored);
    EXPECT_EQ(refills, c.refills);
  }
}

TEST_F(ResultOptionsDialogTest, ApplyStoresTheOrdersAndAsksTheOwnerToRebuildItsLists) {
  store("ELUENTORDER=4 5\r\n");
  CommandSink owner;
  ResultOptionsDialog dialog(&owner, 0, ResultOptionsDialog::Form::Modal);
  // Row 0 is column 4 of the order "4 5", so removing it leaves "5" to be stored.
  find_control_as<QListWidget>(&dialog, kColumnOrder)->setCurrentRow(0);
  find_control_as<QAbstractButton>(&dialog, kRemoveColumn)->click();
  find_control_as<QAbstractButton>(&dialog, kApplyColumns)->click();
  // The command waits in the owner's queue, and no event loop is running; without this call the
  // sink would still be empty.
  QCoreApplication::sendPostedEvents(&owner);
  EXPECT_EQ(read_key(ini, "ELUENTORDER"), "5");
  // MATCHORDER was not in the file. Apply writes both orders, and the missing one is written as
  // the full list of twelve.
  EXPECT_EQ(read_key(ini, "MATCHORDER"), "0 1 2 3 4 5 6 7 8 9 10 11");
  ASSERT_EQ(owner.commands.size(), 1u);
  EXPECT_EQ(owner.commands[0], std::make_pair(kCommandRebuildResultLists, std::intptr_t{1}));
}

TEST_F(ResultOptionsDialogTest, ThePageTellsTheResultsDialogItLivesIn) {
  store("");
  CommandSink results;
  QWidget* page = make_view_options_page(&results);
  EXPECT_EQ(page->objectName(), QStringLiteral("VIEWOPT"));
  // The page form has no Close button; leaving is up to the dialog it lives in.
  EXPECT_EQ(find_control(page, kCloseViewOptions), nullptr);
  find_control_as<QAbstractButton>(page, kApplyColumns)->click();
  QCoreApplication::sendPostedEvents(&results);
  ASSERT_EQ(results.commands.size(), 1u);
  EXPECT_EQ(results.commands[0].first, kCommandRebuildResultLists);
  results.resize(420, 360);
  page->resize(420, 360);
  testing_support::save_screenshot(*page, QStringLiteral("VIEWOPT"));
}

TEST_F(ResultOptionsDialogTest, EscapeOnThePageIsLeftToTheResultsDialog) {
  store("");
  QDialog results;
  QWidget* page = make_view_options_page(&results);
  // The dialog must be open first, or the final check that it is no longer visible would hold
  // without any key press.
  results.show();
  QTest::keyClick(page, Qt::Key_Escape);
  // This asks about the page's own state, so it stays true although the dialog around it has
  // closed. Escape must not hide the page by itself.
  EXPECT_TRUE(page->isVisibleTo(&results));
  EXPECT_FALSE(results.isVisible());
}

TEST_F(ResultOptionsDialogTest, TheSaveRequestWritesAndTheDefaultRequestOnlyShows) {
  store("ELUENTORDER=3\r\nMATCHORDER=1 2\r\nSHOWBEST=0\r\n");
  ResultOptionsDialog dialog(nullptr, 1, ResultOptionsDialog::Form::Modal);
  // With parameter 1 the match columns are on show, so the default request refills that list from
  // 2 rows to 12 while the file keeps "1 2".
  ColumnOptionsEvent show_default(kShowDefaultColumns);
  QCoreApplication::sendEvent(&dialog, &show_default);
  EXPECT_EQ(find_control_as<QListWidget>(&dialog, kColumnOrder)->count(), 12);
  EXPECT_EQ(read_key(ini, "MATCHORDER"), "1 2");
  // Without an owner, changing the box does not store SHOWBEST, so the "1" read below comes from
  // the save request.
  best(&dialog)->setChecked(true);
  ColumnOptionsEvent save(kSaveColumnOptions);
  QCoreApplication::sendEvent(&dialog, &save);
  EXPECT_EQ(read_key(ini, "MATCHORDER"), "0 1 2 3 4 5 6 7 8 9 10 11");
  // The default request touched only the list on show; the component order is saved as it was
  // loaded.
  EXPECT_EQ(read_key(ini, "ELUENTORDER"), "3");
  EXPECT_EQ(read_key(ini, "SHOWBEST"), "1");
  EXPECT_EQ(context().settings.show_best, 1);
}

TEST_F(ResultOptionsDialogTest, TheKeepResultsChoiceIsStoredAndTakenIntoTheContext) {
  // The stored 7 matches no choice and is shown as "Ask User".
  store("KEEPRESULT=7\r\n");
  ResultOptionsDialog dialog(nullptr, 0, ResultOptionsDialog::Form::Modal);
  auto* keep = find_control_as<QComboBox>(&dialog, kKeepResultsCombo);
  EXPECT_EQ(keep->currentText(), QStringLiteral("Ask User"));
  // The new index is written and taken into the context at once, with no Apply or save request.
  keep->setCurrentIndex(2);
  EXPECT_EQ(read_key(ini, "KEEPRESULT"), "2");
  EXPECT_EQ(context().keep_results, 2);
}

TEST_F(ResultOptionsDialogTest, CloseEndsTheModalDialogWithZero) {
  store("");
  ResultOptionsDialog dialog(nullptr, 0, ResultOptionsDialog::Form::Modal);
  // The click is queued before exec() and delivered once its event loop runs.
  QTimer::singleShot(
      0, &dialog, [&] { find_control_as<QAbstractButton>(&dialog, kCloseViewOptions)->click(); });
  EXPECT_EQ(dialog.exec(), 0);
}

}  // namespace
