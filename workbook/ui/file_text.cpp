#include "workbook/ui/file_text.h"

#include <QLineEdit>
#include <QToolTip>

#include "toolkit/text.h"

namespace osv::ui {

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

QValidator::State FileTextValidator::validate(QString& input, int& pos) const {
  // Several lines pasted into the field become one, with a blank for each
  // break; the field takes the changed text.
  if (input.contains(QLatin1Char('\n')) || input.contains(QLatin1Char('\r')) || input.contains(QLatin1Char('\t'))) {
    const QString before_cursor = QString::fromStdString(LineBreaksToBlanks(input.left(pos).toStdString()));
    input = QString::fromStdString(LineBreaksToBlanks(input.toStdString()));
    pos = static_cast<int>(before_cursor.size());
  }
  const QString problem = FileTextProblem(input);
  if (problem.isEmpty()) return Acceptable;
  hint_ = problem;
  return Invalid;
}

FileTextValidator* GuardFileText(QLineEdit* edit) {
  auto* validator = new FileTextValidator(edit);
  edit->setValidator(validator);
  QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit, validator] {
    if (validator->hint().isEmpty()) return;
    QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), validator->hint(), edit);
  });
  return validator;
}

}  // namespace osv::ui
