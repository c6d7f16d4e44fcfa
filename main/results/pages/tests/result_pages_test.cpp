// The result tab pages in a host dialog: the Library page over the engine's result of the example
// run and over hand-written results, the Standards, QA/QC, Spectra, Settings and S/N pages over
// small result texts, and the refresh their host sends them.
#include "main/results/pages/result_pages.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"
#include "main/engine/search/tests/library_search_support.h"
#include "main/libraries/cid/cid_rebuild.h"
#include "main/libraries/files/dazido_database.h"
#include "main/libraries/files/library_file_index.h"
#include "main/results/pages/library_page.h"
#include "main/results/pages/qaqc_page.h"
#include "main/results/pages/spectra_page.h"
#include "main/results/pages/standards_page.h"
#include "main/results/reading/result_texts.h"
#include "main/results/tests/example_run_setup.h"
#include "main/shell/services/tab_host.h"
#include "main/shell/startup/program_values.h"
#include "main/shell/startup/startup.h"
#include "platform/c_locale.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace {

constexpr int kTabControl = 1309;

// A dialog that hosts the pages and records what the pages ask of it.
class Host : public QDialog, public ResultPagesHost {
 public:
  Host() {
    auto* tabs = new QTabWidget(this);
    set_control_id(tabs, kTabControl);
    tabs_ = create_tab_host(this, kTabControl, 20);
    auto* group = new QGroupBox(this);
    set_control_id(group, 1105);
  }
  int selected_component() const override { return component; }
  int selected_hit() const override { return hit; }
  void clear_list_selections() override { ++cleared; }
  QWidget* add(const char* template_name) {
    return get_tab_page(tabs_, add_tab_page(this, tabs_, template_name, -1, "page"));
  }
  int component = -1;
  int hit = 0;
  int cleared = 0;

 private:
  QTabWidget* tabs_;
};

QString text_of(QWidget* page, int id) {
  QWidget* control = find_control(page, id);
  if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) return edit->toPlainText();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  return QStringLiteral("<no control>");
}

