// SPDX-License-Identifier: GPL-3.0-or-later
// The answer keys of a class run: one key file, or a folder of the keys of
// several variants, each student's file checked against the one whose
// amounts it carries; and what a run tells of each file against its key.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sheet/compare.h"
#include "sheet/key_rows.h"
#include "sheet/report.h"

namespace osv {

inline constexpr const char* kKeySuffix = "-ключ";  // "вариант-01-ключ.осв"

struct AnswerKey {
  std::string path;
  std::string variant;  // the file's name without "-ключ" and ".осв"; empty for a key given as a file
  ComposedSheets sheets;
  std::shared_ptr<const DocumentRows> rows;  // with the operations' texts
};

// The key files `path` names: itself, or the `.осв` files of the folder it
// names, in the order of their names; only those ending in "-ключ.осв" when
// there are any. Empty with `problem` set for a folder without documents.
std::vector<std::string> AnswerKeyFiles(const std::string& path, std::string* problem);
std::string VariantName(const std::string& path);

// What a class run found of one file against its key, for a caller that
// keeps the class (the gradebook).
struct ClassFileOutcome {
  std::string path;
  std::string error;               // why the file was not read; empty when it was
  const AnswerKey* key = nullptr;  // the key it was set against
  std::optional<KeyCheck> rows;
  bool sheets_agree = true;
  std::vector<CheckResult> checks;
  bool Agrees() const { return sheets_agree && (!rows || rows->comparison.AllRight()); }
};

// "верно 14 из 17 (82 %): журнал 9 из 12, баланс 4 из 4, остатки 1 из 1";
// only the total when all is right.
std::string ScoreLineText(const KeyComparison& comparison);

// The members that the row-by-row comparison adds to a file's "answer"
// object in JSON: "variant" (for a folder of keys), "score" and "rows", each
// row not right with its table, verdict, slips, places and line.
std::string AnswerRowsJson(const KeyCheck& check, const std::string& variant);

// The class summary's close: the median score and the operations most
// often wrong ("операция 7: 12 из 30 ошибаются"), at most `shown` of them.
class ClassScores {
 public:
  void Add(const KeyCheck& check);
  std::string SummaryText(std::size_t shown = 3) const;

 private:
  std::vector<double> shares_;
  std::map<std::int64_t, int> slips_;  // entry number, files slipping in it
};

}  // namespace osv
