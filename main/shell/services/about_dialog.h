// The About box: the program's picture and icons, its version and build date, the build label
// and the credits.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>

constexpr int kAboutPicture = 1254;
constexpr int kAboutProgramIcon = 1258;
constexpr int kAboutSecondIcon = 1259;
constexpr int kAboutVersion = 1257;
constexpr int kAboutBuildLabel = 1014;
constexpr int kAboutCredits = 1010;

// "Version <major>.<minor>", CR LF, a blank, CR LF and the build date, from a "major.minor..."
// version; "Version 1.0" when it gives no numbers.
std::string format_version_text(std::string_view version, std::string_view build_date);

// The build stamp up to and including its first ">>", or whole without one.
std::string build_label(std::string_view stamp);

class AboutDialog : public QDialog {
 public:
  explicit AboutDialog(QWidget* owner);
};
