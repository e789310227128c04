// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/ui/file_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QStringList>

#include "toolkit/text.h"
#include "toolkit/ui/announcement.h"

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

FitText FitForFile(const QString& text, int* cursor) {
  QString kept;
  kept.reserve(text.size());
  QStringList controls, bars, unencodable;
  const int at = cursor ? *cursor : 0;
  int new_cursor = at;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, length);
    const std::string utf8 = character.toStdString();
    QStringList* reason = nullptr;
    if (FirstControlCharacter(utf8))
      reason = &controls;
    else if (character == QStringLiteral("|"))
      reason = &bars;
    else if (FirstUnencodable(utf8))
      reason = &unencodable;
    if (reason) {
      const QString named = reason == &controls
                                ? QString::fromStdString(DescribeControlCharacter(character.toUcs4().value(0)))
                                : QStringLiteral("«%1»").arg(character);
      if (!reason->contains(named)) *reason << named;
      if (i < at) new_cursor -= static_cast<int>(length);
    } else {
      kept += character;
    }
    i += length;
  }
  if (cursor) *cursor = new_cursor;
  QStringList why;
  if (!bars.isEmpty()) why << QStringLiteral("знак «|» разделяет поля в файле документа");
  if (!unencodable.isEmpty())
    why << QStringLiteral("%1 нет в кодировке Windows-1251 файла документа")
               .arg(unencodable.join(QStringLiteral(", ")));
  if (!controls.isEmpty())
    why << QStringLiteral("управляющий символ %1 не может стоять в строке файла")
               .arg(controls.join(QStringLiteral(", ")));
  return {kept, why.isEmpty() ? QString() : QStringLiteral("Не вставлено: ") + why.join(QStringLiteral("; ")) + '.'};
}

QValidator::State FileTextValidator::validate(QString& input, int& pos) const {
  // Several lines pasted into the field become one, with a blank for each
  // break; the field takes the changed text.
  if (input.contains(QLatin1Char('\n')) || input.contains(QLatin1Char('\r')) || input.contains(QLatin1Char('\t'))) {
    const QString before_cursor = QString::fromStdString(LineBreaksToBlanks(input.left(pos).toStdString()));
    input = QString::fromStdString(LineBreaksToBlanks(input.toStdString()));
    pos = static_cast<int>(before_cursor.size());
  }
  if (FileTextProblem(input).isEmpty()) return Acceptable;
  // The rest of a paste stays; only what the file cannot hold goes.
  FitText fit = FitForFile(input, &pos);
  input = fit.text;
  hint_ = fit.left_out;
  emit leftOut(hint_);
  return Acceptable;
}

namespace {

class AccessibleHint final : public QAccessibleWidget {
 public:
  explicit AccessibleHint(QWidget* hint) : QAccessibleWidget(hint, QAccessible::AlertMessage) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name || t == QAccessible::Description) return static_cast<const QLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* HintAccessibility(const QString& key, QObject* object) {
  if (key == QLatin1String(LeftOutHint::staticMetaObject.className()))
    if (auto* hint = qobject_cast<LeftOutHint*>(object)) return new AccessibleHint(hint);
  return nullptr;
}

}  // namespace

LeftOutHint::LeftOutHint(QLineEdit* edit) : QLabel(edit->parentWidget()), edit_(edit) {
  static const bool installed = [] {
    QAccessible::installFactory(HintAccessibility);
    return true;
  }();
  (void)installed;
  setObjectName(QStringLiteral("LeftOutHint"));
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
  setFrameShape(QFrame::Box);
  setMargin(2);
  hide();
  // The next edit of the field that leaves nothing out ends the hint; the
  // edit that left something out is told of before it is done.
  connect(edit, &QLineEdit::textEdited, this, [this] {
    if (just_told_)
      just_told_ = false;
    else
      Forget();
  });
}

void LeftOutHint::Forget() {
  if (isHidden()) return;
  hide();
}

void LeftOutHint::Tell(const QString& hint) {
  just_told_ = true;
  // Named after its field, which has its name by now.
  setObjectName(edit_->objectName() + QStringLiteral("Hint"));
  setText(hint);
  const int width = std::max(edit_->width(), 300);
  setGeometry(edit_->x(), edit_->geometry().bottom() + 2, width, heightForWidth(width));
  raise();
  show();
  // Heard as it is told: a screen reader on the field hears no change of the
  // field's description, nor an alert of Qt's.
  Announce(edit_, hint);
}

FileTextValidator* GuardFileText(QLineEdit* edit) {
  auto* validator = new FileTextValidator(edit);
  edit->setValidator(validator);
  auto* hint = new LeftOutHint(edit);
  QObject::connect(validator, &FileTextValidator::leftOut, hint, &LeftOutHint::Tell);
  return validator;
}

}  // namespace osv::ui
