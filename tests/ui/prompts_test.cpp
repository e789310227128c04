// SPDX-License-Identifier: GPL-3.0-or-later
// The prompts the windows ask through, and the open and save dialogs.
#include "tests/ui/dialog_fixture.h"
#include "tests/ui/window_manager.h"

namespace osv::ui {
namespace {

using namespace dialog_test;
using test_support::PrintTo;

// --- Prompts ----------------------------------------------------------------

class RecordingPrompts final : public Prompts {
 public:
  void ShowInfo(const QString&, const QString& text) override { infos << text; }
  int ShowDialog(const QString&, const QString&, const QString&, const QString&, const QString&, DialogKind) override {
    return 2;
  }
  QString ChooseFromList(const QString&, const QString&, const QStringList&, int) override { return {}; }
  QString GetOpenFileName(QWidget*, const QString&) override { return {}; }
  QString GetSaveFileName(QWidget*, const QString&, const QString&) override { return {}; }
  void ShowError(const QString&) override {}

  QStringList infos;
};

TEST(Prompts, InstalledOnesAnswerUntilTheRealOnesComeBack) {
  Prompts& real = CurrentPrompts();
  RecordingPrompts recording;
  EXPECT_EQ(SetPrompts(&recording), &real);
  CurrentPrompts().ShowInfo(QString(), QStringLiteral("Ошибка!"));
  EXPECT_EQ(CurrentPrompts().AskYesNo(QString(), QStringLiteral("Удалить?")), 2);
  EXPECT_EQ(recording.infos, QStringList{QStringLiteral("Ошибка!")});
  EXPECT_EQ(SetPrompts(nullptr), &recording);
  EXPECT_EQ(&CurrentPrompts(), &real);
  // Putting back what SetPrompts returned also restores the real ones.
  SetPrompts(&recording);
  SetPrompts(&real);
  EXPECT_EQ(&CurrentPrompts(), &real);
}

TEST(Prompts, RealOnesShowTheToolkitsDialogs) {
  WhenModal answer([](QWidget* dialog) { Click(dialog, QStringLiteral("Да")); });
  EXPECT_EQ(CurrentPrompts().AskYesNo(QString(), QStringLiteral("Удалить?")), 1);
  WhenModal choose([](QWidget* dialog) {
    if (QComboBox* combo = ComboOf(dialog)) combo->setCurrentIndex(0);
    Click(dialog, QStringLiteral("OK"));
  });
  EXPECT_EQ(CurrentPrompts().ChooseFromList(QString(), QString(), kObjects), kObjects[0]);
}

struct FileDialogSeen {
  QStringList filters;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  bool confirms_overwrite = true;
  QString suffix;
  QString file;  // the name the dialog starts on
};

FileDialogSeen ShowAndCancel(const std::function<QString()>& show) {
  FileDialogSeen seen;
  WhenModal look([&](QWidget* widget) {
    if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
      // The texts the user reads in the file type list.
      if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < types->count(); ++i) seen.filters << types->itemText(i);
      seen.mode = dialog->acceptMode();
      seen.confirms_overwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
      seen.suffix = dialog->defaultSuffix();
      seen.file = dialog->selectedFiles().value(0);
    } else {
      ADD_FAILURE() << "not a file dialog";
    }
    widget->close();
  });
  EXPECT_EQ(show(), QString());
  EXPECT_TRUE(look.Acted());
  return seen;
}

// Saving asks Qt's own question before a file is replaced, and the name
// typed gets the filter's extension before that question is asked.
TEST(Prompts, FileDialogsTakeTheFilterAndSavingAsksBeforeReplacing) {
  const QString filter = QStringLiteral("Документы (*.осв)");
  const FileDialogSeen open = ShowAndCancel([&] { return CurrentPrompts().GetOpenFileName(nullptr, filter); });
  EXPECT_EQ(open.mode, QFileDialog::AcceptOpen);
  EXPECT_EQ(open.filters, QStringList{filter});
  QTemporaryDir dir;
  const QString suggested = dir.filePath(QStringLiteral("урок.осв"));
  const FileDialogSeen save =
      ShowAndCancel([&] { return CurrentPrompts().GetSaveFileName(nullptr, filter, suggested); });
  EXPECT_EQ(save.mode, QFileDialog::AcceptSave);
  EXPECT_EQ(save.filters, QStringList{filter});
  EXPECT_TRUE(save.confirms_overwrite);
  EXPECT_EQ(save.suffix, QStringLiteral("осв"));
  EXPECT_EQ(save.file, suggested);
}

// The program's own filter lists its documents in any letter case through a
// real dialog; Qt alone matches no "*.осв" at all.
class DocumentFilter : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (const char* name : {"урок.осв", "ЗАДАЧА.ОСВ", "смесь.Осв", "заметки.txt", "осв", "копия.осв.bak"}) {
      QFile file(dir_.filePath(QString::fromUtf8(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("папка")));
  }

