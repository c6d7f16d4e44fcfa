// The main frame's title.
#include "main/shell/frame/results_window_title.h"

#include <QApplication>
#include <QWidget>

#include "jobs/services/result_names.h"
#include "main/shell/frame/main_frame.h"

namespace {

// The callers' buffers hold one more byte than this, for the terminating zero.
constexpr int kNameBufferLength = 260;  // what BuildFileName writes at most
constexpr const char* kModeNames[] = {"Target Mode", "Component Mode", "No Chromatogram Mode",
                                      "Manual Mode"};

}  // namespace

// A mode outside 0 to 4 is no error: it adds no mode text, so mode 1 gives "DEBUG-KELVO
// Chromatogram - Component Mode - " and the name, while mode 9 gives "DEBUG-KELVO - " and the
// name.
std::string results_window_title(int mode, const AnalysisContext& context) {
  std::string title = "DEBUG-KELVO";
  if (mode >= 0 && mode < static_cast<int>(std::size(kModeNames)))
    title += std::string(" Chromatogram - ") + kModeNames[mode];
  else if (mode == kResultsTitleMode)
    title += " Results";
  // Zeroed with one byte to spare, so a name of the full 260 characters still ends in a zero.
  char name[kNameBufferLength + 1] = {};
  BuildFileName(context.data_path, name);
  return title + " - " + name;
}

std::string set_results_window_title(int mode, const AnalysisContext& context) {
  const std::string title = results_window_title(mode, context);
  // Without a QApplication there are no widgets to look through; the caller still gets the title.
  if (qApp == nullptr) return title;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* frame = dynamic_cast<MainFrame*>(widget))
      frame->setWindowTitle(QString::fromLatin1(title.data(), static_cast<int>(title.size())));
  return title;
}

void set_dialog_title(platform::WindowRef dialog, std::string_view title) {
  if (dialog == nullptr) return;
  // A shorter title passes unchanged, since substr stops at the end of the text.
  title = title.substr(0, kDialogTitleCapacity);
  static_cast<QWidget*>(dialog)->setWindowTitle(
      QString::fromLatin1(title.data(), static_cast<int>(title.size())));
}
