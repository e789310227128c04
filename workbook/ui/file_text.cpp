#include "workbook/ui/file_text.h"

#include <QLineEdit>
#include <QToolTip>

#include "toolkit/text.h"

namespace osv::ui {

QString FileTextProblem(const QString& text) {
  if (text.contains(QLatin1Char('|')))
    return QStringLiteral("Знак «|» разделяет поля в файле документа и в тексте стоять не может.");
  if (const auto bad = FirstUnencodable(text.toStdString()))
    return QStringLiteral("Символ «%1» нельзя сохранить в файле документа (кодировка Windows-1251).")
        .arg(QString::fromStdString(bad->character));
  return {};
}

QValidator::State FileTextValidator::validate(QString& input, int&) const {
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
