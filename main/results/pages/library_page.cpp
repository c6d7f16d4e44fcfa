// The Library page.
#include "main/results/pages/library_page.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <fstream>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/library_type.h"
#include "main/engine/support/tagged_lines.h"
#include "main/libraries/cid/cid_record.h"
#include "main/libraries/files/dazido_database.h"
#include "main/libraries/files/library_file_index.h"
#include "main/results/pages/record_list_painter.h"
#include "main/results/pages/result_pages.h"
#include "main/results/reading/result_texts.h"
#include "main/shell/settings/settings_page.h"
#include "main/shell/startup/program_values.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// Fills the Library page from the library named by the current result and keeps its list, record
// text and compound fields in step. The fill reads the library name from the result, loads that
// library, then gives the list one entry per record added; the delegate reads record texts only
// when they are painted or searched. User clicks, calls from outside and compound lookups all end
// in the same display routine, which reads the selection back from the list. A flag marks
// selection moves made by the page, so that they do not run the click handler.
constexpr const char* kLoadingCaption = "Loading Data";
constexpr std::size_t kFieldCapacity = 260;

// Qt stacks override cursors, so each set needs one restore. Tying the pair to a scope covers
// early returns too, and a copy would restore twice.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Why a library without records shows none.
std::string missing_library_text(int loaded, const std::string& library) {
  // The causes are tested from the result outwards: result, library, then CID file. The first that
  // fails gives the text, and an empty text means that none of them did.
  if (loaded == kResultNotReadable || loaded == kResultNotOpened)
    return "\r\n\r\nThere is no result for selected GC/MS data";
  if (!platform::can_open_regular_file(library))
    return platform::format_c("\r\n\r\nTarget Library %s is not available", library.c_str());
  std::string cid;
  if (cid_path_for_library(library, cid) && !platform::can_open_regular_file(cid))
    return platform::format_c("\r\n\r\nCID Library %s is not available", library.c_str());
  return {};
}

// A record outside the index gets the default location with a null file, which the text cache
// answers with no text. The stream pointer is borrowed from the index.
RecordLocation target_record_location(int record) {
  const LibraryFileIndex& index = target_library_index();
  if (record < 0 || record >= static_cast<int>(index.positions.size())) return {};
  return {index.file.get(), index.positions[static_cast<std::size_t>(record)]};
}

void set_field(QWidget* page, int id, const std::string& text) {
  if (auto* field = find_control_as<QLineEdit>(page, id)) field->setText(page_text(text));
}

}  // namespace

int load_result_library(QWidget* /*window*/, const std::string& result_path,
                        std::string* library_path) {
  // Cleared before the first return, so a caller sees an empty path unless a library name was
  // found.
  if (library_path != nullptr) library_path->clear();
  if (!platform::regular_file_exists(result_path)) return kResultNotReadable;
  std::ifstream in;
  platform::open_regular_file(result_path, in);
  if (!in) return kResultNotOpened;
  std::string line;
  for (int i = 0; i < kLibraryLinesRead && read_page_line(in, line); ++i) {
    const std::optional<std::string_view> library = tag_value(line, "FL");
    // A line with an empty value is passed over but still counts towards the lines read. The first
    // non-empty value decides, even if loading that library then fails.
    if (!library || library->empty()) continue;
    const std::string path(*library);
    if (library_path != nullptr) *library_path = path;
    return load_dazido_library(kLoadingCaption, path);
  }
  return 0;
}

