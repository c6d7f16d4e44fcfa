// Numeric fields: line edits that take only the characters of their kind, typed or pasted.
#pragma once

class QLineEdit;

// Digits only.
void install_digits_filter(QLineEdit* edit);
// Digits and ".".
void install_decimal_filter(QLineEdit* edit);
// Digits and blanks.
void install_digits_blank_filter(QLineEdit* edit);
