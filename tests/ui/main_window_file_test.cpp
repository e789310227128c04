// SPDX-License-Identifier: GPL-3.0-or-later
// The "Файл" commands, the command-line open, and what the window does so
// that no work is lost silently.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "tests/case_name.h"
#include "tests/ui/main_window_fixture.h"
#include "toolkit/dialogs/ui/announcement.h"
#include "toolkit/files/files.h"
#include "toolkit/files/system_errors.h"
#include "toolkit/text/text.h"
#include "workbook/document.h"
#include "workbook/ui/file_text.h"

namespace osv::ui::test {
namespace {

using test_support::PrintTo;

using ::testing::ElementsAre;

// Drives the main window through its menu actions, buttons and fields, and compares the document,
// the caption and the bytes on disk with what is expected. The flow of a test is to write a file,
// queue the answers to the coming dialogs in prompts, trigger a command and read prompts.log. The
// answers must be queued before the trigger, and the log is cleared where a later step counts
// prompts afresh. Dialog answers count the buttons from 1, so for the save question 1 is "Да", 2
// is "Нет" and 3 is "Отмена". An empty file name stands for a cancelled file dialog.
const QString kTitle = QStringLiteral("Оборотно-сальдовая ведомость");
const QString kChanged = QStringLiteral("Документ изменен. Сохранить изменения?");

// The example document of the file format, with CR LF line ends.
const std::vector<std::string> kLesson = {"[Баланс]",
                                          "Дебет|01|50000,00",
                                          "Кредит|80|50000,00",
                                          "[Остатки]",
                                          "60|поставщик А||1200,00",
                                          "[Журнал]",
                                          "1|Оплата поставщику|1200,00|60 1|51"};

// Binary mode keeps CR LF as it is. A file that cannot be opened gives an empty string, so a check
// for inequality alone does not prove that the file exists.
std::string ReadBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the former content of an existing file. The temporary stream is closed at the end of
// the statement, so the bytes are in the file before the program under test opens it.
void WriteBytes(const QString& path, const std::string& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// Builds a file as the program stores it: CR LF after each line, the last one included, then
// encoded to code page 1251. A text the code page cannot hold fails the test through the
// expectation.
std::string Cp1251Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  std::string bytes;
  EXPECT_TRUE(EncodeCp1251(text, bytes));
  return bytes;
}

// Adds a temporary folder to the window fixture. gtest builds a new fixture object for each test,
// so no file is carried from one test to the next; QTemporaryDir deletes the folder in its
// destructor.
class FileCommands : public MainWindowTest {
 protected:
  QString PathOf(const QString& name) const { return dir_.filePath(name); }
  // Writing under a name already used puts the file back to the lesson's text, which some tests do
  // to start a new round.
  QString WriteLesson(const QString& name = QStringLiteral("урок.осв")) {
    const QString path = PathOf(name);
    WriteBytes(path, Cp1251Lines(kLesson));
    return path;
  }
  // Queues the file dialog's answer and triggers the command. If the document has unsaved changes,
  // the test must also queue an answer to the save question beforehand.
  void Open(const QString& path) {
    prompts.file_answers = {path};
    OpenAction()->trigger();
  }