LibraryPage::LibraryPage(QWidget* dialog) : ResultPage(dialog, kLibraryPageTemplate) {
  add_label(this, "Target cmpnds:", {6, 4, 486, 14}, kLibraryCountLabel);
  list_ = new QListView(this);
  set_control_id(list_, kLibraryRecordList);
  list_->setGeometry(6, 20, 150, 124);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  items_ = new RecordListItems(list_);
  delegate_ = new RecordListDelegate(target_record_location, kDrawRecordText, 0, list_);
  list_->setModel(items_);
  list_->setItemDelegate(delegate_);
  // Must follow setItemDelegate, because the measuring looks up the list's delegate to hand it the
  // item height.
  measure_result_list_item(this, list_);
  // The connection comes after setModel, which gives the view a new selection model; one made
  // earlier would stay with the old model. Selection moves by the page itself are filtered out
  // through selecting_.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!selecting_) selection_changed();
  });

  record_text_ = new QPlainTextEdit(this);
  set_control_id(record_text_, kLibraryRecordText);
  record_text_->setReadOnly(true);
  record_text_->setGeometry(162, 20, 330, 76);
  add_label(this, "Formula:", {162, 102, 54, 18});
  add_edit(this, kLibraryFormulaText, {216, 102, 118, 18})->setReadOnly(true);
  add_label(this, "Class:", {340, 102, 40, 18}, kLibraryClassLabel);
  add_edit(this, kLibraryClassText, {380, 102, 112, 18})->setReadOnly(true);
  add_label(this, "RI:", {162, 126, 30, 18});
  add_edit(this, kLibraryRiText, {216, 126, 80, 18})->setReadOnly(true);
  // The "|N" text of the da-zido record is kept on the page but not shown, with its label.
  add_label(this, "CWTV:", {300, 126, 40, 18})->hide();
  QLineEdit* cwtv = add_edit(this, kLibraryCwtvText, {340, 126, 80, 18});
  cwtv->setReadOnly(true);
  cwtv->hide();
  QPushButton* view = add_button(this, kLibraryViewButton, "View", {432, 124, 60, 22});
  // The opener is looked at only here for the button state, so it has to be filled before the page
  // is built for View to be enabled.
  view->setEnabled(static_cast<bool>(library_view_opener()));
  connect(view, &QPushButton::clicked, this, [this] { open_library_view(); });
  show_class_field();
}

void LibraryPage::show_class_field() {
  // MSP libraries have no da-zido class.
  const bool shown = engine_context().library_type != kLibraryMsp;
  constexpr int kClassControls[] = {kLibraryClassLabel, kLibraryClassText};
  show_controls(this, kClassControls, true, shown);
}

void LibraryPage::fill() {
  // The rows, their texts and the cached record texts go before the new library is loaded, so
  // nothing drawn or searched afterwards mixes old records with the new index.
  items_->set_records({});
  line_texts_.clear();
  delegate_->cache().clear();
  std::string library;
  const int loaded = load_result_library(this, get_result_file_name(), &library);
  library_path_ = library;
  // Loading sets the library kind, so the field follows the library just loaded.
  show_class_field();
  const int records = target_library_index().record_count;
  auto* count = find_control_as<QLabel>(this, kLibraryCountLabel);
  // Both tests are needed: the loader can answer 0 or less, and a loaded library can still hold no
  // records. Either way the list stays empty and the record text gives the reason, if one is
  // found.
  if (loaded <= 0 || records <= 0) {
    record_text_->setPlainText(page_text(missing_library_text(loaded, library)));
    count->setText(page_text(show_identification_counts(kLibraryRecordList, 0)));
    return;
  }
  WaitCursor wait;
  RecordListModel list;
  list.items.reserve(static_cast<std::size_t>(records));
  for (int record = 0; record < records; ++record) add_dazido_record_to_list(list, record, nullptr);
  items_->set_records(std::move(list));
  // Starts with no text made for any row; line_text fills an entry when a search first asks for
  // it.
  line_texts_.assign(static_cast<std::size_t>(records), std::nullopt);
  count->setText(page_text(show_identification_counts(kLibraryRecordList, records)));
}

