// The checks of a settings field when the user leaves it: an integer within bounds or a number
// other than zero, refused with a warning that names the rule, and the field's value put back.
#pragma once

#include <functional>

class QLineEdit;
class QWidget;

// 1 when the field holds an integer from `minimum` to `maximum`. An empty field fails silently;
// otherwise a failure warns under `caption` and the field shows `previous`.
int check_int_field(QWidget* page, int field, int minimum, int maximum, int previous,
                    const char* caption);
// 1 when the field holds a number other than 0. An empty field fails silently; otherwise a failure
// warns under `caption` and the field shows `restore`.
int check_nonzero_field(QWidget* page, int field, const char* restore, const char* caption);

// Runs `check` whenever the field loses the focus while `guard` is clear, with the guard set for
// the time of the check; a field that fails takes the focus back.
void watch_field(QLineEdit* field, bool* guard, std::function<bool()> check);
