// The Library page ("DAZIDOTARGET"): the records of the da-zido library that the current result
// names, drawn by the record painter, with the selected record's names and compound fields.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/results/pages/result_page.h"

class QListView;
class QPlainTextEdit;
class RecordListDelegate;
class RecordListItems;

// Controls of the Library page.
enum LibraryPageControl : int {
  kLibraryCountLabel = 1058,  // "Target cmpnds:", then the count text
  kLibraryClassLabel = 1061,
  kLibraryClassText = 1065,
  kLibraryFormulaText = 1073,
  kLibraryCwtvText = 1081,  // hidden
  kLibraryRiText = 1091,
  kLibraryRecordText = 1108,
  kLibraryViewButton = 1125,
};

constexpr int kLibraryLinesRead = 10;  // lines of a result searched for its "|FL" library

// Opens the Library View on a library with a record selected (-1 none), owned by `owner`, which
// hears of the records chosen there; the program fills it. Empty: View does nothing and is greyed.
using LibraryViewOpener =
    std::function<int(QWidget* owner, const std::string& library_path, int record)>;
LibraryViewOpener& library_view_opener();

// Loads the da-zido library named by the first "|FL" value in the result's first lines; the
// loader's answer (0 without such a value), kResultNotReadable / kResultNotOpened when the result
// cannot be read or opened. `library_path` gets the library named.
int load_result_library(QWidget* window, const std::string& result_path, std::string* library_path);

class LibraryPage : public ResultPage {
 public:
  explicit LibraryPage(QWidget* dialog);
  void fill();
  void show_record(int entry);
  QListView* list() const { return list_; }
  RecordListDelegate* delegate() const { return delegate_; }

 protected:
  void select_compound(std::string_view text) override;

 private:
  void show_class_field();
  void selection_changed();
  void open_library_view();
  const std::string& line_text(int row);

  QListView* list_;
  RecordListItems* items_;
  RecordListDelegate* delegate_;
  QPlainTextEdit* record_text_;
  std::string library_path_;                            // the da-zido library the page shows
  std::vector<std::optional<std::string>> line_texts_;  // the rows' one-line texts, made when asked
  bool selecting_ = false;                              // the page itself moves the selection
};
