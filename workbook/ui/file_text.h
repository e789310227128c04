// SPDX-License-Identifier: GPL-3.0-or-later
// Free text that goes into a document file as it is typed: the file
// separates its fields with "|" and holds only what Windows-1251 can.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QValidator>

namespace osv::ui {

// Why the text cannot go into a file, or an empty text when it can.
QString FileTextProblem(const QString& text);

// The text as a file can hold it, and what was changed or left out and why
// (empty when nothing was): "|" becomes "/", so that the words it stood
// between stay apart; every other character the file cannot hold is left out.
struct FitText {
  QString text;
  QString left_out;
};
// `cursor`, a position in `text`, is moved to the same place in the result.
FitText FitForFile(const QString& text, int* cursor = nullptr);

// Turns pasted line breaks and tabs into blanks and fits the rest for the
// file as FitForFile does, keeping all else that was typed or pasted; `hint`
// says what was changed or left out and why.
class FileTextValidator final : public QValidator {
  Q_OBJECT

 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
  // What an input last changed or left out, and why; empty while none has.
  const QString& Hint() const { return hint_; }

 signals:
  // `kept`: the field's text the input leaves.
  void leftOut(const QString& hint, const QString& kept) const;

 private:
  mutable QString hint_;
};

// Where the user reads what a field changed or left out: in a free part of
// the window, where it covers no control, at the edge of that part nearest
// the field; a screen reader hears it at once. It goes with the next change
// of the field's text, or when its owner forgets it (a row shown in the
// fields).
class LeftOutNotice final : public QLabel {
  Q_OBJECT

 public:
  // `area`: the free part of `parent` the notice may take.
  LeftOutNotice(QWidget* parent, QRect area);
  void Tell(QLineEdit* field, const QString& hint, const QString& kept);
  // Hides the notice if it tells of `field`.
  void Forget(const QLineEdit* field);
  // The field it tells of while it is shown.
  const QLineEdit* Field() const { return isHidden() ? nullptr : field_.data(); }

 private:
  QRect area_;
  QPointer<QLineEdit> field_;
  // The text the telling input left, which is no change after it.
  QString kept_;
};

// Puts the validator on the field, telling the notice what it changes.
FileTextValidator* GuardFileText(QLineEdit* edit, LeftOutNotice* notice);

}  // namespace osv::ui
