// Free text that goes into a document file as it is typed: the file
// separates its fields with "|" and holds only what Windows-1251 can.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace osv::ui {

// Why the text cannot go into a file, or an empty text when it can.
QString FileTextProblem(const QString& text);

// Turns pasted line breaks and tabs into blanks and refuses any other edit
// that would make the text unfit for a file; the field keeps its text, and
// `hint` says why.
class FileTextValidator final : public QValidator {
  Q_OBJECT

 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
  // The reason for the last refusal.
  const QString& hint() const { return hint_; }

 private:
  mutable QString hint_;
};

// Puts the validator on the field and shows its reason beside the field
// whenever it refuses an input.
FileTextValidator* GuardFileText(QLineEdit* edit);

}  // namespace osv::ui
