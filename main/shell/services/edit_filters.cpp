// Numeric fields.
#include "main/shell/services/edit_filters.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// Leaves out every character not in its set, so that a paste keeps what the field can take.
class CharacterFilter : public QValidator {
 public:
  CharacterFilter(QObject* parent, QString allowed)
      : QValidator(parent), allowed_(std::move(allowed)) {}

  State validate(QString& input, int& position) const override {
    QString kept;
    int kept_before_cursor = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
      if (!input[i].isDigit() && !allowed_.contains(input[i])) continue;
      if (i < position) ++kept_before_cursor;
      kept += input[i];
    }
    input = kept;
    position = kept_before_cursor;
    return Acceptable;
  }

 private:
  QString allowed_;  // beside the digits
};

}  // namespace

void install_digits_filter(QLineEdit* edit) {
  edit->setValidator(new CharacterFilter(edit, QString()));
}

void install_decimal_filter(QLineEdit* edit) {
  edit->setValidator(new CharacterFilter(edit, QStringLiteral(".")));
}

void install_digits_blank_filter(QLineEdit* edit) {
  edit->setValidator(new CharacterFilter(edit, QStringLiteral(" ")));
}