// An entry from 0 up is a record index to select, -1 clears the selection, and other values, such
// as the -2 of selection_changed, leave it alone. The page then shows whatever is selected. With
// an empty list nothing is touched, so the message from fill stays visible.
void LibraryPage::show_record(int entry) {
  const int records = items_->rowCount();
  if (records == 0) return;
  WaitCursor wait;
  QItemSelectionModel* selection = list_->selectionModel();
  // Held only while the selection moves; without it the signal would enter selection_changed,
  // which calls this method again.
  selecting_ = true;
  if (entry >= 0 && entry < records) {
    const QModelIndex row = items_->index(items_->row_of(entry));
    selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    list_->scrollTo(row);
  } else if (entry == -1) {
    selection->clearSelection();
  }
  selecting_ = false;
  const QModelIndexList selected = selection->selectedIndexes();
  // Blanked first because the two returns below, for no selection and for a record without a
  // compound, leave the fields as they are.
  for (int id : {kLibraryClassText, kLibraryFormulaText, kLibraryCwtvText, kLibraryRiText})
    set_field(this, id, {});
  if (selected.isEmpty()) {
    record_text_->clear();
    return;
  }
  const int record = items_->record(selected.front().row());
  record_text_->setPlainText(page_text(show_dazido_record_text(record)));
  const LibraryFileIndex& index = target_library_index();
  // Records and compounds are numbered separately. A record beyond the end of the mapping is
  // treated like one without a compound: its text is shown, its fields stay empty.
  const int compound = record < static_cast<int>(index.compounds_of.size())
                           ? index.compounds_of[static_cast<std::size_t>(record)]
                           : -1;
  if (compound < 0) return;
  set_field(this, kLibraryClassText, dazido_record_schedule(compound, kFieldCapacity));
  set_field(this, kLibraryFormulaText, dazido_record_formula(compound, kFieldCapacity));
  set_field(this, kLibraryCwtvText, dazido_record_name(compound, kFieldCapacity));
  set_field(this, kLibraryRiText, dazido_record_ri(compound, kFieldCapacity));
}

void LibraryPage::selection_changed() {
  // Neither a record nor -1, so the selection just made is kept and only displayed.
  show_record(-2);
  if (host() != nullptr) host()->clear_list_selections();
}

// The row must lie within line_texts_, as it is not checked here. The reference holds until fill
// replaces the texts. An unreadable record gives an empty text, which is kept as well and not read
// again before the next fill.
const std::string& LibraryPage::line_text(int row) {
  std::optional<std::string>& text = line_texts_[static_cast<std::size_t>(row)];
  if (!text) {
    const int record = items_->record(row);
    text = record_item_texts(delegate_->record_text(record), record, kDrawRecordText, 0)[0];
  }
  return *text;
}

void LibraryPage::select_compound(std::string_view compound) {
  // The sender's text is looked at only up to the length a compound text may have.
  std::string text(compound.substr(0, std::min(compound.size(), kCompoundTextLimit)));
  trim_line(text);
  const bool digit = !text.empty() && text.front() >= '0' && text.front() <= '9';
  // Padded to eleven characters because the comparison below is exact: "71432" gets six blanks in
  // front, "decane" five behind. Longer texts stay unpadded.
  const std::string wanted = platform::format_c(digit ? "%11s" : "%-11s", text.c_str());
  int found = -1;
  // Stops at the first match, so of several equal rows the topmost is chosen, and texts are made
  // only for the rows up to it. A search without a match goes through the whole list.
  for (int row = 0; row < items_->rowCount() && found < 0; ++row)
    if (line_text(row) == wanted) found = row;
  // The signal is held back here and selection_changed is called once below, so the page is
  // refreshed even when the wanted row was already selected or nothing was found.
  selecting_ = true;
  if (found >= 0) {
    list_->selectionModel()->setCurrentIndex(items_->index(found),
                                             QItemSelectionModel::ClearAndSelect);
    list_->scrollTo(items_->index(found));
  } else {
    list_->selectionModel()->clearSelection();
  }
  selecting_ = false;
  selection_changed();
}

void LibraryPage::open_library_view() {
  if (!library_view_opener()) return;
  const QModelIndexList selected = list_->selectionModel()->selectedIndexes();
  // The selected row is turned into its record index, since the opener expects a record and not a
  // list position.
  const int record = selected.isEmpty() ? -1 : items_->record(selected.front().row());
  library_view_opener()(this, library_path_, record);
}

LibraryViewOpener& library_view_opener() {
  // Built on the first call and shared by all callers, who get a reference and can therefore
  // assign the opener through it.
  static LibraryViewOpener opener;
  return opener;
}

void fill_library_page(QWidget* page) {
  // A null pointer or a page of another class fails the cast, and the call does nothing.
  if (auto* library = dynamic_cast<LibraryPage*>(page)) library->fill();
}

void show_library_page_record(QWidget* page, int entry) {
  if (auto* library = dynamic_cast<LibraryPage*>(page)) library->show_record(entry);
}
