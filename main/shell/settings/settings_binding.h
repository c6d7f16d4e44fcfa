// Moving values between INI keys and dialog controls: integers, texts, reals and choices, each
// control found by its id and told apart by its kind (line edit, button, combo box, list).
#pragma once

#include <string>

class QWidget;

// The INI file every page of the settings dialog reads and writes: the master context's.
const char* current_ini();

// A choice table: n display names, then the n values stored for them, in the same order.
struct ChoiceTable {
  const char* const* texts;
  int n;
  const char* name(int entry) const { return texts[entry]; }
  const char* value(int entry) const { return texts[n + entry]; }
};

// The key's integer (the default when absent, or when there is no section) shown in the control:
// a line edit as signed decimal text, a button as its check state. Returns the value.
int read_int_to_control(QWidget* dialog, const char* ini_file, const char* section, const char* key,
                        int control, int default_value);
// The line edit's signed number (0 when no number) or the button's check state, written as "%d";
// -1 without writing when the dialog or control is missing.
int write_int_from_control(QWidget* dialog, const char* ini_file, const char* section,
                           const char* key, int control);
// The key's text (the default when absent or without a section) becomes the control's text.
void read_text_to_control(QWidget* dialog, const char* ini_file, const char* section,
                          const char* key, int control, const char* default_text);
// Writes the control's text to the key and, when `copy` is given, copies it there.
void write_text_from_control(QWidget* dialog, const char* ini_file, const char* section,
                             const char* key, int control, std::string* copy = nullptr);

// Selects in a combo box or list the entry of the key's stored value (exact). A value the table
// does not hold, an absent key and no section select the default: `default_index` names an entry
// below n, or the stored value table[default_index] from n on.
void select_choice_from_ini(QWidget* dialog, const char* section, const char* key, int control,
                            ChoiceTable table, int default_index);
// Writes the stored value of the selected entry; nothing (and -1) without a selection or when no
// name matches it; else the entry.
int write_choice_to_ini(QWidget* dialog, const char* section, const char* key, int control,
                        ChoiceTable table);
// Appends the table's names (or any texts) to a combo box or list; the count, 0 without control.
int add_choice_names(QWidget* dialog, int control, ChoiceTable table);

// The control's text as a real number: false (and 0) when it is empty or holds none.
bool read_double_from_control(QWidget* dialog, int control, double* value);
// Sets the control's text to the number in the printf format.
void write_double_to_control(QWidget* dialog, int control, double value, const char* format);
