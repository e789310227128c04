// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/ui/file_text.h"

#include <algorithm>

#include <QLineEdit>
#include <QStringList>

#include "toolkit/dialogs/ui/announcement.h"
#include "toolkit/text/text.h"

namespace osv::ui {

// Tests free text against what a line of a document file can hold, repairs it during input and
// tells the user what was lost. On each validation line breaks are flattened first, then
// FileTextProblem decides whether FitForFile has to run; its result replaces the input and goes
// out through leftOut, which GuardFileText ties to the notice. FileTextProblem and FitForFile
// check the same three conditions and must stay in step: a character refused by FitForFile alone
// would never be filtered in a field.
QString FileTextProblem(const QString& text) {
  if (const auto control = FirstControlCharacter(text.toStdString()))
    return QStringLiteral("Управляющий символ %1 нельзя сохранить в строке файла документа.")
        .arg(QString::fromStdString(DescribeControlCharacter(control->code_point)));
  if (text.contains(QLatin1Char('|')))
    return QStringLiteral("Знак «|» разделяет поля в файле документа и в тексте стоять не может.");
  if (const auto bad = FirstUnencodable(text.toStdString()))
    return QStringLiteral("Символ «%1» нельзя сохранить в файле документа (кодировка Windows-1251).")
        .arg(QString::fromStdString(bad->character));
  return {};
}

namespace {

// At most this many characters of a kind are named: the notice stays short
// enough for its place in the window whatever was pasted.
constexpr int kNamedAtMost = 5;

QString Named(const QStringList& characters) {
  QString named = characters.mid(0, kNamedAtMost).join(QStringLiteral(", "));
  if (characters.size() > kNamedAtMost) named += QStringLiteral(" и другие");
  return named;
}

}  // namespace

// The cursor counts UTF-16 units. With "a漢|b" and the cursor at 3, the dropped character at 1
// moves it to 2 and the replaced bar leaves it there, giving "a/b" with the cursor still before
// "b".
FitText FitForFile(const QString& text, int* cursor) {
  QString kept;
  kept.reserve(text.size());
  QStringList controls, unencodable;
  bool bars = false;
  const int at = cursor ? *cursor : 0;
  int new_cursor = at;
  for (qsizetype next = 0; next < text.size();) {
    const qsizetype i = next;
    // A surrogate pair is tested, named and dropped whole, so no half of it stays behind.
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, length);
    const std::string utf8 = character.toStdString();
    next += length;
    if (character == QStringLiteral("|")) {
      bars = true;
      kept += QLatin1Char('/');
      continue;
    }
    // The list chosen here also selects how the character is named below; null means it is kept.
    QStringList* reason = FirstControlCharacter(utf8) ? &controls : FirstUnencodable(utf8) ? &unencodable : nullptr;
    if (!reason) {
      kept += character;
      continue;
    }
    const QString named = reason == &controls
                              ? QString::fromStdString(DescribeControlCharacter(character.toUcs4().value(0)))
                              : QStringLiteral("«%1»").arg(character);
    // Repeats are named once, yet each occurrence is dropped and shifts the cursor.
    if (!reason->contains(named)) *reason << named;
    if (i < at) new_cursor -= static_cast<int>(length);
  }
  if (cursor) *cursor = new_cursor;
  QStringList why;
  if (bars) why << QStringLiteral("Знак «|» разделяет поля в файле документа: вместо него вставлен «/».");
  // The size counts distinct characters, so one character pasted three times still gets the
  // singular wording.
  if (!unencodable.isEmpty())
    why << QStringLiteral("Не вставлено: %1 — %2 в кодировке Windows-1251 файла документа.")
               .arg(Named(unencodable), unencodable.size() == 1 ? QStringLiteral("его нет") : QStringLiteral("их нет"));
  if (!controls.isEmpty())
    why << (controls.size() == 1
                ? QStringLiteral("Не вставлен управляющий символ %1: он не может стоять в строке файла.")
                : QStringLiteral("Не вставлены управляющие символы %1: они не могут стоять в строке файла."))
               .arg(Named(controls));
  return {kept, why.join(QLatin1Char(' '))};
}

// The answer is Acceptable even for bad text, because Invalid would make the line edit refuse the
// whole paste.
QValidator::State FileTextValidator::validate(QString& input, int& pos) const {
  // Several lines pasted into the field become one, with a blank for each
  // break; the field takes the changed text.
  if (input.contains(QLatin1Char('\n')) || input.contains(QLatin1Char('\r')) || input.contains(QLatin1Char('\t'))) {
    // Measured before `input` is overwritten, as the conversion may change the length of the part
    // before the cursor.
    const QString before_cursor = QString::fromStdString(LineBreaksToBlanks(input.left(pos).toStdString()));
    input = QString::fromStdString(LineBreaksToBlanks(input.toStdString()));
    pos = static_cast<int>(before_cursor.size());
  }
  if (FileTextProblem(input).isEmpty()) return Acceptable;
  // The rest of a paste stays; only what the file cannot hold goes.
  FitText fit = FitForFile(input, &pos);
  input = fit.text;
  // Stored before the signal, so a receiver that calls Hint() reads the new text.
  hint_ = fit.left_out;
  emit leftOut(hint_, input);
  return Acceptable;
}

LeftOutNotice::LeftOutNotice(QWidget* parent, QRect area) : QLabel(parent), area_(area) {
  setObjectName(QStringLiteral("LeftOutNotice"));
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
  setFrameShape(QFrame::Box);
  setMargin(2);
  hide();
}

void LeftOutNotice::Tell(QLineEdit* field, const QString& hint, const QString& kept) {
  // The old field is disconnected because the handler hides the notice for whichever field is
  // current; edits in the old one would otherwise end it.
  if (field_ != field) {
    if (field_) disconnect(field_, nullptr, this, nullptr);
    field_ = field;
    // Any other text in the field, typed or shown by the program, ends the notice.
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
      // The field reports the repaired text itself as a change after validation; comparing with
      // kept_ lets the notice survive that.
      if (text != kept_) Forget(field_);
    });
  }
  kept_ = kept;
  const QString told = QStringLiteral("Поле «%1». %2").arg(field->accessibleName(), hint);
  setText(told);
  const int height = std::min(heightForWidth(area_.width()), area_.height());
  // At the edge of the free part nearest the field, so that it reads as the field's.
  const bool below = field->geometry().center().y() < area_.center().y();
  // QRect::bottom() is the last row inside, hence the 1: an area from 100 to 159 puts a notice 20
  // high at 140. The field and the notice need the same parent for their positions to compare.
  setGeometry(area_.x(), below ? area_.top() : area_.bottom() + 1 - height, area_.width(), height);
  raise();
  show();
  Announce(field, told);
}

void LeftOutNotice::Forget(const QLineEdit* field) {
  if (field && field == field_) hide();
}

FileTextValidator* GuardFileText(QLineEdit* edit, LeftOutNotice* notice) {
  // The field owns its validator, since setValidator takes no ownership.
  auto* validator = new FileTextValidator(edit);
  edit->setValidator(validator);
  QObject::connect(validator, &FileTextValidator::leftOut, notice,
                   [edit, notice](const QString& hint, const QString& kept) { notice->Tell(edit, hint, kept); });
  return validator;
}

}  // namespace osv::ui
