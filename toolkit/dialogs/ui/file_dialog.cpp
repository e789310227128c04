// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/ui/file_dialog.h"

#include <memory>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QTreeView>

namespace osv::ui {
namespace {

struct Filter {
  QString shown;  // the text as the caller gave it
  std::vector<QRegularExpression> patterns;
};

// "Text (*.a *.b)": the wildcards between the last parentheses; a filter
// without them is its own single wildcard, as Qt reads it.
Filter ParseFilter(const QString& text) {
  static const QRegularExpression parts(QStringLiteral("^(.*)\\(([^()]*)\\)\\s*$"));
  const QRegularExpressionMatch match = parts.match(text);
  const QString wildcards = match.hasMatch() ? match.captured(2) : text;
  Filter filter{text.simplified(), {}};
  for (const QString& wildcard : wildcards.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // "*.*" means every file, with or without a dot, as it does on Windows.
    const QString pattern = wildcard == QStringLiteral("*.*") ? QStringLiteral("*") : wildcard;
    filter.patterns.emplace_back(
        QRegularExpression::wildcardToRegularExpression(pattern, QRegularExpression::UnanchoredWildcardConversion),
        QRegularExpression::CaseInsensitiveOption);
    filter.patterns.back().setPattern(QStringLiteral("\\A(?:%1)\\z").arg(filter.patterns.back().pattern()));
  }
  return filter;
}

// Folders always pass, so the user can walk to the file.
class FilterProxy final : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  void SetPatterns(const std::vector<QRegularExpression>* patterns) {
    patterns_ = patterns;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || !patterns_) return true;
    const QModelIndex index = files->index(row, 0, parent);
    if (files->isDir(index)) return true;
    const QString name = files->fileName(index);
    for (const QRegularExpression& pattern : *patterns_)
      if (pattern.match(name).hasMatch()) return true;
    return false;
  }

 private:
  const std::vector<QRegularExpression>* patterns_ = nullptr;
};

// Return in the file name closes the dialog with the list of completions
// under it still open; that list went only with the dialog, after the
// window below had been given the keyboard, and Qt passes over an
// activation while a popup is open: the window stayed inactive for Qt (no
// tooltips, a screen reader silent, Tab unheard) though it had the keyboard.
// The list closes first.
class FileDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

 protected:
  void done(int result) override {
    while (QWidget* popup = QApplication::activePopupWidget()) {
      popup->hide();
      if (QApplication::activePopupWidget() == popup) break;
    }
    QFileDialog::done(result);
  }
};

QString Run(QFileDialog& dialog, const QString& filter) {
  SetMatchingFilters(dialog, filter);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

}  // namespace

void SetMatchingFilters(QFileDialog& dialog, const QString& filter) {
  // The proxy works on Qt's own dialog only.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto filters = std::make_shared<std::vector<Filter>>();
  QStringList for_qt;
  for (const QString& text : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
    filters->push_back(ParseFilter(text));
    // Qt lets every file through "(*)" and, with its details hidden, shows
    // the rest: exactly the text given.
    for_qt << filters->back().shown + QStringLiteral(" (*)");
  }
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  auto* proxy = new FilterProxy(&dialog);
  dialog.setProxyModel(proxy);
  // Qt's accessible tree reads the detail view's rows as the view last laid
  // them out, and the view lays them out again only later. When the folder's
  // files are sorted anew (as they arrive, and after each step back or up),
  // the proxy rebuilds its rows and frees the old ones: a screen reader
  // asking in between had Qt follow rows into freed memory and crash. The
  // view is laid out again at once instead.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
    QObject::connect(proxy, &QAbstractItemModel::layoutChanged, details, [details] { details->doItemsLayout(); });
  dialog.setNameFilters(for_qt);
  const auto use = [filters, proxy, for_qt](const QString& selected) {
    const qsizetype index = for_qt.indexOf(selected);
    proxy->SetPatterns(index >= 0 ? &(*filters)[static_cast<std::size_t>(index)].patterns : nullptr);
  };
  QObject::connect(&dialog, &QFileDialog::filterSelected, proxy, use);
  // Qt tells of a filter picked by the user only; a pick made by the program
  // changes the list as well.
  if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
    QObject::connect(types, &QComboBox::currentIndexChanged, proxy,
                     [use, for_qt](int index) { use(for_qt.value(index)); });
  if (!for_qt.isEmpty()) {
    dialog.selectNameFilter(for_qt.front());
    use(for_qt.front());
  }
}

QString GetOpenFileNameMatching(QWidget* parent, const QString& filter) {
  FileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return Run(dialog, filter);
}

QString FirstFilterSuffix(const QString& filter) {
  static const QRegularExpression wildcard(QStringLiteral("\\(\\*\\.([^ ()*?]+)"));
  const QRegularExpressionMatch match = wildcard.match(filter.section(QStringLiteral(";;"), 0, 0));
  return match.hasMatch() ? match.captured(1) : QString();
}

QString GetSaveFileNameMatching(QWidget* parent, const QString& filter, const QString& suggested) {
  FileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt then asks its own question about a file the name, extension added, would replace.
  dialog.setDefaultSuffix(FirstFilterSuffix(filter));
  if (!suggested.isEmpty()) dialog.selectFile(suggested);
  return Run(dialog, filter);
}

}  // namespace osv::ui
