// SPDX-License-Identifier: GPL-3.0-or-later
// Free text that goes into a document file as it is typed: the file
// separates its fields with "|" and holds only what Windows-1251 can.
#pragma once

#include <QLabel>
#include <QString>
#include <QValidator>

class QLineEdit;

namespace osv::ui {

// Why the text cannot go into a file, or an empty text when it can.
QString FileTextProblem(const QString& text);

// The text without what a file cannot hold, and what was left out and why
// (empty when nothing was).
struct FitText {
  QString text;
  QString left_out;
};
// `cursor`, a position in `text`, is moved to the same place in the result.
FitText FitForFile(const QString& text, int* cursor = nullptr);

// Turns pasted line breaks and tabs into blanks and leaves out every other
// character a file cannot hold, keeping the rest of what was typed or
// pasted; `hint` says what was left out and why.
class FileTextValidator final : public QValidator {
  Q_OBJECT

 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
  // What an input last left out, and why; empty while none has.
  const QString& hint() const { return hint_; }

 signals:
  void leftOut(const QString& hint) const;

 private:
  mutable QString hint_;
};

// Where the user reads what a field left out: just below the field, until
// the next edit; a screen reader hears it said as it shows.
class LeftOutHint final : public QLabel {
  Q_OBJECT

 public:
  explicit LeftOutHint(QLineEdit* edit);
  void Tell(const QString& hint);

 private:
  void Forget();

  QLineEdit* edit_;
  bool just_told_ = false;
};

// Puts the validator on the field and its hint below it.
FileTextValidator* GuardFileText(QLineEdit* edit);

}  // namespace osv::ui
