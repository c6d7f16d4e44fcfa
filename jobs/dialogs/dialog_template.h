// The job library's dialogs as their templates lay them out: positions in dialog units of the
// templates' 8-point font, controls that carry their template ids, and the dialog's title and size.
#pragma once

#include <QRect>
#include <QString>
#include <string_view>

#include <string>

class QButtonGroup;
class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// Dialog units in pixels of the dialog's font, as templates are laid out: a quarter of the font's
// average character width across, an eighth of its height down.
QRect dialog_units(const QWidget& dialog, int x, int y, int width, int height);

// The dialog sized to the template's width and height, with the template's title, modal.
void apply_template(QDialog& dialog, std::string_view title, int width, int height);

// Places the control at the template's rectangle and gives it the template's id.
void place_control(QWidget* control, int id, int x, int y, int width, int height);

// Places a drop-down list at the template's position and width; the template's height is that of
// the list dropped, so the closed box keeps its own height.
void place_drop_down_list(QWidget* box, int id, int x, int y, int width);

// A push button of the template; `is_default` makes Enter press it.
QPushButton* add_push_button(QDialog& dialog, int id, std::string_view text, QRect units,
                             bool is_default = false);

// A static text of the template, word-wrapped and aligned to the top left.
QLabel* add_static_text(QDialog& dialog, int id, std::string_view text, QRect units);

// A radio button of the template, 10 units high, in `group` with `value` as its id there.
QRadioButton* add_radio(QDialog& dialog, QButtonGroup* group, int id, std::string_view text, int x,
                        int y, int width, int value);
// A check box of the template, 10 units high.
QCheckBox* add_check_box(QDialog& dialog, int id, std::string_view text, int x, int y, int width);
// A group frame of the template, behind the controls it frames.
QGroupBox* add_group(QDialog& dialog, std::string_view title, QRect units);
// An edit field of the template.
QLineEdit* add_edit(QDialog& dialog, int id, QRect units, bool read_only = false);

// A text of the job library (8-bit, CR LF line ends) as the controls show it.
QString job_text(std::string_view text);
// A control's text as the job library's 8-bit text.
std::string latin1(const QString& text);
