// SPDX-License-Identifier: GPL-3.0-or-later
// What the dialog tests share: waiting for a modal window, its buttons and
// keys, and looking at its pixels.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <functional>
#include <vector>

#include "app/main_window.h"
#include "tests/case_name.h"
#include "tests/ui/qt_printing.h"
#include "toolkit/dialogs/dialog_layout.h"
#include "toolkit/dialogs/ui/dialogs.h"
#include "toolkit/dialogs/ui/file_dialog.h"
#include "toolkit/dialogs/ui/image_store.h"
#include "toolkit/dialogs/ui/list_dialog.h"
#include "toolkit/dialogs/ui/prompts.h"
#include "toolkit/startup/ui/translation.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui::dialog_test {

// Runs `action` on the next modal window once it is up. The poll repeats
// because a one-shot timer could fire before the dialog exists. A fault that
// leaves a dialog open (or opens one more) would wait for a user forever; the
// watchdog closes it and fails the test instead.
class WhenModal {
 public:
  explicit WhenModal(std::function<void(QWidget*)> action) : action_(std::move(action)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    QObject::connect(&watchdog_, &QTimer::timeout, [this] { Rescue(); });
    poll_.start(10);
    watchdog_.start(5000);
  }

  bool Acted() const { return acted_; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!acted_) {
      if (!modal) return;
      acted_ = true;
      dialog_ = modal;
      action_(modal);
    } else if (modal != dialog_) {
      poll_.stop();
      watchdog_.stop();
    }
  }

  void Rescue() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ADD_FAILURE() << "a dialog stayed open: " << modal->windowTitle().toStdString();
      modal->close();
    }
  }

  std::function<void(QWidget*)> action_;
  QTimer poll_;
  QTimer watchdog_;
  QPointer<QWidget> dialog_;
  bool acted_ = false;
};

inline std::vector<QPushButton*> VisibleButtons(QWidget* dialog) {
  std::vector<QPushButton*> visible;
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->isVisible()) visible.push_back(button);
  return visible;
}

inline QStringList Captions(const std::vector<QPushButton*>& buttons) {
  QStringList captions;
  for (const QPushButton* button : buttons) captions << button->text();
  return captions;
}

inline void Click(QWidget* dialog, const QString& caption) {
  for (QPushButton* button : VisibleButtons(dialog))
    if (button->text() == caption) return button->click();
  ADD_FAILURE() << "no visible button " << caption.toStdString();
}

inline void PressKey(QWidget* dialog, int key) {
  QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

inline bool IsFixedSize(const QWidget* dialog) {
  return dialog->minimumSize() == dialog->maximumSize() && dialog->size() == dialog->minimumSize();
}

inline bool AllPixels(const QImage& image, const QColor& colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).rgb() != colour.rgb()) return false;
  return true;
}

inline const QColor kGrey(128, 128, 128);

// The entries of an object choice, as the journal offers them.
inline const QStringList kObjects = {QStringLiteral("1 - Поставщик А"), QStringLiteral("2 - Поставщик Б"),
                                     QStringLiteral("3 - Поставщик В")};

inline QComboBox* ComboOf(QWidget* dialog) {
  auto* combo = dialog->findChild<QComboBox*>();
  if (!combo) ADD_FAILURE() << "no combo box";
  return combo;
}

// A path typed whole into a file dialog's name once the dialog has the
// keyboard, with Enter pressed while the list of completions under it is
// still open, as a student typing the name meets it: that list holds the
// keyboard, so Enter goes to it. The keys come a moment apart, as typed,
// while the folders are read.
inline void TypeTheNameWithItsCompletionsOpen(QWidget* dialog, const QString& path) {
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->clear();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }));
  for (const QChar letter : path) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, letter);
    QApplication::sendEvent(name, &press);
    QTest::qWait(10);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return name->completer() && name->completer()->popup()->isVisible(); }, 10000))
      << "no completion for " << path.toStdString();
  PressKey(QApplication::activePopupWidget(), Qt::Key_Return);
}

}  // namespace osv::ui::dialog_test