QStringList lines_of(QWidget* page, int id) {
  QStringList lines;
  auto* list = find_control_as<QListWidget>(page, id);
  for (int i = 0; list != nullptr && i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

class ResultPagesTest : public ::testing::Test {
 protected:
  // The suites of this test program share one application.
  static void SetUpTestSuite() {
    if (QApplication::instance() == nullptr) testing_support::TestApplication::start();
  }
  // Ended before the exit's destructors, which would otherwise free the mouse device a click made
  // after the list it is registered in.
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void SetUp() override {
    reset_engine_state();
    platform::profile_clear_cache();
    target_library_index() = LibraryFileIndex();
    dazido_library_state() = DazidoLibraryState();
    platform::install_user_interface(std::make_unique<platform::RecordingUserInterface>());
    set_context_path(context().ini_file, dir.write("kelvo.ini", "[DA-ZIDO PARMS]\r\n").c_str());
    shell_state().paths.program_folder = dir.path();
    register_result_pages();
  }
  void TearDown() override {
    platform::install_user_interface(nullptr);
    target_library_index() = LibraryFileIndex();
    shell_state() = ShellState();
    reset_engine_state();
  }
  AnalysisContext& context() { return engine_context(); }
  std::string use(const std::string& text, const std::string& name = "RUN1.FIN") {
    const std::string path = dir.write(name, text);
    set_context_path(context().results_path, path.c_str());
    return path;
  }
  QListView* library_list(QWidget* page) {
    return find_control_as<QListView>(page, kLibraryRecordList);
  }
  int selected_row(QWidget* page) {
    const QModelIndexList rows = library_list(page)->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.front().row();
  }

  testing_support::TempDir dir;
  Host host;
};

TEST_F(ResultPagesTest, RegistersEveryPageUnderItsTemplate) {
  for (const char* name : {kLibraryPageTemplate, kSpectraPageTemplate, kSettingsPageTemplate,
                           kStandardsPageTemplate, kQaqcPageTemplate, kStatisticsPageTemplate}) {
    QWidget* page = host.add(name);
    ASSERT_NE(page, nullptr) << name;
    EXPECT_EQ(page->objectName(), QString::fromLatin1(name));
  }
  EXPECT_NE(find_control(host.add(kLibraryPageTemplate), kLibraryRecordList), nullptr);
  // Without the program's Library View, View stays greyed.
  EXPECT_FALSE(find_control(host.add(kLibraryPageTemplate), kLibraryViewButton)->isEnabled());
}

// View opens the Library View on the page's library at the record of the selected line.
TEST_F(ResultPagesTest, LibraryPageViewOpensTheLibraryAtTheSelectedRecord) {
  testing_support::prepare_example_run(dir, "kelvo.ini");
  ASSERT_EQ(analyze_data_file(&context()), 0);
  target_library_index() = LibraryFileIndex();
  std::vector<std::pair<std::string, int>> opened;
  QWidget* asked_by = nullptr;
  library_view_opener() = [&](QWidget* owner, const std::string& path, int record) {
    asked_by = owner;
    opened.emplace_back(path, record);
    return 0;
  };
  QWidget* page = host.add(kLibraryPageTemplate);
  fill_library_page(page);
  auto* view = find_control_as<QPushButton>(page, kLibraryViewButton);
  ASSERT_TRUE(view->isEnabled());
  QTest::mouseClick(view, Qt::LeftButton);
  show_library_page_record(page, 3);
  QTest::mouseClick(view, Qt::LeftButton);
  library_view_opener() = nullptr;
  const std::string library = dir.file("targets.msl");
  EXPECT_EQ(opened, (std::vector<std::pair<std::string, int>>{{library, -1}, {library, 3}}));
  EXPECT_EQ(asked_by, page) << "the page hears of the records chosen there";
}

// The library of the engine's result of the example run fills the list, one line a record.
TEST_F(ResultPagesTest, LibraryPageListsTheLibraryOfTheExampleRun) {
  testing_support::prepare_example_run(dir, "kelvo.ini");
  ASSERT_EQ(analyze_data_file(&context()), 0);
  ASSERT_EQ(get_result_file_name(), dir.file("EXAMPLE.FIN"));
  target_library_index() = LibraryFileIndex();  // the page loads the library itself

  QWidget* page = host.add(kLibraryPageTemplate);
  fill_library_page(page);
  const int records = static_cast<int>(example_compounds().size());
  ASSERT_EQ(library_list(page)->model()->rowCount(), records);
  EXPECT_EQ(text_of(page, kLibraryCountLabel).toStdString(),
            platform::format_c("%4d spectra in %s", records, dir.file("targets.msl").c_str()));
  EXPECT_EQ(selected_row(page), -1);
  EXPECT_TRUE(text_of(page, kLibraryRecordText).isEmpty());
  EXPECT_FALSE(find_control(page, kLibraryClassText)->isHidden());

  select_library_compound(page, "Record     3\r\n");
  EXPECT_EQ(selected_row(page), 2);
  EXPECT_EQ(host.cleared, 1);
  // The host's own selection of an entry does not clear the host's lists.
  show_library_page_record(page, 4);
  EXPECT_EQ(selected_row(page), 4);
  show_library_page_record(page, -2);
  EXPECT_EQ(selected_row(page), 4);
  EXPECT_EQ(host.cleared, 1);
  // A selection the user makes does.
  QListView* list = library_list(page);
  list->selectionModel()->setCurrentIndex(list->model()->index(1, 0),
                                          QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(host.cleared, 2);
  show_library_page_record(page, -1);
  EXPECT_EQ(selected_row(page), -1);
  EXPECT_TRUE(text_of(page, kLibraryRecordText).isEmpty());
  EXPECT_FALSE(find_control(page, kLibraryClassText)->isHidden());
  // A second fill of the same, unchanged library lists it again.
  fill_library_page(page);
  EXPECT_EQ(library_list(page)->model()->rowCount(), records);
}

TEST_F(ResultPagesTest, LibraryPageSaysWhyItListsNothing) {
  const std::string missing = dir.file("gone/TARGETS.MSL");
  const std::string empty = dir.write("EMPTY.MSL", "");
  struct Case {
    const char* what;
    std::string library;  // the result's |FL value; none: no result
    std::string expected;
  } cases[] = {
      {"no result", "", "\n\nThere is no result for selected GC/MS data"},
      {"missing library", missing, "\n\nTarget Library " + missing + " is not available"},
      {"MSL without CID", empty, "\n\nCID Library " + empty + " is not available"},
  };
  for (const Case& c : cases) {
    if (c.library.empty())
      set_context_path(context().results_path, dir.file("NONE.FIN").c_str());
    else
      use("STATE:|F70|TY0|FL" + c.library + "\r\n|HDx\r\n\r\n0 Identified Compounds\r\n");
    QWidget* page = host.add(kLibraryPageTemplate);
    fill_library_page(page);
    EXPECT_EQ(library_list(page)->model()->rowCount(), 0) << c.what;
    EXPECT_EQ(text_of(page, kLibraryRecordText).toStdString(), c.expected) << c.what;
    // Without records there is nothing to select or show.
    show_library_page_record(page, 0);
    EXPECT_EQ(text_of(page, kLibraryRecordText).toStdString(), c.expected) << c.what;
  }
}

// An MSL record with a da-zido compound shows the compound's fields; one without shows none,
// not those of the record shown before it.
TEST_F(ResultPagesTest, LibraryPageShowsTheCompoundFieldsOfARecord) {
  dir.write("t.CID",
            "|C64-17-5 |FC2H6O |SII.B |RI1200 |NETHANOL\r\n Ethanol\r\n Ethyl alcohol\r\n");
  const std::string library =
      dir.write("t.MSL",
                "NAME: Ethanol\r\nCASNO: 64-17-5\r\nNUM PEAKS: 1\r\n(45 999)\r\n\r\n"
                "NAME: Water\r\nCASNO: 7732-18-5\r\nNUM PEAKS: 1\r\n(18 999)\r\n\r\n");
  use("STATE:|F70|TY0|FL" + library + "\r\n|HDx\r\n\r\n0 Identified Compounds\r\n");
  QWidget* page = host.add(kLibraryPageTemplate);
  fill_library_page(page);
  ASSERT_EQ(library_list(page)->model()->rowCount(), 2);
  EXPECT_FALSE(find_control(page, kLibraryClassText)->isHidden());
  QWidget* cwtv = find_control(page, kLibraryCwtvText);
  EXPECT_TRUE(cwtv->isHidden());
  // Its label stands left of it and is hidden with it.
  const QLabel* cwtv_label = nullptr;
  for (const QLabel* label : page->findChildren<QLabel*>())
    if (label->text() == "CWTV:") cwtv_label = label;
  ASSERT_NE(cwtv_label, nullptr);
  EXPECT_TRUE(cwtv_label->isHidden());
  EXPECT_LE(cwtv_label->geometry().right(), cwtv->geometry().left());
  EXPECT_EQ(cwtv_label->geometry().top(), cwtv->geometry().top());
  show_library_page_record(page, 0);
  struct Field {
    int id;
    const char* ethanol;
  } fields[] = {{kLibraryClassText, "2.B"},
                {kLibraryFormulaText, "C2H6O"},
                {kLibraryRiText, "1200"},
                {kLibraryCwtvText, "ETHANOL"}};
  const auto field = [&](int id) { return find_control_as<QLineEdit>(page, id)->text(); };
  for (const Field& f : fields) EXPECT_EQ(field(f.id), f.ethanol) << f.id;
  EXPECT_TRUE(text_of(page, kLibraryRecordText).startsWith("Ethanol\n"));
  select_library_compound(page, "7732-18-5");
  EXPECT_EQ(selected_row(page), 1);
  for (const Field& f : fields) EXPECT_TRUE(field(f.id).isEmpty()) << f.id;
  show_library_page_record(page, -1);
  for (const Field& f : fields) EXPECT_TRUE(field(f.id).isEmpty()) << f.id;
}

// A compound text selects the line that shows it: right-aligned when it begins with a digit, else
// left-aligned; only its first 260 characters are looked at.
TEST_F(ResultPagesTest, CompoundTextSelectsItsLine) {
  const std::string library =
      dir.write("cas.msp",
                "NAME: Ethanol\r\nCASNO: 64-17-5\r\nNUM PEAKS: 1\r\n(45 999)\r\n\r\n"
                "NAME: Methanol\r\nCASNO: 67-56-1\r\nNUM PEAKS: 1\r\n(31 999)\r\n\r\n"
                "NAME: Unknown\r\nNUM PEAKS: 1\r\n(31 999)\r\n\r\n");
  use("STATE:|F70|TY0|FL" + library + "\r\n|HDx\r\n\r\n0 Identified Compounds\r\n");
  QWidget* page = host.add(kLibraryPageTemplate);
  fill_library_page(page);
  ASSERT_EQ(library_list(page)->model()->rowCount(), 3);
  struct Case {
    std::string text;
    int row;
  } cases[] = {
      {"64-17-5", 0},
      {"  67-56-1 \n", 1},
      {"Record     3", 2},
      {"Record 3", -1},
      {"4-17-5", -1},
      {"64-17-5" + std::string(253, ' ') + "Ethanol", 0},  // the 261st character is not read
      {"64-17-5" + std::string(252, ' ') + "Ethanol", -1},
  };
  for (const Case& c : cases) {
    show_library_page_record(page, 1 - c.row);  // a selection to move away from
    select_library_compound(page, c.text);
    EXPECT_EQ(selected_row(page), c.row) << c.text;
  }
  select_library_compound(page, "64-17-5");
  EXPECT_EQ(text_of(page, kLibraryRecordText), "Ethanol\n");
  // An MSP library has no class field, from its first fill on.
  EXPECT_TRUE(find_control(page, kLibraryClassText)->isHidden());
  EXPECT_TRUE(find_control(page, kLibraryClassLabel)->isHidden());
}

// The MassBank library of the test data, as a spectrum file and as a target library with its
// compound file: every record listed, each line painted with its record's chemical ID (or its
// record number where it has none), and a record's CAS number selects the first line that shows
// it, with that record's names.
TEST_F(ResultPagesTest, LibraryPageListsTheMassBankLibrary) {
  auto records = library_support::massbank_records();
  if (!records) GTEST_SKIP() << "no test data";
  const int count = static_cast<int>(records->size());
  // The chemical-ID text of record `i` as the list shows it.
  const auto shown_id = [&](int i) {
    std::string cas = (*records)[static_cast<std::size_t>(i)].cas;
    if (cas.empty()) return platform::format_c("Record %5d", i + 1);
    format_cas_number(cas);
    return platform::format_c(cas.front() >= '0' && cas.front() <= '9' ? "%11s" : "%-11s",
                              cas.c_str());
  };
  for (const char* file : {"massbank.msp", "massbank.msl"}) {
    SCOPED_TRACE(file);
    const std::string library = dir.write(file, library_support::library_text(*records, "\r\n"));
    const bool target_library = std::string_view(file).ends_with(".msl");
    if (target_library) ASSERT_EQ(rebuild_cid_file(library, ""), 0);
    use("STATE:|F70|TY0|FL" + library + "\r\n|HDx\r\n\r\n0 Identified Compounds\r\n");
    QWidget* page = host.add(kLibraryPageTemplate);
    fill_library_page(page);
    QListView* list = library_list(page);
    ASSERT_EQ(list->model()->rowCount(), count);
    int checked = 0;
    for (int i = 0; i < count && checked < 40; i += 37) {
      const auto& record = (*records)[static_cast<std::size_t>(i)];
      if (record.cas.empty()) continue;
      int first = i;
      for (int j = 0; j < i; ++j)
        if ((*records)[static_cast<std::size_t>(j)].cas == record.cas) first = std::min(first, j);
      select_library_compound(page, record.cas);
      ASSERT_EQ(selected_row(page), first) << record.cas;
      // The list shows the line it selected, and every line it shows names its record.
      EXPECT_TRUE(list->viewport()->rect().contains(
          list->visualRect(list->model()->index(first, 0)).center()))
          << first;
      const std::vector<testing_support::PaintedText> texts =
          testing_support::painted_texts(*list->viewport());
      for (int row = 0; row < count; ++row) {
        const QRect line = list->visualRect(list->model()->index(row, 0));
        if (!list->viewport()->rect().contains(line.center())) continue;
        EXPECT_EQ(testing_support::painted_text_in(texts, line).toStdString(), shown_id(row));
      }
      const std::string name = (*records)[static_cast<std::size_t>(first)].name;
      EXPECT_TRUE(text_of(page, kLibraryRecordText).startsWith(QString::fromLatin1(name.c_str())))
          << name;
      ++checked;
    }
    EXPECT_GT(checked, 10);
    testing_support::save_screenshot(
        *page, QString(kLibraryPageTemplate) + (target_library ? "-MSL" : ""));
  }
}

// The result of the Standards page's fixtures: its second line names the calibration file
// and the internal standards.
std::string standards_result(const std::string& libraries, int type = 1) {
  return "STATE:|F70|TY" + std::to_string(type) + "\r\n|HDrun|FI/data/RUN1.D/DATA.MS" + libraries +
         "\r\n\r\n0 Identified Compounds\r\n\r\nCALIB:\r\n  5.10  1000  a  b  Decane\r\n"
         "6.20 1200 x y Dodecane extra\r\n1.0 2.0 3.0 4.0\r\n\r\nINTSTD:\r\n|RI1000|NADecane\r\n"
         "|RI1200|NADodecane  RT=6.1\r\n\r\nQA/QC:\r\nMissed Decane\r\n";
}

TEST_F(ResultPagesTest, StandardsListsAndButtonsFollowTheResult) {
  QWidget* page = host.add(kStandardsPageTemplate);
  auto* list = find_control_as<QListWidget>(page, kStandardsList);
  auto* external = find_control_as<QRadioButton>(page, kExternalButton);
  auto* internal = find_control_as<QRadioButton>(page, kInternalButton);
  struct Case {
    const char* what;
    std::string libraries;
    int (*lister)(QWidget*, QListWidget*, const std::string&);
    int answer;
    const char* external;
    const char* internal;
    int selects;  // the button the lister selects; 0: it leaves the selection
    const char* header;
    QStringList lines;
  } cases[] = {
      {"calibration without files",
       "",
       list_calibration_standards,
       0,
       "RI &calib:",
       "&IS",
       kInternalButton,
       "",
       {}},
      {"internal without files",
       "",
       list_internal_standards,
       0,
       "RI &calib:",
       "&IS:",
       kExternalButton,
       "",
       {}},
      // Lines of fewer than five words are no standards; the list ends at "INTSTD:".
      {"calibration",
       "|CA/lib/RUN.CAL",
       list_calibration_standards,
       1,
       "RI &calib: /lib/RUN.CAL",
       "&IS",
       kExternalButton,
       "RT\tRI\tNames",
       {"     5.10\t    1000\tDecane", "     6.20\t    1200\tDodecane extra"}},
      {"internal",
       "|CA/lib/RUN.CAL|IN/lib/INT.ISL",
       list_internal_standards,
       1,
       "RI &calib: /lib/RUN.CAL",
       "&IS: /lib/INT.ISL",
       0,
       "  RI\tNames",
       {"    1000\t Decane", "    1200\t Dodecane  RT=6.1"}},
      {"calibration beside internal",
       "|IN/lib/INT.ISL|CA/lib/RUN.CAL",
       list_calibration_standards,
       1,
       "RI &calib: /lib/RUN.CAL",
       "&IS:  /lib/INT.ISL",
       0,
       "RT\tRI\tNames",
       {"     5.10\t    1000\tDecane", "     6.20\t    1200\tDodecane extra"}},
  };
  for (const Case& c : cases) {
    list->clear();
    find_control_as<QLabel>(page, kStandardsHeader)->clear();
    const std::string path = use(standards_result(c.libraries));
    (c.selects == kExternalButton ? internal : external)->setChecked(true);
    EXPECT_EQ(c.lister(page, list, path), c.answer) << c.what;
    EXPECT_EQ(external->text().toStdString(), c.external) << c.what;
    EXPECT_EQ(internal->text().toStdString(), c.internal) << c.what;
    EXPECT_EQ(external->isEnabled(), std::string(c.external) != "RI &calib:") << c.what;
    EXPECT_EQ(internal->isEnabled(), std::string(c.internal).size() > 4) << c.what;
    if (c.selects != 0) {
      EXPECT_EQ(external->isChecked(), c.selects == kExternalButton) << c.what;
    }
    EXPECT_EQ(text_of(page, kStandardsHeader).toStdString(), c.header) << c.what;
    EXPECT_EQ(lines_of(page, kStandardsList), c.lines) << c.what;
  }
  EXPECT_EQ(list_calibration_standards(page, list, dir.file("NONE.FIN")), 0);
}

// The choice of list is kept for every Standards page; a refresh chooses by the analysis type,
// and a choice the result cannot serve gives way to the other list.
TEST_F(ResultPagesTest, StandardsChoiceIsSharedAndFollowsTheAnalysisType) {
  use(standards_result("|CA/lib/RUN.CAL|IN/lib/INT.ISL"));
  QWidget* page = host.add(kStandardsPageTemplate);
  context().analysis_type = 2;
  refresh_result_page(page, 0);
  EXPECT_TRUE(find_control_as<QRadioButton>(page, kInternalButton)->isChecked());
  EXPECT_EQ(lines_of(page, kStandardsList).size(), 2);
  EXPECT_EQ(lines_of(page, kStandardsList).front(), "    1000\t Decane");
  QWidget* second = host.add(kStandardsPageTemplate);
  EXPECT_TRUE(find_control_as<QRadioButton>(second, kInternalButton)->isChecked());
  EXPECT_EQ(lines_of(second, kStandardsList).front(), "    1000\t Decane");

  find_control_as<QRadioButton>(second, kExternalButton)->click();
  EXPECT_EQ(lines_of(second, kStandardsList).front(), "     5.10\t    1000\tDecane");
  testing_support::save_screenshot(*second, kStandardsPageTemplate);
  QWidget* third = host.add(kStandardsPageTemplate);
  EXPECT_TRUE(find_control_as<QRadioButton>(third, kExternalButton)->isChecked());

  // Only internal standards: the external choice gives way and is remembered so.
  use(standards_result("|IN/lib/INT.ISL"));
  context().analysis_type = 1;
  refresh_result_page(page, 0);
  EXPECT_TRUE(find_control_as<QRadioButton>(page, kInternalButton)->isChecked());
  EXPECT_EQ(lines_of(page, kStandardsList).front(), "    1000\t Decane");
  EXPECT_EQ(text_of(page, kExternalButton), "RI &calib:");
  QWidget* fourth = host.add(kStandardsPageTemplate);
  EXPECT_TRUE(find_control_as<QRadioButton>(fourth, kInternalButton)->isChecked());

  // Without a result file the page lists nothing and keeps the choice.
  context().analysis_type = 1;
  refresh_result_page(third, 0);
  EXPECT_TRUE(find_control_as<QRadioButton>(third, kInternalButton)->isChecked());
  use(standards_result("|CA/lib/RUN.CAL|IN/lib/INT.ISL"));
  refresh_result_page(third, 0);
  EXPECT_TRUE(find_control_as<QRadioButton>(third, kExternalButton)->isChecked());
  set_context_path(context().results_path, dir.file("NONE.FIN").c_str());
  host.add(kStandardsPageTemplate);
  use(standards_result("|CA/lib/RUN.CAL|IN/lib/INT.ISL"));
  EXPECT_TRUE(find_control_as<QRadioButton>(host.add(kStandardsPageTemplate), kExternalButton)
                  ->isChecked());

  // Neither: both buttons disabled.
  use(standards_result(""));
  QWidget* fifth = host.add(kStandardsPageTemplate);
  EXPECT_FALSE(find_control(fifth, kExternalButton)->isEnabled());
  EXPECT_FALSE(find_control(fifth, kInternalButton)->isEnabled());
  EXPECT_EQ(text_of(fifth, kExternalButton), "RI &calib:");
  EXPECT_TRUE(lines_of(fifth, kStandardsList).isEmpty());

  // A page that listed standards lists none of them for a result without standards, or for a
  // missing result.
  for (const std::string& result : {dir.file("NONE.FIN"), use(standards_result(""), "PLAIN.FIN")}) {
    use(standards_result("|CA/lib/RUN.CAL|IN/lib/INT.ISL"));
    refresh_result_page(page, 0);
    ASSERT_FALSE(lines_of(page, kStandardsList).isEmpty());
    set_context_path(context().results_path, result.c_str());
    refresh_result_page(page, 0);
    EXPECT_TRUE(lines_of(page, kStandardsList).isEmpty()) << result;
    EXPECT_TRUE(text_of(page, kStandardsHeader).isEmpty()) << result;
  }
}

TEST_F(ResultPagesTest, PerformanceListShowsTheReportOrSaysItIsEmpty) {
  struct Case {
    const char* what;
    const char* report;  // null: no report
    QStringList lines;
  } cases[] = {
      {"no report", nullptr, {}},
      {"empty report", "", {" ", " ", " ", "\t\tNo Compounds Were Selected For Logging"}},
      {"report",
       "Decane\r\n 1000 run1@12-05@ 6.10\r\nDodecane\r\n",
       {"Decane", " 1000 run1@12-05  6.10", "Dodecane"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string folder = dir.file("program" + std::to_string(++n));
    if (c.report != nullptr) dir.write("program" + std::to_string(n) + "/perform.tDB", c.report);
    shell_state().paths.program_folder = folder;
    QWidget* page = host.add(kQaqcPageTemplate);
    EXPECT_EQ(lines_of(page, kPerformanceList), c.lines) << c.what;
  }
  const std::string long_line(1200, 'x');
  dir.write("program1/perform.tDB", long_line + "\r\n");
  shell_state().paths.program_folder = dir.file("program1");
  QWidget* page = host.add(kQaqcPageTemplate);
  EXPECT_EQ(lines_of(page, kPerformanceList),
            QStringList{QString::fromStdString(long_line.substr(0, kPerformanceLineLimit))});
  EXPECT_EQ(find_control(page, kPerformanceList)->font().family(), "Courier");
}

TEST_F(ResultPagesTest, QaqcPageShowsTheFindingsOrThePerformanceList) {
  use(standards_result("") + "Background 2%\r\n\r\nlater\r\n");
  QWidget* page = host.add(kQaqcPageTemplate);
  auto* text = find_control_as<QPlainTextEdit>(page, kQaqcText);
  EXPECT_TRUE(text->toPlainText().isEmpty());  // filled on the refresh
  refresh_result_page(page, 0);
  EXPECT_EQ(text->toPlainText(), "Missed Decane\nBackground 2%");
  testing_support::save_screenshot(*page, kQaqcPageTemplate);
  EXPECT_EQ(show_qaqc_text(page, text, dir.file("NONE.FIN")), 0);
  // A refresh for a missing result shows no findings of the result before.
  set_context_path(context().results_path, dir.file("NONE.FIN").c_str());
  refresh_result_page(page, 0);
  EXPECT_TRUE(text->toPlainText().isEmpty());

  // The page starts with the findings; the other button shows the list and its headers.
  EXPECT_FALSE(text->isHidden());
  EXPECT_TRUE(find_control(page, kPerformanceList)->isHidden());
  find_control_as<QRadioButton>(page, kQaqcPerformanceButton)->click();
  EXPECT_TRUE(text->isHidden());
  EXPECT_FALSE(find_control(page, kPerformanceList)->isHidden());
  for (int id : kPerformanceHeaders) EXPECT_FALSE(find_control(page, id)->isHidden()) << id;
  // The choice is kept for the next page.
  QWidget* next = host.add(kQaqcPageTemplate);
  EXPECT_TRUE(find_control_as<QRadioButton>(next, kQaqcPerformanceButton)->isChecked());
  EXPECT_TRUE(find_control(next, kQaqcText)->isHidden());
  find_control_as<QRadioButton>(next, kQaqcResultsButton)->click();
  EXPECT_FALSE(find_control(next, kQaqcText)->isHidden());
  EXPECT_TRUE(find_control(next, kPerformanceList)->isHidden());
  for (int id : kPerformanceHeaders) EXPECT_TRUE(find_control(next, id)->isHidden()) << id;
}

// Two compounds; the second has two hits.
std::string spectra_result(int base_mz) {
  const std::string base = std::to_string(base_mz);
  return "STATE:|F70|TY0\r\n|HDx\r\n   2 Identified Compounds\r\n\r\n"
         "************************\r\n   1 Compound A\r\n"
         "LIBRARY SPECTRUM\r\nNUM PEAKS: 2\r\n(41 500) (" +
         base +
         " 999)\r\n"
         "EXTRACTED SPECTRUM\r\nNUM PEAKS: 2\r\n(41 450) (" +
         base +
         " 999)\r\n"
         "************************\r\n   2 Compound B\r\n"
         "LIBRARY SPECTRUM\r\nNUM PEAKS: 1\r\n(60 999)\r\n"
         "LIBRARY SPECTRUM\r\nNUM PEAKS: 1\r\n(61 999)\r\n"
         "EXTRACTED SPECTRUM\r\nNUM PEAKS: 1\r\n(60 999)\r\n";
}

TEST_F(ResultPagesTest, SpectraPageReadsAgainOnlyForANewSelectionOrWhenForced) {
  use(spectra_result(43));
  QWidget* page = host.add(kSpectraPageTemplate);
  EXPECT_TRUE(lines_of(page, kSpectrumTable).isEmpty());  // no compound selected
  host.component = 0;
  refresh_result_page(page, 0);
  const QStringList first = lines_of(page, kSpectrumTable);
  ASSERT_EQ(first.size(), 2);
  EXPECT_TRUE(first[1].startsWith("  43\t")) << first[1].toStdString();
  testing_support::save_screenshot(*page, kSpectraPageTemplate);
  // The result changes behind the page: the same selection keeps what was read.
  use(spectra_result(44));
  refresh_result_page(page, 0);
  EXPECT_EQ(lines_of(page, kSpectrumTable), first);
  refresh_result_page(page, 1);
  EXPECT_TRUE(lines_of(page, kSpectrumTable)[1].startsWith("  44\t"));
  // Another hit is another selection.
  host.component = 1;
  host.hit = 1;
  refresh_result_page(page, 0);
  EXPECT_TRUE(lines_of(page, kSpectrumTable).front().startsWith("  60\t"));
  EXPECT_EQ(lines_of(page, kSpectrumTable).size(), 2);
  // A page made while a compound is selected reads it at once.
  QWidget* second = host.add(kSpectraPageTemplate);
  EXPECT_EQ(lines_of(second, kSpectrumTable), lines_of(page, kSpectrumTable));
  // The display mode is kept for every page.
  find_control_as<QRadioButton>(page, kShowLibraryButton)->click();
  EXPECT_EQ(SpectraPage::display_mode(), kCompareLibrary);
  EXPECT_TRUE(find_control_as<QRadioButton>(host.add(kSpectraPageTemplate), kShowLibraryButton)
                  ->isChecked());
  find_control_as<QRadioButton>(page, kShowBothButton)->click();
  EXPECT_EQ(SpectraPage::display_mode(), kCompareBoth);
}

TEST_F(ResultPagesTest, ConditionPagesShowTheRunAndNameItInTheHost) {
  const std::string path = use(
      "STATE:|F70|W30|S3|L35|M600|D-2|TY4|RE0|DL1|PS2|RN0|FL/lib/TARGETS.MSL|mI1|sH0|dL1|sS0|tH2"
      "|rB0\r\n|HDFirst::Second|FI/data/RUN1.D/DATA.MS|IN/lib/INT.ISL\r\n"
      "NOISE: K=2.00 MinAb=12 LoHi=35:600 SumAb=9000\r\nLAST:|EL300|NC7  12:00\r\n"
      "   0 Identified Compounds\r\n");
  shell_state().sample_name = "S-12";
  shell_state().sample_type = "Water";
  QWidget* settings = host.add(kSettingsPageTemplate);
  QWidget* statistics = host.add(kStatisticsPageTemplate);
  ASSERT_EQ(fill_condition_pages(path, settings, statistics), 0);
  struct Case {
    QWidget* page;
    int id;
    const char* text;
  } cases[] = {
      {settings, 1311, "RI Calibration/Performance"},
      {settings, 1312, "Data: /data/RUN1"},
      {settings, 1338, "First\nSecond"},
      {settings, 1339, "Target lib:"},
      {settings, 1310, "/lib/TARGETS.MSL"},
      {settings, 1340, "Int. std. lib:"},
      {settings, 1320, "/lib/INT.ISL"},
      {settings, 1341, ""},
      {settings, 1054, "Sample: S-12"},
      {settings, 1056, "Method: Water"},
      {statistics, 1358, "Noise constant:\t2.00\n"},
      {statistics, 1360, "35"},
      {statistics, 1362, "600"},
      {statistics, 1364, "12"},
      {statistics, 1366, "300"},
      {statistics, 1368, "7"},
      {statistics, 1370, "9000"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(c.page, c.id).toStdString(), c.text) << c.id;
  EXPECT_TRUE(text_of(settings, 1356).contains("Sensitivity:            \t  High"));
  EXPECT_EQ(find_control_as<QGroupBox>(&host, 1105)->title(), "/data/RUN1");
  EXPECT_FALSE(host.windowTitle().isEmpty());
  testing_support::save_screenshot(*settings, kSettingsPageTemplate);
  testing_support::save_screenshot(*statistics, kStatisticsPageTemplate);

  // A missing result leaves the pages empty.
  EXPECT_EQ(fill_condition_pages(dir.file("NONE.FIN"), settings, statistics), -5000);
  for (int id : {1311, 1312, 1338, 1339, 1310, 1356})
    EXPECT_TRUE(text_of(settings, id).isEmpty()) << id;
  EXPECT_TRUE(text_of(statistics, 1358).isEmpty());
  EXPECT_EQ(fill_condition_pages(path, nullptr, statistics), 0);
  EXPECT_TRUE(text_of(statistics, 1358).isEmpty());
}

}  // namespace