  QTemporaryDir dir_;
};

TEST_F(FileCommands, OpenShowsTheTablesTheFirstRowsAndTheFileName) {
  Open(WriteLesson());
  // The file has two balance rows and the document three: the third is derived from the remainder
  // 60 with a credit of 1200,00. The account names are not in the file either; they are filled in
  // on opening.
  EXPECT_THAT(DataRows(Doc().balance),
              ElementsAre(ElementsAre("Дебет", "01", "Основные средства", "50000,00"),
                          ElementsAre("Кредит", "80", "Уставный капитал", "50000,00"),
                          ElementsAre("Кредит", "60", "Расчеты с поставщиками и подрядчиками", "1200,00")));
  // The file's journal line has five fields and the row six cells, with the amount standing in two
  // of them.
  EXPECT_THAT(DataRows(Doc().journal),
              ElementsAre(ElementsAre("1", "Оплата поставщику", "1200,00", "1200,00", "60 1", "51")));
  // The window's idea of the current row and the grid's own are checked separately, since the
  // input fields follow the current row and the highlight is the grid's.
  for (const Table table : kTables) EXPECT_EQ(Window().CurrentRow(table), 1) << TableIndex(table);
  for (DocumentGrid* grid : {Grid(Table::kBalance), Grid(Table::kRemainders), Grid(Table::kJournal)})
    EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(BalanceAccountEdit()->text(), QStringLiteral("01"));
  EXPECT_EQ(BalanceNameChoice()->currentText(), QStringLiteral("Основные средства"));
  EXPECT_EQ(BalanceSumEdit()->text(), QStringLiteral("50000,00"));
  EXPECT_EQ(RemaindersObjectEdit()->text(), QStringLiteral("поставщик А"));
  EXPECT_EQ(RemaindersCreditEdit()->text(), QStringLiteral("1200,00"));
  EXPECT_EQ(JournalContentEdit()->text(), QStringLiteral("Оплата поставщику"));
  // The journal cell holds "60 1", the account with its row in table 2, while the field shows the
  // account alone.
  EXPECT_EQ(JournalDebitEdit()->text(), QStringLiteral("60"));
  EXPECT_EQ(Caption(), QStringLiteral("урок.осв - ") + kTitle);
  EXPECT_EQ(Window().DocumentFileName(), PathOf(QStringLiteral("урок.осв")));
  EXPECT_FALSE(Window().Modified());
  ASSERT_EQ(prompts.Count(Prompt::Open), 1);
  // Qt separates the filters of a file dialog by two semicolons.
  EXPECT_EQ(prompts.log.front().filter, QStringLiteral("Оборотно-сальдовая ведомость (*.осв);;Все файлы (*.*)"));
}

TEST_F(FileCommands, OpeningKeepsQtsModelRules) {
  // Made before the first open so that it watches both: the first fills empty tables, the second
  // replaces tables that already have rows.
  const ModelRulesWatch watch(
      {Grid(Table::kBalance)->model(), Grid(Table::kRemainders)->model(), Grid(Table::kJournal)->model()});
  Open(WriteLesson());
  Open(WriteLesson(QStringLiteral("второй.осв")));
  EXPECT_EQ(Doc().journal.DataRowCount(), 1);
}

TEST_F(FileCommands, OpeningReplacesTheDocumentAndSavingGivesTheSameFile) {
  AddBalance(QStringLiteral("50"), 0, QStringLiteral("1"));
  // The row added above is an unsaved change, so opening asks first; 2 is "Нет", which drops it.
  prompts.dialog_answers = {2};
  // As the program writes it: with the balance row table 2 derives.
  const QString path = PathOf(QStringLiteral("сохраненный.осв"));
  std::vector<std::string> lines = kLesson;
  // Index 3 is just after the heading and the two balance rows, and before "[Остатки]". Without
  // this line the saved file would differ from the one read by the derived row, and the byte
  // comparison could not hold.
  lines.insert(lines.begin() + 3, "Кредит|60|1200,00");
  WriteBytes(path, Cp1251Lines(lines));
  const std::string before = ReadBytes(path);
  Open(path);
  EXPECT_EQ(Doc().balance.DataRowCount(), 3);
  SaveAction()->trigger();
  EXPECT_EQ(ReadBytes(path), before);
  // The document took the name of the file it was opened from, so saving must not ask for one.
  EXPECT_EQ(prompts.Count(Prompt::Save), 0);
}

// The file on disk is "Урок.ОСВ" and is asked for as "урок.осв". The document must take the name
// as it is on disk; otherwise the save would create a second file beside the first.
TEST_F(FileCommands, ANameInAnotherLetterCaseOpensAndSavesThatFile) {
  const QString actual = WriteLesson(QStringLiteral("Урок.ОСВ"));
  Open(PathOf(QStringLiteral("урок.осв")));
  ASSERT_EQ(Doc().journal.DataRowCount(), 1);
  EXPECT_EQ(Window().DocumentFileName(), actual);
  EXPECT_EQ(Caption(), QStringLiteral("Урок.ОСВ - ") + kTitle);
  AddBalance(QStringLiteral("50"), 0, QStringLiteral("1"));
  SaveAction()->trigger();
  // One entry in the folder proves that the save went into the existing file; the search for the
  // new account below proves that it was written at all.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("Урок.ОСВ")});
  EXPECT_NE(ReadBytes(actual).find("|50|"), std::string::npos);
}

// A file that is there but cannot be read is named with the reason, and
// nothing changes; a writer's lock on a document does not keep it from opening.
TEST_F(FileCommands, UnreadableFileIsNamedAndALockedOneOpens) {
  Open(WriteLesson());
  Open(QStringLiteral("/proc/self/mem"));  // this process's memory from address 0 fails to read
  ASSERT_EQ(prompts.Count(Prompt::Info), 1);
  EXPECT_TRUE(prompts.log.back().caption.isEmpty());
  EXPECT_EQ(prompts.log.back().text,
            QStringLiteral("Не удалось прочитать файл «/proc/self/mem»: ошибка ввода-вывода: диск не смог прочитать "
                           "или записать данные"));
  // The three rows and the name are still those of the lesson: a failed read must not clear the
  // document before the new one is complete.
  EXPECT_EQ(Doc().balance.DataRowCount(), 3);
  EXPECT_EQ(Window().DocumentFileName(), PathOf(QStringLiteral("урок.осв")));

  const QString locked = WriteLesson(QStringLiteral("занят.осв"));
  const int fd = ::open(locked.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // flock is advisory and belongs to the open file description, so the window's own open of the
  // file meets this lock although it is in the same process. LOCK_NB makes a lock that cannot be
  // had fail the test instead of blocking it.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  Open(locked);
  ::close(fd);
  // Still the one notice of the unreadable file: the locked one has added none.
  EXPECT_EQ(prompts.Count(Prompt::Info), 1);
  EXPECT_EQ(Window().DocumentFileName(), locked);
  EXPECT_EQ(Doc().journal.DataRowCount(), 1);
}

// A pipe, a device or a socket given as a document is refused at once with
// what it is, from the command line and from "Открыть..." alike: a window
// that opened a pipe for reading would wait for its writer, frozen.
TEST_F(FileCommands, WhatIsNoFileIsRefusedAtOnceWithWhatItIs) {
  const QString pipe = PathOf(QStringLiteral("канал.осв"));
  ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0644), 0);
  const QString socket_path = PathOf(QStringLiteral("сокет.осв"));
  // Binding the socket below is what creates its entry in the folder. It need not listen, as the
  // program must refuse it by its kind.
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray socket_name = socket_path.toLocal8Bit();
  // Strictly less, so that the zeroed address keeps a terminating null after the copied name.
  ASSERT_LT(static_cast<std::size_t>(socket_name.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, socket_name.constData(), static_cast<std::size_t>(socket_name.size()));
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  struct Case {
    QString path;
    const char* what;
  } cases[] = {
      {pipe, "это не файл, а именованный канал"},
      {QStringLiteral("/dev/zero"), "это не файл, а устройство"},
      {socket_path, "это не файл, а сокет"},
  };
  // Each path is tried twice: at start, where the window must stay unnamed, and over an open
  // lesson, which must stay as it was.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const QString expected =
        QStringLiteral("Не удалось прочитать файл «") + c.path + QStringLiteral("»: ") + QString::fromUtf8(c.what);
    Start({c.path});
    EXPECT_EQ(prompts.Texts(Prompt::Info), QStringList{expected});
    EXPECT_TRUE(Window().DocumentFileName().isEmpty());
    // Texts gathers the prompts of the whole log, so the notice from the start would otherwise be
    // counted again after the open.
    prompts.log.clear();
    Open(WriteLesson());
    Open(c.path);
    EXPECT_EQ(prompts.Texts(Prompt::Info), QStringList{expected});
    EXPECT_EQ(Doc().balance.DataRowCount(), 3);
    EXPECT_EQ(Window().DocumentFileName(), PathOf(QStringLiteral("урок.осв")));
    prompts.log.clear();
  }
  ::close(listener);
}

// A save in place ended part way (the program killed while it wrote a
// document with a second name): the next open asks to put the old text back;
// "Нет" opens the file as it stands and asks again next time, "Да" restores
// the old text and opens that.
TEST_F(FileCommands, InterruptedSaveIsOfferedForRestoringAtTheNextOpen) {
  const QString path = WriteLesson();
  const QString other_name = PathOf(QStringLiteral("копия.осв"));
  // A hard link gives the one file two names. Both must show the same bytes at each stage, which
  // is checked through path and other_name.
  ASSERT_EQ(::link(path.toLocal8Bit().constData(), other_name.toLocal8Bit().constData()), 0);
  StringList longer = {"[Баланс]"};
  // About 300,000 bytes, 20000 lines of 15 with their line ends, so that the save needs more than
  // one write and can be cut off between them.
  for (int i = 0; i < 20000; ++i) longer.push_back("Дебет|01|1,00");
  // The save runs in a child process because it has to die in the middle. The step function is set
  // in the child's memory only, so the saves of this process are not affected.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int writes = 0;
    SetSaveStepFunctionForTesting([&writes](SaveStep step) {
      // SIGKILL cannot be caught, so no cleanup code runs, just as when the program is killed from
      // outside. The first write goes through, which leaves the file part way between the two
      // texts.
      if (step == SaveStep::kWrite && ++writes == 2) ::raise(SIGKILL);
      return 0;
    });
    ::_exit(SaveListToFile(longer, path.toStdString()) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Had the child finished its save, it would have ended through _exit, and the rest of the test
  // would look at a complete file.
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string torn = ReadBytes(path);
  // The cut-off save must have changed the file, or the restoring below would have nothing to
  // prove.
  ASSERT_NE(torn, Cp1251Lines(kLesson));
  const QString question = QStringLiteral("Сохранение файла «%1» было прервано. Восстановить прежний текст?");

  // "Нет". The file is opened by its second name, and the question must name it as the user chose
  // it, although the save had used the first.
  prompts.dialog_answers = {2};
  Open(other_name);
  EXPECT_EQ(prompts.Texts(Prompt::Dialog), QStringList{question.arg(other_name)});
  EXPECT_EQ(ReadBytes(path), torn);
  prompts.log.clear();
  // "Да". The refusal above must have kept what is needed for restoring, since the same question
  // is now expected to bring the old text back.
  prompts.dialog_answers = {1};
  Open(path);
  EXPECT_EQ(prompts.Texts(Prompt::Dialog), QStringList{question.arg(path)});
  EXPECT_EQ(prompts.Count(Prompt::Info), 0);
  EXPECT_EQ(ReadBytes(path), Cp1251Lines(kLesson));
  // The old text shows under the second name too, so it was put back into the shared file and not
  // into a new one under the first name.
  EXPECT_EQ(ReadBytes(other_name), Cp1251Lines(kLesson));
  EXPECT_EQ(Doc().balance.DataRowCount(), 3);
  EXPECT_EQ(Window().DocumentFileName(), path);
  // Restored, it is asked about no more.
  prompts.log.clear();
  Open(path);
  EXPECT_EQ(prompts.Count(Prompt::Dialog), 0);
  // Hidden files are counted as well: besides the two names of the document, nothing that served
  // the restoring may stay behind.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

struct ForeignCase {
  const char* name;
  std::string bytes;  // nullopt-like: empty name means no file at all
  // Decides whether the file is written before it is opened. Empty bytes together with true make a
  // file of length 0, which is not the same as no file.
  bool exists;
};

// FileCommands already brings gtest's Test base, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base. The other parameterised fixtures
// on top of the window do the same.
class ForeignFile : public FileCommands, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignFile, IsRefusedWithTheMessageAndChangesNothing) {
  // A document is opened first so that "changes nothing" can be seen: afterwards its rows, file
  // name and caption must still be there.
  Open(WriteLesson());
  const QString path = PathOf(QStringLiteral("чужой.осв"));
  if (GetParam().exists) WriteBytes(path, GetParam().bytes);
  Open(path);
  ASSERT_EQ(prompts.Count(Prompt::Info), 1);
  EXPECT_TRUE(prompts.log.back().caption.isEmpty());
  EXPECT_EQ(prompts.log.back().text, QStringLiteral("Извините, этот файл не соответствует программе!"));
  EXPECT_EQ(Doc().balance.DataRowCount(), 3);
  EXPECT_EQ(Window().DocumentFileName(), PathOf(QStringLiteral("урок.осв")));
  EXPECT_EQ(Caption(), QStringLiteral("урок.осв - ") + kTitle);
}

// The first line has to be the heading exactly as spelt: another letter case, an empty line before
// it or a byte order mark in front is enough for a refusal. The mark is written as raw bytes
// because it is a UTF-8 sequence in front of text in another encoding.
INSTANTIATE_TEST_SUITE_P(Cases, ForeignFile,
                         ::testing::Values(ForeignCase{"LowerCaseHeading", Cp1251Lines({"[баланс]"}), true},
                                           ForeignCase{"EmptyFirstLine", Cp1251Lines({"", "[Баланс]"}), true},
                                           ForeignCase{"ByteOrderMark", "\xEF\xBB\xBF[\xC1\xE0\xEB\xE0\xED\xF1]\r\n",
                                                       true},
                                           ForeignCase{"EmptyFile", "", true}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// The caption names the document as desktop programs do: "Без имени"
// without a file, and a "*" while there are changes to save.
TEST_F(FileCommands, TheCaptionShowsTheNameAndAnUnsavedChange) {
  EXPECT_EQ(Caption(), QStringLiteral("Без имени - ") + kTitle);
  AddBalance(QStringLiteral("50"), 0, QStringLiteral("1"));
  EXPECT_EQ(Caption(), QStringLiteral("Без имени* - ") + kTitle);
  // Undone back to where nothing is to be saved.
  Window().Undo();
  EXPECT_EQ(Caption(), QStringLiteral("Без имени - ") + kTitle);
  // Redo brings back the unsaved edit, and the mark with it: the "*" depends on where the history
  // stands and not on whether something was ever typed.
  Window().Redo();
  EXPECT_EQ(Caption(), QStringLiteral("Без имени* - ") + kTitle);
  // The document has no file yet, so the save asks for a name and takes this one.
  prompts.file_answers = {PathOf(QStringLiteral("урок.осв"))};
  SaveAction()->trigger();
  EXPECT_EQ(Caption(), QStringLiteral("урок.осв - ") + kTitle);
  AddBalance(QStringLiteral("51"), 0, QStringLiteral("2"));
  EXPECT_EQ(Caption(), QStringLiteral("урок.осв* - ") + kTitle);
  // Saved under the name it has, without a dialog.
  SaveAction()->trigger();
  EXPECT_EQ(Caption(), QStringLiteral("урок.осв - ") + kTitle);
  // No answer is queued for the save question: the document has just been saved, so a new one must
  // start without asking.
  CreateAction()->trigger();
  EXPECT_EQ(Caption(), QStringLiteral("Без имени - ") + kTitle);
}

// Two steps: "Нет" to the save question, then a file dialog left without a name. Agreeing to drop
// the changes is not enough to lose them; the row and the "*" stay until a file is really opened.
TEST_F(FileCommands, CancelledOpenChangesNothing) {
  AddBalance(QStringLiteral("50"), 0, QStringLiteral("1"));
  prompts.dialog_answers = {2};
  Open(QString());
  EXPECT_EQ(Doc().balance.DataRowCount(), 1);
  EXPECT_EQ(Caption(), QStringLiteral("Без имени* - ") + kTitle);
}

TEST_F(FileCommands, SaveAsAppendsTheExtensionOnlyWhenMissing) {
  // No extension is given, so ".осв" must be added, and an empty document is written as its three
  // headings.
  prompts.file_answers = {PathOf(QStringLiteral("урок"))};
  SaveAsAction()->trigger();
  const QString saved = PathOf(QStringLiteral("урок.осв"));
  EXPECT_EQ(ReadBytes(saved), Cp1251Lines({"[Баланс]", "[Остатки]", "[Журнал]"}));
  EXPECT_EQ(Window().DocumentFileName(), saved);
  EXPECT_EQ(Caption(), QStringLiteral("урок.осв - ") + kTitle);

  AddBalance(QStringLiteral("50"), 0, QStringLiteral("1"));
  // Now the name has its extension already, and the check below makes sure that no "урок.осв.осв"
  // appears. The amount typed as "1" is saved as "1,00".
  prompts.file_answers = {saved};
  SaveAsAction()->trigger();
  EXPECT_EQ(ReadBytes(saved), Cp1251Lines({"[Баланс]", "Дебет|50|1,00", "[Остатки]", "[Журнал]"}));
  EXPECT_FALSE(QFile::exists(saved + QStringLiteral(".осв")));
  EXPECT_FALSE(Window().Modified());
}

TEST_F(FileCommands, SaveOfAnUnnamedDocumentAsksForANameAndCancelChangesNothing) {
  prompts.file_answers = {QString()};
  SaveAction()->trigger();
  EXPECT_EQ(prompts.Count(Prompt::Save), 1);
  EXPECT_EQ(Caption(), QStringLiteral("Без имени - ") + kTitle);
  EXPECT_TRUE(Window().DocumentFileName().isEmpty());
  // A cancelled dialog must not leave anything in the folder, not even an empty file.
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

// ---- the command line ----

TEST_F(FileCommands, FileOnTheCommandLineOpensAtStart) {
  const QString path = WriteLesson();
  // Of the arguments the first is opened. The second names no file and must pass without a notice
  // or an effect on the document.
  Start({path, QStringLiteral("ignored")});
  EXPECT_EQ(Doc().journal.DataRowCount(), 1);
  EXPECT_EQ(RemaindersAccountEdit()->text(), QStringLiteral("60"));
  EXPECT_EQ(Caption(), QStringLiteral("урок.осв - ") + kTitle);
  EXPECT_EQ(prompts.Count(Prompt::Open), 0);
}

// A file that is not there, or a folder, named on the command line or
// chosen to open, is told so, as osv-report tells it, and not as a foreign
// file; nothing else changes.
struct AbsentCase {
  const char* name;
  // Makes a folder under the document's name, so that the path exists but is no file; the notice
  // must tell the two situations apart.
  bool folder;
  bool on_command_line;
};

class AbsentFile : public FileCommands, public ::testing::WithParamInterface<AbsentCase> {};

TEST_P(AbsentFile, IsToldSoAndChangesNothing) {
  const AbsentCase& c = GetParam();
  const QString path = PathOf(QStringLiteral("нет такого.осв"));
  if (c.folder) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(path));
  }
  if (c.on_command_line) {
    // On this road no document is open beforehand, so the window must end up as a new one; on the
    // other it must keep the lesson.
    Start({path});
  } else {
    Open(WriteLesson());
    Open(path);
  }
  EXPECT_EQ(prompts.Texts(Prompt::Info), QStringList{QStringLiteral("Не удалось открыть файл «%1»: %2.")
                                                         .arg(path, c.folder ? QStringLiteral("это папка, а не файл")
                                                                             : QStringLiteral("нет такого файла"))});
  if (c.on_command_line) {
    EXPECT_EQ(Doc().balance.DataRowCount(), 0);
    EXPECT_EQ(Caption(), QStringLiteral("Без имени - ") + kTitle);
    // An unnamed caption could hide a remembered path. Saving shows it: the program must ask for a
    // name and not write to the path that could not be opened.
    prompts.file_answers = {QString()};
    SaveAction()->trigger();
    EXPECT_EQ(prompts.Count(Prompt::Save), 1);
  } else {
    EXPECT_EQ(Doc().balance.DataRowCount(), 3);
    EXPECT_EQ(Window().DocumentFileName(), PathOf(QStringLiteral("урок.осв")));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AbsentFile,
                         ::testing::Values(AbsentCase{"MissingOnTheCommandLine", false, true},
                                           AbsentCase{"FolderOnTheCommandLine", true, true},
                                           AbsentCase{"MissingChosenToOpen", false, false}),
                         test_support::CaseName());

// The name is made absolute before the current directory changes. If it were resolved at opening
// time, it would be looked for in the system's temporary folder and not be found.
TEST_F(FileCommands, RelativeNameMeansTheStartDirectoryEvenAfterItChanges) {
  WriteLesson();
  const QString before = QDir::currentPath();
  const QStringList arguments = DocumentArguments({"урок.осв"}, dir_.path());
  ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
  Start(arguments);
  // The current directory belongs to the whole process; put back at once, so that the tests that
  // follow start where they expect to.
  QDir::setCurrent(before);
  EXPECT_EQ(Doc().balance.DataRowCount(), 3);
  EXPECT_EQ(Window().DocumentFileName(), PathOf(QStringLiteral("урок.осв")));
}

struct ArgumentsCase {
  const char* name;
  std::vector<std::string> documents;
  // Only the first document is resolved. From "/дом/ученик", "../общие/урок.осв" becomes
  // "/дом/общие/урок.осв", while a second "x.осв" stays as typed.
  QStringList expected;
};

class CommandLineArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLineArguments, FirstIsMadeAbsoluteAgainstTheStartDirectory) {
  EXPECT_EQ(DocumentArguments(GetParam().documents, QStringLiteral("/дом/ученик")), GetParam().expected);
}

// An empty name stays empty and does not turn into the start directory itself. A name that begins
// with a dash is treated as a file name like the others.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineArguments,
    ::testing::Values(
        ArgumentsCase{"NoArguments", {}, {}}, ArgumentsCase{"RelativeName", {"урок.осв"}, {"/дом/ученик/урок.осв"}},
        ArgumentsCase{"ParentFolderAndMore", {"../общие/урок.осв", "x.осв"}, {"/дом/общие/урок.осв", "x.осв"}},
        ArgumentsCase{"AbsoluteName", {"/tmp/урок.осв"}, {"/tmp/урок.осв"}}, ArgumentsCase{"EmptyName", {""}, {""}},
        ArgumentsCase{"NameStartingWithADash", {"-урок.осв"}, {"/дом/ученик/-урок.осв"}}),
    test_support::CaseName());

// A corrupt file shows the first three conversion messages, then one notice
// for the rest; typing afterwards explains each error again.
struct UnreadableCellsCase {
  const char* name;
  int bad_lines;
  int messages;
  const char* notice;  // empty: none
};

class UnreadableCells : public FileCommands, public ::testing::WithParamInterface<UnreadableCellsCase> {};

TEST_P(UnreadableCells, ShowThreeMessagesAndCountTheRest) {
  const UnreadableCellsCase& c = GetParam();
  std::vector<std::string> lines = {"[Баланс]"};
  // "1e999" is a sum the program cannot read; each such row brings one unreadable cell.
  for (int i = 0; i < c.bad_lines; ++i) lines.push_back("Дебет|01|1e999");
  // A readable row at the end shows that the errors before it do not stop the opening: the
  // document must have bad_lines + 1 rows.
  lines.push_back("Кредит|80|5");
  const QString path = PathOf(QStringLiteral("испорчен.осв"));
  WriteBytes(path, Cp1251Lines(lines));
  Open(path);
  EXPECT_EQ(prompts.Count(Prompt::Error), c.messages);
  EXPECT_EQ(prompts.Texts(Prompt::Info), *c.notice ? QStringList{QString::fromUtf8(c.notice)} : QStringList{});
  EXPECT_EQ(Doc().balance.DataRowCount(), c.bad_lines + 1);
  EXPECT_EQ(Window().DocumentFileName(), path);

  // The limit belongs to the opening. Typing the same bad sum twice must give two more messages,
  // even after 200 bad cells.
  for (int i = 0; i < 2; ++i) {
    BalanceSumEdit()->setText(QStringLiteral("1e999"));
    ChangeButton(Table::kBalance)->click();
  }
  EXPECT_EQ(prompts.Count(Prompt::Error), c.messages + 2);
}

// At three bad cells there is a message for each and no notice. The fourth starts the notice,
// which counts what was not shown: 4 - 3 = 1 and 200 - 3 = 197, with the Russian noun in the form
// the number needs.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableCells,
    ::testing::Values(
        UnreadableCellsCase{"Three", 3, 3, ""},
        UnreadableCellsCase{"Four", 4, 3, "Не удалось прочитать еще 1 ячейку документа; они приняты за 0."},
        UnreadableCellsCase{"TwoHundred", 200, 3, "Не удалось прочитать еще 197 ячеек документа; они приняты за 0."}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(FileCommands, RandomBytesAfterTheHeadingOpenWithAtMostThreeMessages) {
  std::string bytes = "[\xC1\xE0\xEB\xE0\xED\xF1]\r\n";  // [Баланс]
  // A fixed seed: std::mt19937 gives the same sequence on every platform, so a failure can be
  // repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 2 * 1024 * 1024; ++i) bytes += static_cast<char>(random() % 256);
  const QString path = PathOf(QStringLiteral("шум.осв"));
  WriteBytes(path, bytes);
  Open(path);
  // Upper bounds and not exact counts, because how many cells the noise happens to form is not
  // what matters here; the user must not face an endless row of dialogs.
  EXPECT_LE(prompts.Count(Prompt::Error), 3);
  EXPECT_LE(prompts.Count(Prompt::Info), 1);
}

// ---- unsaved changes ----

enum class Command { Create, Open, Exit, CloseBox };

struct UnsavedCase {
  const char* name;
  Command command;
  int answer;            // to the question
  const char* save_as;   // a name in the fixture's folder, asked only after "Да" on an unnamed document
  bool asks_for_a_file;  // the save dialog after "Да", the open dialog after "Нет"
  // Looks at the document in memory and not at the window: after "Нет" to an exit the row is still
  // there although the window has closed.
  bool document_kept;    // the balance row is still there
  bool window_open;
};

class UnsavedChanges : public FileCommands, public ::testing::WithParamInterface<UnsavedCase> {};

// Makes one unsaved change, runs a command that would drop it and checks the question, the dialogs
// that follow, the document and the window.
TEST_P(UnsavedChanges, AreOfferedForSavingFirst) {
  const UnsavedCase& c = GetParam();
  AddBalance(QStringLiteral("50"), 0, QStringLiteral("1"));
  prompts.dialog_answers = {c.answer};
  // An empty save_as becomes an empty path, which the file dialog returns as a cancelled choice.
  const QString save_path = *c.save_as ? PathOf(QString::fromUtf8(c.save_as)) : QString();
  // Queued only where a file dialog is expected. The later check that the queue is empty proves
  // that the answer was really taken.
  if (c.asks_for_a_file) prompts.file_answers = {save_path};
  switch (c.command) {
    case Command::Create:
      CreateAction()->trigger();
      break;
    case Command::Open:
      OpenAction()->trigger();
      break;
    case Command::Exit:
      ExitAction()->trigger();
      break;
    case Command::CloseBox:
      // Closes the window directly instead of through the menu; it must ask the same question as
      // "Выход".
      Window().close();
      break;
  }
  ASSERT_EQ(prompts.Count(Prompt::Dialog), 1);
  const Prompt& asked = prompts.log.front();
  EXPECT_TRUE(asked.caption.isEmpty());
  EXPECT_EQ(asked.text, kChanged);
  // Fixes the order of the buttons, on which the numbers in the answer column of the cases rest.
  EXPECT_EQ(asked.choices, (QStringList{"Да", "Нет", "Отмена"}));
  EXPECT_EQ(asked.dialog_kind, kQuestion);
  EXPECT_EQ(prompts.Count(Prompt::Save) + prompts.Count(Prompt::Open), c.asks_for_a_file ? 1 : 0);
  EXPECT_TRUE(prompts.file_answers.empty());
  EXPECT_EQ(Doc().balance.DataRowCount(), c.document_kept ? 1 : 0);
  EXPECT_EQ(Window().isVisible(), c.window_open);
  if (!save_path.isEmpty()) {
    // The case gives the name without an extension, and the save offered by the question must add
    // it as the menu's does.
    EXPECT_EQ(ReadBytes(save_path + QStringLiteral(".осв")),
              Cp1251Lines({"[Баланс]", "Дебет|50|1,00", "[Остатки]", "[Журнал]"}));
  }
}

// Some rows follow from two answers together. CreateYesThenNoName agrees to save but gives no
// name, so the command is called off and the row stays. OpenNoGoesOn drops the changes but then
// chooses no file, so the row stays there too.
std::vector<UnsavedCase> UnsavedCases() {
  return {
      {"CreateNo", Command::Create, 2, "", false, false, true},
      {"CreateCancel", Command::Create, 3, "", false, true, true},
      {"CreateYesSaves", Command::Create, 1, "несохраненный", true, false, true},
      {"CreateYesThenNoName", Command::Create, 1, "", true, true, true},
      {"OpenCancel", Command::Open, 3, "", false, true, true},
      {"OpenNoGoesOn", Command::Open, 2, "", true, true, true},
      {"ExitCancel", Command::Exit, 3, "", false, true, true},
      {"ExitNo", Command::Exit, 2, "", false, true, false},
      {"CloseBoxCancel", Command::CloseBox, 3, "", false, true, true},
      {"CloseBoxNo", Command::CloseBox, 2, "", false, true, false},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, UnsavedChanges, ::testing::ValuesIn(UnsavedCases()),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// Runs the commands one after another from states with nothing to save: new, just opened, opened
// again, just saved. A question at one of these steps would raise the count, which is checked once
// at the end.
TEST_F(FileCommands, NothingChangedAsksNothing) {
  CreateAction()->trigger();
  Open(WriteLesson());
  CreateAction()->trigger();
  Open(PathOf(QStringLiteral("урок.осв")));
  AddBalance(QStringLiteral("50"), 0, QStringLiteral("1"));
  SaveAction()->trigger();
  ExitAction()->trigger();
  EXPECT_EQ(prompts.Count(Prompt::Dialog), 0);
  EXPECT_FALSE(Window().isVisible());
}

// ---- a save that fails ----

TEST_F(FileCommands, FailedSaveAsKeepsTheNameAndSaysWhy) {
  AddBalance(QStringLiteral("50"), 0, QStringLiteral("1"));
  // The folder in this path does not exist, so the file cannot be created and the system's reason
  // is ENOENT.
  const QString path = PathOf(QStringLiteral("нет папки/урок"));
  prompts.file_answers = {path};
  SaveAsAction()->trigger();
  ASSERT_EQ(prompts.Count(Prompt::Info), 1);
  EXPECT_EQ(prompts.log.back().caption, QStringLiteral("Ошибка!"));
  // One sentence that names the file once, not the file's own reason behind a second heading.
  EXPECT_EQ(prompts.log.back().text, QStringLiteral("Не удалось сохранить файл «%1.осв»: %2")
                                         .arg(path, QString::fromStdString(SystemErrorText(ENOENT))));
  // The new name may be taken over only after a successful save; otherwise a later "Сохранить"
  // would aim at a file that was not written.
  EXPECT_TRUE(Window().DocumentFileName().isEmpty());
  EXPECT_EQ(Caption(), QStringLiteral("Без имени* - ") + kTitle);
  EXPECT_TRUE(Window().Modified());
}

TEST_F(FileCommands, FailedSaveLeavesTheFileAndTheDocumentAsTheyWere) {
  const QString path = WriteLesson();
  Open(path);
  AddBalance(QStringLiteral("50"), 0, QStringLiteral("1"));
  // Makes the write calls of the save fail as on a full disk. The function replaced is kept,
  // because the setting outlasts this test unless it is put back.
  const WriteFunction previous = SetWriteFunctionForTesting([](int, const void*, std::size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  SaveAction()->trigger();
  // Put back before the first ASSERT: a failed one leaves the test at once, and later tests would
  // then be unable to write.
  SetWriteFunctionForTesting(previous);
  ASSERT_EQ(prompts.Count(Prompt::Info), 1);
  const QString notice = prompts.log.back().text;
  EXPECT_EQ(notice, QStringLiteral("Не удалось сохранить файл «%1»: на диске нет места").arg(path));
  EXPECT_EQ(ReadBytes(path), Cp1251Lines(kLesson));
  // The lesson's three rows and the one added: the failed save has taken nothing back.
  EXPECT_EQ(Doc().balance.DataRowCount(), 4);
  EXPECT_TRUE(Window().Modified());

  // A failed save offered by the question cancels the command.
  SetWriteFunctionForTesting([](int, const void*, std::size_t) -> ssize_t {
    errno = EIO;
    return -1;
  });
  // "Да" to the save question, but the save fails. A new document would now destroy work that is
  // in no file, so the command must stop and the four rows stay.
  prompts.dialog_answers = {1};
  CreateAction()->trigger();
  SetWriteFunctionForTesting(previous);
  EXPECT_EQ(Doc().balance.DataRowCount(), 4);
}

// ---- another program's change ----

// Saving over a file that another program (or another window) changed since
// this window read or saved it asks first; "Нет" saves nothing and keeps the
// work unsaved.
TEST_F(FileCommands, SaveAsksBeforeReplacingAFileChangedElsewhere) {
  const QString path = WriteLesson();
  // Read a while ago, so that a change now gets a later time.
  const struct timespec long_ago[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.toStdString().c_str(), long_ago, 0), 0);
  Open(path);
  AddBalance(QStringLiteral("50"), 0, QStringLiteral("1"));
  const std::string theirs = Cp1251Lines({"[Баланс]", "Кредит|80|5,00"});
  // Written straight to the disk behind the window's back. The modification time moves from the
  // one set above to now, and the text differs too.
  WriteBytes(path, theirs);
  const QString question = QStringLiteral("Файл «%1» изменен другой программой. Перезаписать его?").arg(path);

  prompts.dialog_answers = {2};
  SaveAction()->trigger();
  ASSERT_EQ(prompts.Count(Prompt::Dialog), 1);
  EXPECT_EQ(prompts.log.back().text, question);
  // The third choice is empty, so this question has two buttons, and here 2 is "Нет" without a
  // "Отмена" after it.
  EXPECT_EQ(prompts.log.back().choices, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QString()}));
  EXPECT_EQ(prompts.Count(Prompt::Info), 0) << "a declined overwrite is no failure to report";
  EXPECT_EQ(ReadBytes(path), theirs);
  EXPECT_TRUE(Window().Modified());

  // "Да" this time. The refusal above must not have made the program accept the other text as its
  // own, so it has to ask a second time.
  prompts.dialog_answers = {1};
  SaveAction()->trigger();
  EXPECT_EQ(prompts.Count(Prompt::Dialog), 2);
  EXPECT_NE(ReadBytes(path), theirs);
  EXPECT_FALSE(Window().Modified());
  // Its own save is no other program's change.
  AddBalance(QStringLiteral("51"), 0, QStringLiteral("2"));
  SaveAction()->trigger();
  // Still two: after its own save the window compares with the file it wrote, not with the one it
  // once opened.
  EXPECT_EQ(prompts.Count(Prompt::Dialog), 2);
  EXPECT_FALSE(Window().Modified());
}

// Two windows on one file: the second save asks instead of dropping the
// first window's work.
TEST_F(FileCommands, SecondWindowsSaveAsksBeforeDroppingTheFirstsWork) {
  const QString path = WriteLesson();
  const struct timespec long_ago[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.toStdString().c_str(), long_ago, 0), 0);
  // A second Application in the same process, with a window of its own. It opens the file before
  // the fixture's window does, so both start from the same text.
  Application other(QStringList{path});
  MainWindow& window = other.MainWindow();
  Open(path);
  // The fixture's accessors look in the fixture's window; this object looks in the other one.
  const MainWindowControls controls(&window);
  controls.BalanceAccountEdit()->setText(QStringLiteral("50"));
  controls.BalanceSumEdit()->setText(QStringLiteral("7"));
  controls.AddButton(Table::kBalance)->click();
  controls.SaveAction()->trigger();
  const std::string others = ReadBytes(path);
  ASSERT_NE(others, Cp1251Lines(kLesson));
  // The first save meets the file as it was read and must not ask. The single question counted
  // below then belongs to the second save.
  EXPECT_EQ(prompts.Count(Prompt::Dialog), 0);

  AddBalance(QStringLiteral("51"), 0, QStringLiteral("1"));
  prompts.dialog_answers = {2};
  SaveAction()->trigger();
  EXPECT_EQ(prompts.Count(Prompt::Dialog), 1);
  // After "Нет" the file still holds what the other window saved.
  EXPECT_EQ(ReadBytes(path), others);
}

// The document's file deleted, renamed or replaced by a link since it was
// opened: "Сохранить" says so and asks; "Нет" saves nothing, "Да" writes a
// new file under the document's name, and a link's target stays as it was.
TEST_F(FileCommands, SaveTellsOfAFileDeletedRenamedOrReplacedByALink) {
  const QString other = PathOf(QStringLiteral("чужой.осв"));
  const QString renamed = PathOf(QStringLiteral("новое имя.осв"));
  struct Case {
    const char* name;
    // Run between opening and saving; this is what the other program does to the file.
    std::function<void(const QString& path)> meanwhile;
    // Filled in once the path is known. The link case has a second place, for the target, and
    // fills the first with "%1" itself, so that the place survives until then.
    QString question;  // %1 the document's path
  } cases[] = {
      {"deleted", [](const QString& path) { QFile::remove(path); },
       QStringLiteral("Файл «%1» удален другой программой. Сохранить документ заново?")},
      {"renamed", [&](const QString& path) { QFile::rename(path, renamed); },
       QStringLiteral("Файл «%1» переименован другой программой в «новое имя.осв». Сохранить документ под прежним "
                      "именем?")},
      {"replaced by a link",
       [&](const QString& path) {
         QFile::remove(path);
         QFile::link(other, path);
       },
       QStringLiteral("Файл «%1» заменен ссылкой на «%2». Сохранить документ в новый файл вместо ссылки?")
           .arg(QStringLiteral("%1"), other)},
  };
  const std::string theirs = Cp1251Lines({"[Баланс]", "Кредит|80|5,00"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Left over from the round that renames; the loop uses one folder, so each round first puts
    // the files it depends on back in order.
    QFile::remove(renamed);
    WriteBytes(other, theirs);
    const QString path = WriteLesson();
    Open(path);
    AddBalance(QStringLiteral("50"), 0, QStringLiteral("1"));
    c.meanwhile(path);
    // Opening belongs to the preparation; from here on the log holds the prompts of the save
    // alone.
    prompts.log.clear();
    prompts.dialog_answers = {2};
    SaveAction()->trigger();
    EXPECT_EQ(prompts.Texts(Prompt::Dialog), QStringList{c.question.arg(path)});
    EXPECT_EQ(prompts.Count(Prompt::Info), 0);
    EXPECT_TRUE(Window().Modified());
    // After "Нет" a link must still be a link. In the other two rounds there is no link under this
    // name to begin with.
    EXPECT_EQ(QFileInfo(path).isSymLink(), std::string(c.name) == "replaced by a link");

    prompts.dialog_answers = {1};
    SaveAction()->trigger();
    EXPECT_FALSE(Window().Modified());
    // After "Да" the document has a plain file under its own name. A save that followed the link
    // would have overwritten the target, which the comparison with theirs rules out.
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_NE(ReadBytes(path).find("50|1,00"), std::string::npos);
    EXPECT_EQ(ReadBytes(other), theirs);
    // Saved again, the new file is the document's.
    AddBalance(QStringLiteral("51"), 0, QStringLiteral("2"));
    prompts.log.clear();
    SaveAction()->trigger();
    // The new file is now the one the window knows, so the next save must find nothing strange
    // about it.
    EXPECT_EQ(prompts.Count(Prompt::Dialog), 0);
    EXPECT_FALSE(Window().Modified());
  }
}

// ---- free text that the file cannot hold ----

struct FreeTextCase {
  const char* name;
  Control edit;
  const char* typed;
  const char* kept;
};

// Works on the input fields alone and writes no file, so the plain window fixture is enough.
class FreeText : public MainWindowTest, public ::testing::WithParamInterface<FreeTextCase> {};

TEST_P(FreeText, RefusesWhatTheFileCannotHoldAndSaysWhy) {
  const FreeTextCase& c = GetParam();
  QLineEdit* edit = Edit(c.edit);
  // Goes through typing and not setText, as the text has to pass the field's validator on its way
  // in.
  Type(edit, QString::fromUtf8(c.typed));
  EXPECT_EQ(edit->text(), QString::fromUtf8(c.kept));
  const auto* validator = qobject_cast<const FileTextValidator*>(edit->validator());
  ASSERT_NE(validator, nullptr);
  // The hint must be empty exactly when the text was kept as typed: a change without a reason and
  // a reason without a change both fail.
  EXPECT_EQ(validator->Hint().isEmpty(), QString::fromUtf8(c.typed) == QString::fromUtf8(c.kept));
}

// The bar separates the fields of a line in the file, so it becomes "/". A character outside the
// code page is dropped with nothing in its place, which is why two blanks remain in "Оплата
// счета". The emoji, two code units in a QString, must go as a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreeText,
    ::testing::Values(FreeTextCase{"BarInObject", Control::kRemaindersObjectEdit, "ООО|Ромашка", "ООО/Ромашка"},
                      FreeTextCase{"ChineseInOperation", Control::kJournalContentEdit, "Оплата 中 счета",
                                   "Оплата  счета"},
                      FreeTextCase{"RussianPunctuationKept", Control::kJournalContentEdit, "Счет № 5 — «Ёлка» €",
                                   "Счет № 5 — «Ёлка» €"},
                      FreeTextCase{"EmojiInObject", Control::kRemaindersObjectEdit, "Объект 😀", "Объект "}),
    test_support::CaseName());

TEST(FileTextProblem, NamesTheCharacter) {
  // The text for the user must show the very character that is refused. A text the file can hold
  // gives an empty answer.
  EXPECT_TRUE(FileTextProblem(QStringLiteral("a|b")).contains(QStringLiteral("«|»")));
  EXPECT_TRUE(FileTextProblem(QStringLiteral("x中")).contains(QStringLiteral("中")));
  EXPECT_TRUE(FileTextProblem(QStringLiteral("Ёё №")).isEmpty());
}

// A paste of several lines keeps one line: each break or tab one blank.
// Any other control character is left out with the rest kept.
struct PasteCase {
  const char* name;
  Control edit;
  const char* pasted;
  const char* kept;
  // Only for characters left out. A line break or a tab turned into a blank needs no explanation,
  // and those cases do not look at the hint.
  bool refused;
};

class PastedText : public MainWindowTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PastedText, KeepsOneLineForTheFile) {
  const PasteCase& c = GetParam();
  QLineEdit* edit = Edit(c.edit);
  ASSERT_NE(edit, nullptr);
  // setText leaves the cursor at the end, so the insertion follows this text, and the blank after
  // it shows that the correction touches nothing before the pasted part.
  edit->setText(QStringLiteral("было "));
  // insert() puts the text in at the cursor and has the validator check the result, as a paste
  // does, but needs no clipboard.
  edit->insert(QString::fromUtf8(c.pasted));
  EXPECT_EQ(edit->text(), QString::fromUtf8(c.kept));
  const auto* validator = qobject_cast<const FileTextValidator*>(edit->validator());
  ASSERT_NE(validator, nullptr);
  if (c.refused) {
    EXPECT_TRUE(validator->Hint().contains(QStringLiteral("U+"))) << validator->Hint().toStdString();
  }
}

// CR LF counts as one break and gives one blank, and so does a lone CR. In the last case both
// rules meet: the line feed of "a\n\x1B" becomes a blank and the Escape after it is dropped,
// leaving "a ".
INSTANTIATE_TEST_SUITE_P(
    Cases, PastedText,
    ::testing::Values(PasteCase{"LineFeedAndTab", Control::kJournalContentEdit, "Строка1\nСтрока2\tтаб",
                                "было Строка1 Строка2 таб", false},
                      PasteCase{"CarriageReturnLineFeedIsOneBlank", Control::kRemaindersObjectEdit, "ООО\r\nРомашка",
                                "было ООО Ромашка", false},
                      PasteCase{"LoneCarriageReturn", Control::kRemaindersObjectEdit, "a\rb", "было a b", false},
                      PasteCase{"TrailingLineBreak", Control::kJournalContentEdit, "Оплата\n", "было Оплата ", false},
                      PasteCase{"Bell", Control::kJournalContentEdit, "звонок\a", "было звонок", true},
                      PasteCase{"Delete", Control::kRemaindersObjectEdit, "a\x7F", "было a", true},
                      PasteCase{"C1CharacterOfTheCodePage", Control::kJournalContentEdit, "a\u0098", "было a", true},
                      PasteCase{"EscapeBetweenLines", Control::kJournalContentEdit, "a\n\x1B", "было a ", true}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Follows a text from the clipboard to the bytes of the saved file. A line feed that got through
// would split the operation into two lines, and a file format of one line per row could not be
// read back.
TEST_F(FileCommands, PastedLineBreakNeverReachesTheFile) {
  QGuiApplication::clipboard()->setText(QStringLiteral("Строка1\nСтрока2\tтаб"));
  JournalNumberEdit()->setText(QStringLiteral("1"));
  JournalAmountEdit()->setText(QStringLiteral("5"));
  JournalDebitEdit()->setText(QStringLiteral("50"));
  JournalCreditEdit()->setText(QStringLiteral("51"));
  JournalContentEdit()->setFocus();
  JournalContentEdit()->paste();
  AddButton(Table::kJournal)->click();
  const QString path = PathOf(QStringLiteral("вставка"));
  prompts.file_answers = {path};
  SaveAsAction()->trigger();
  EXPECT_EQ(prompts.Count(Prompt::Info), 0);
  EXPECT_EQ(ReadBytes(path + QStringLiteral(".осв")),
            Cp1251Lines({"[Баланс]", "[Остатки]", "[Журнал]", "1|Строка1 Строка2 таб|5,00|50|51"}));
}

TEST_F(FileCommands, ACellThatWouldSplitItsLineIsNotSavedAndTheNoticeSaysWhy) {
  AddJournal(QStringLiteral("1"), QStringLiteral("Оплата"), QStringLiteral("5"), QStringLiteral("50"),
             QStringLiteral("51"));
  Doc().journal.SetCell(journal_col::kContent, 1, "Строка1\nСтрока2");  // a road that bypasses the field
  const QString path = PathOf(QStringLiteral("разрыв"));
  prompts.file_answers = {path};
  SaveAsAction()->trigger();
  ASSERT_EQ(prompts.Count(Prompt::Info), 1);
  EXPECT_EQ(prompts.log.back().text,
            QStringLiteral("Не удалось сохранить файл «%1.осв»: Ячейку «Содержание операции» строки 1 таблицы 3 "
                           "нельзя сохранить: в ней стоит перевод строки (U+000A).")
                .arg(path));
  // The refused save must not leave a file behind, neither empty nor cut off at the bad cell.
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".осв")));
  EXPECT_TRUE(Window().Modified());
}

// ---- deleting a row of table 2 keeps the journal on its objects ----

struct RepointCase {
  const char* name;
  int deleted;
  // The debit cells of the five journal rows after the deletion. "60 4" means account 60 and row 4
  // of table 2; "51" names no row and must stay unchanged.
  std::vector<std::string> debits_after;
};

class RemaindersRowDeletion : public FileCommands, public ::testing::WithParamInterface<RepointCase> {};

TEST_P(RemaindersRowDeletion, RepointsTheJournal) {
  const QString path = PathOf(QStringLiteral("объекты.осв"));
  // Rows 1 and 4 of table 2 both name "А" under account 60, while "Б" and "В" have one row each.
  // The first four journal rows refer to rows 1 to 4 in turn.
  WriteBytes(path, Cp1251Lines({"[Баланс]", "[Остатки]", "60|А||1", "60|Б||2", "62|В|3|", "60|А||4", "[Журнал]",
                                "1|а|1|60 1|51", "2|б|1|60 2|51", "3|в|1|62 3|51", "4|г|1|60 4|51", "5|д|1|51|50"}));
  Open(path);
  ClickRow(Grid(Table::kRemainders), GetParam().deleted);
  // Confirms the deletion; queued before the click, since the question comes up while the button
  // is handled.
  prompts.dialog_answers = {1};
  RemoveButton(Table::kRemainders)->click();
  std::vector<std::string> debits;
  for (int r = 1; r <= Doc().journal.DataRowCount(); ++r)
    debits.emplace_back(Doc().journal.Cell(journal_col::kDebit, r));
  EXPECT_EQ(debits, GetParam().debits_after);
}

// Deleting row 2 leaves "Б" without a row, so "60 2" shrinks to "60", and the rows below move up:
// "62 3" becomes "62 2". Deleting row 1 sends "60 1" to the other row of "А", which moves from 4
// to 3. Deleting row 4 moves nothing, and its reference goes to row 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemaindersRowDeletion,
    ::testing::Values(RepointCase{"LastOfItsObjectKeepsOnlyTheAccount", 2, {"60 1", "60", "62 2", "60 3", "51"}},
                      RepointCase{"ObjectWithAnotherRowMovesThere", 1, {"60 3", "60 1", "62 2", "60 3", "51"}},
                      RepointCase{"LastRowTouchesOnlyItsOwn", 4, {"60 1", "60 2", "62 3", "60 1", "51"}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// The question says how many journal rows name the object, since deleting
// it changes their references; the undo item names the same count.
TEST_F(FileCommands, DeletingAnObjectTheJournalNamesSaysHowManyRowsNameIt) {
  const QString path = PathOf(QStringLiteral("ссылки.осв"));
  // Object "А" is named by the debit of row 1, the credit of row 2 and both sides of row 3. The
  // expected count is 3 because rows are counted, not mentions.
  WriteBytes(path, Cp1251Lines({"[Баланс]", "[Остатки]", "60|А||1", "60|Б||2", "60|В||3", "[Журнал]", "1|а|1|60 1|51",
                                "2|б|1|51|60 1", "3|в|1|60 1|60 1", "4|г|1|60 2|51"}));
  Open(path);
  ClickRow(Grid(Table::kRemainders), 3);
  // "Нет", so the table keeps its three rows for the second half. No journal row names "В", and
  // its question has no second sentence.
  prompts.dialog_answers = {2};
  RemoveButton(Table::kRemainders)->click();
  EXPECT_EQ(prompts.log.back().text, QStringLiteral("Вы действительно хотите удалить остаток \"В\"?"));
  ClickRow(Grid(Table::kRemainders), 1);
  prompts.dialog_answers = {1};
  RemoveButton(Table::kRemainders)->click();
  EXPECT_EQ(prompts.log.back().text, QStringLiteral("Вы действительно хотите удалить остаток \"А\"? На него ссылаются "
                                                    "операции журнала: 3."));
  ASSERT_EQ(Doc().remainders.DataRowCount(), 2);
  QAction* undo = UndoAction();
  EXPECT_EQ(undo->text(), QStringLiteral("&Отменить удаление строки остатков (на нее ссылались операции журнала: 3)"));
}

// Every road that changes the edit history leaves "Отменить", "Повторить"
// and the caption's mark as the history stands, each from a saved document
// with a row in each table.
class HistoryRoads;
struct HistoryRoadCase {
  const char* name;
  // A plain function pointer, which the lambdas of the cases convert to because they capture
  // nothing. What they work on comes in as the fixture.
  void (*road)(HistoryRoads&);
  const char* undo;  // the item's text after "Отменить "; empty: nothing to undo
  const char* redo;
  // Whether the document differs from its last saved state, which is a separate matter from
  // whether there is something to undo.
  bool modified;
};

// The using declarations make inherited members public, because the lambdas and helper functions
// of the cases stand outside the class and could not reach them otherwise.
class HistoryRoads : public FileCommands, public ::testing::WithParamInterface<HistoryRoadCase> {
 public:
  using FileCommands::AddBalance, FileCommands::AddRemainder, FileCommands::AddJournal, FileCommands::Open,
      FileCommands::PathOf, FileCommands::prompts, FileCommands::Window;

 protected:
  // Three edits and then a save, so each road starts from a history with three steps to undo and
  // no unsaved change. The last step is the added journal row, which the case "Saved" expects in
  // the menu.
  void SetUp() override {
    FileCommands::SetUp();
    AddBalance(QStringLiteral("51"), 0, QStringLiteral("100"));
    AddRemainder(QStringLiteral("60"), QStringLiteral("А"), QString(), QStringLiteral("50"));
    AddJournal(QStringLiteral("1"), QStringLiteral("Оплата"), QStringLiteral("10"), QStringLiteral("51"),
               QStringLiteral("50"));
    prompts.file_answers = {PathOf(QStringLiteral("история.осв"))};
    SaveAsAction()->trigger();
  }
};

TEST_P(HistoryRoads, LeaveTheMenuAndTheCaptionAsTheHistoryStands) {
  const HistoryRoadCase& c = GetParam();
  c.road(*this);
  QAction* undo = UndoAction();
  QAction* redo = RedoAction();
  const QString undo_text = QString::fromUtf8(c.undo), redo_text = QString::fromUtf8(c.redo);
  // With an empty history the item shows the bare word without a trailing blank, and it must be
  // disabled as well.
  EXPECT_EQ(undo->text(), undo_text.isEmpty() ? QStringLiteral("&Отменить") : QStringLiteral("&Отменить ") + undo_text);
  EXPECT_EQ(undo->isEnabled(), !undo_text.isEmpty());
  EXPECT_EQ(redo->text(),
            redo_text.isEmpty() ? QStringLiteral("&Повторить") : QStringLiteral("&Повторить ") + redo_text);
  EXPECT_EQ(redo->isEnabled(), !redo_text.isEmpty());
  // The window's flag and the visible caption are compared separately, since either could be right
  // without the other.
  EXPECT_EQ(Window().isWindowModified(), c.modified);
  EXPECT_EQ(Caption().contains(QLatin1Char('*')), c.modified) << Caption().toStdString();
}

// A row's own fields changed and the table's "Изменить" pressed.
void ChangeFirstRow(HistoryRoads& road, Table table, Control edit, const char* text) {
  // The row is clicked first so that "Изменить" acts on it and the fields not edited here hold
  // that row's values.
  ClickRow(road.Grid(table), 1);
  road.Edit(edit)->setText(QString::fromUtf8(text));
  road.ChangeButton(table)->click();
}
// Answers the deletion question with "Да". In the fixture's document each table has one row the
// test added itself, so row 1 is there to delete.
void DeleteFirstRow(HistoryRoads& road, Table table) {
  ClickRow(road.Grid(table), 1);
  road.prompts.dialog_answers = {1};
  road.RemoveButton(table)->click();
}

// The mark follows the distance from the save and not the direction. Undoing a deletion made after
// the save returns to the saved state, so no mark; undoing the journal row that was saved leaves
// it, so the mark appears. A save keeps the steps that can be undone, while opening or creating a
// document empties both lists.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryRoads,
    ::testing::Values(
        HistoryRoadCase{"Saved", [](HistoryRoads&) {}, "добавление строки журнала", "", false},
        HistoryRoadCase{"AddBalance",
                        [](HistoryRoads& road) { road.AddBalance(QStringLiteral("80"), 1, QStringLiteral("5")); },
                        "добавление строки баланса", "", true},
        HistoryRoadCase{
            "ChangeBalance",
            [](HistoryRoads& road) { ChangeFirstRow(road, Table::kBalance, Control::kBalanceSumEdit, "7"); },
            "изменение строки баланса", "", true},
        HistoryRoadCase{"DeleteBalance", [](HistoryRoads& road) { DeleteFirstRow(road, Table::kBalance); },
                        "удаление строки баланса", "", true},
        HistoryRoadCase{"AddRemainder",
                        [](HistoryRoads& road) {
                          road.AddRemainder(QStringLiteral("62"), QStringLiteral("Б"), QStringLiteral("5"), QString());
                        },
                        "добавление строки остатков", "", true},
        HistoryRoadCase{
            "ChangeRemainder",
            [](HistoryRoads& road) { ChangeFirstRow(road, Table::kRemainders, Control::kRemaindersObjectEdit, "В"); },
            "изменение строки остатков", "", true},
        HistoryRoadCase{"DeleteRemainder", [](HistoryRoads& road) { DeleteFirstRow(road, Table::kRemainders); },
                        "удаление строки остатков", "", true},
        HistoryRoadCase{"AddJournal",
                        [](HistoryRoads& road) {
                          road.AddJournal(QStringLiteral("2"), QStringLiteral("Возврат"), QStringLiteral("5"),
                                          QStringLiteral("50"), QStringLiteral("51"));
                        },
                        "добавление строки журнала", "", true},
        HistoryRoadCase{
            "ChangeJournal",
            [](HistoryRoads& road) { ChangeFirstRow(road, Table::kJournal, Control::kJournalContentEdit, "Возврат"); },
            "изменение строки журнала", "", true},
        HistoryRoadCase{"DeleteJournal", [](HistoryRoads& road) { DeleteFirstRow(road, Table::kJournal); },
                        "удаление строки журнала", "", true},
        HistoryRoadCase{"Undo",
                        [](HistoryRoads& road) {
                          // The deletion comes after the save, so taking it back ends exactly at
                          // the saved state and leaves the deletion to be redone.
                          DeleteFirstRow(road, Table::kBalance);
                          road.Window().Undo();
                        },
                        "добавление строки журнала", "удаление строки баланса", false},
        HistoryRoadCase{"UndoPastTheSave", [](HistoryRoads& road) { road.Window().Undo(); },
                        "добавление строки остатков", "добавление строки журнала", true},
        HistoryRoadCase{"Redo",
                        [](HistoryRoads& road) {
                          // One step back past the save and one forward again: the document is the
                          // saved one, and the mark must go although two commands have been run.
                          road.Window().Undo();
                          road.Window().Redo();
                        },
                        "добавление строки журнала", "", false},
        HistoryRoadCase{"Save",
                        [](HistoryRoads& road) {
                          // Saving after an edit clears the mark, but the edit must stay in the
                          // menu to be undone.
                          DeleteFirstRow(road, Table::kJournal);
                          road.SaveAction()->trigger();
                        },
                        "удаление строки журнала", "", false},
        HistoryRoadCase{"Open",
                        [](HistoryRoads& road) {
                          // Makes an unsaved change first, so that the history and the mark would
                          // show it if opening did not reset them.
                          DeleteFirstRow(road, Table::kJournal);
                          road.prompts.dialog_answers = {2};  // not saved
                          road.Open(road.PathOf(QStringLiteral("история.осв")));
                        },
                        "", "", false},
        HistoryRoadCase{"Create",
                        [](HistoryRoads& road) {
                          DeleteFirstRow(road, Table::kJournal);
                          road.prompts.dialog_answers = {2};
                          road.CreateAction()->trigger();
                        },
                        "", "", false}),
    test_support::CaseName());

// The menu and the mark follow the history itself, whoever edits: edits
// made on the workbook behind the window's back are shown all the same.
TEST_F(FileCommands, TheMenuFollowsEditsTheWindowDidNotMake) {
  // The edits below go to the workbook directly, without a menu action or a button, so the window
  // can learn of them only from the workbook itself.
  Workbook& workbook = App().Workbook();
  QAction* undo = UndoAction();
  QAction* redo = RedoAction();
  EXPECT_FALSE(undo->isEnabled()) << "a new window's history is empty";
  EXPECT_FALSE(redo->isEnabled());
  workbook.AddJournalRow({"1", "Оплата", "10", "51", "50"});
  EXPECT_EQ(undo->text(), QStringLiteral("&Отменить добавление строки журнала"));
  EXPECT_TRUE(Window().isWindowModified());
  // Back at the empty start, which counts as unchanged: no mark, though there is a step to redo.
  workbook.Undo();
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(redo->text(), QStringLiteral("&Повторить добавление строки журнала"));
  EXPECT_FALSE(Window().isWindowModified());
  workbook.Redo();
  // Marks the state with the row as the saved one without writing a file; the mark in the caption
  // depends on this call and not on a save command.
  workbook.MarkSaved();
  EXPECT_FALSE(Window().isWindowModified());
  // Clearing drops the history too, so the item for redo must go back to its bare text.
  workbook.Clear();
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(redo->text(), QStringLiteral("&Повторить"));
}

}  // namespace
}  // namespace osv::ui::test