  // The names the dialog's list shows once the folder is read.
  static QStringList Listed(QFileDialog& dialog) {
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!list) {
      ADD_FAILURE() << "no list view";
      return {};
    }
    // The folder is read on a thread of its own, slowly under a sanitizer on
    // a busy machine: wait by the clock for a listing that has stopped changing.
    QStringList names, before;
    QElapsedTimer clock, steady;
    clock.start();
    steady.start();
    while (clock.elapsed() < 20000) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      names.clear();
      const QModelIndex root = list->rootIndex();
      for (int r = 0; r < list->model()->rowCount(root); ++r)
        names << list->model()->index(r, 0, root).data().toString();
      if (names != before) {
        before = names;
        steady.restart();
      } else if (!names.isEmpty() && steady.elapsed() > 300) {
        break;
      }
      QThread::msleep(5);
    }
    names.sort();
    return names;
  }

  QTemporaryDir dir_;
};

TEST_F(DocumentFilter, OpenAndSaveListDocumentsInAnyLetterCaseThenEveryFile) {
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "open" : "save");
    QStringList documents, everything;
    QString shown;
    WhenModal look([&](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      dialog->setDirectory(dir_.path());
      documents = Listed(*dialog);
      if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        shown = types->currentText();
        types->setCurrentIndex(1);
      }
      everything = Listed(*dialog);
      dialog->close();
    });
    const QString path = open ? CurrentPrompts().GetOpenFileName(nullptr, DocumentFileFilter())
                              : CurrentPrompts().GetSaveFileName(nullptr, DocumentFileFilter());
    EXPECT_TRUE(look.Acted());
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(shown, QStringLiteral("Оборотно-сальдовая ведомость (*.осв)"));
    EXPECT_EQ(documents, (QStringList{"ЗАДАЧА.ОСВ", "папка", "смесь.Осв", "урок.осв"}));
    EXPECT_EQ(everything,
              (QStringList{"ЗАДАЧА.ОСВ", "заметки.txt", "копия.осв.bak", "осв", "папка", "смесь.Осв", "урок.осв"}));
  }
}

TEST_F(DocumentFilter, PatternsListedTogetherAllCount) {
  QFileDialog dialog;
  SetMatchingFilters(dialog, QStringLiteral("Тексты (*.TXT *.bak)"));
  dialog.setDirectory(dir_.path());
  dialog.show();
  EXPECT_EQ(Listed(dialog), (QStringList{"заметки.txt", "копия.осв.bak", "папка"}));
}

// A screen reader reads the detail view's cells through Qt's accessible
// tree, which takes them from the rows as the view last laid them out. When
// the folder is sorted anew (as its files arrive, after each step back), the
// filter's rows are made anew and the old ones freed: asked before the view
// had laid itself out again, Qt followed the old rows into freed memory and
// crashed now and then. Here every cell is asked at once after the rows are
// made anew.
TEST_F(DocumentFilter, TheDetailViewsCellsStandAsSoonAsItsRowsAreMadeAnew) {
  QFileDialog dialog;
  SetMatchingFilters(dialog, DocumentFileFilter());
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setDirectory(dir_.path());
  dialog.show();
  const QStringList listed = Listed(dialog);
  ASSERT_EQ(listed.size(), 4);
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* rows = qobject_cast<QSortFilterProxyModel*>(dialog.proxyModel());
  ASSERT_TRUE(details && rows);
  QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(details);
  ASSERT_TRUE(tree && tree->tableInterface());
  QAccessibleTableInterface* cells = tree->tableInterface();
  for (int round = 0; round < 3; ++round) {
    rows->invalidate();
    QStringList names;
    for (int row = 0; row < cells->rowCount(); ++row) {
      for (int column = 0; column < cells->columnCount(); ++column) {
        QAccessibleInterface* cell = cells->cellAt(row, column);
        ASSERT_NE(cell, nullptr) << row << ", " << column;
        if (column == 0) names << cell->text(QAccessible::Name);
      }
    }
    names.sort();
    EXPECT_EQ(names, listed);
  }
}

// The dialogs closed by Enter in the name while its list of completions is
// still open leave the window below active, as the window manager made it
// as they went: that list went only with the dialog, and Qt passed over the
// activation while it was open, so the window stayed inactive for Qt (no
// tooltips, a screen reader silent) until another dialog came and went.
TEST_F(DocumentFilter, ClosedWithTheCompletionsOpenTheyLeaveTheWindowBelowActive) {
  const test::WindowManager window_manager;
  QWidget window;
  auto* button = new QPushButton(QStringLiteral("Открыть счета"), &window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "open" : "save");
    button->setFocus();
    // The name saved as only begins the document's.
    const QString typed = dir_.filePath(open ? QStringLiteral("урок.осв") : QStringLiteral("уро"));
    WhenModal type([&](QWidget* dialog) { TypeTheNameWithItsCompletionsOpen(dialog, typed); });
    const QString path = open ? GetOpenFileNameMatching(&window, DocumentFileFilter())
                              : GetSaveFileNameMatching(&window, DocumentFileFilter());
    EXPECT_TRUE(type.Acted());
    EXPECT_EQ(path, open ? typed : typed + QStringLiteral(".осв"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(QApplication::focusWidget(), button);
  }
}

}  // namespace
}  // namespace osv::ui
