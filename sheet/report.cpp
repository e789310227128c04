// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

#include "sheet/analysis.h"
#include "sheet/diagnosis.h"
#include "sheet/file_names.h"
#include "toolkit/numbers/locale.h"
#include "toolkit/numbers/numbers.h"
#include "toolkit/text/text.h"
#include "toolkit/work/parallel.h"
#include "toolkit/work/slice_size.h"

namespace osv {
namespace {

void Pad(std::string& out, const std::string& text, std::size_t width, bool right) {
  const std::size_t n = CharCount(text);
  const std::size_t fill = width > n ? width - n : 0;
  if (right) out.append(fill, ' ');
  out += text;
  if (!right) out.append(fill, ' ');
}

std::string Centered(const std::string& text, std::size_t width) {
  const std::size_t n = CharCount(text);
  if (n >= width) return text;
  const std::size_t left = (width - n) / 2;
  return std::string(left, ' ') + text + std::string(width - n - left, ' ');
}

// The JSON text in pieces of a fixed buffer handed to the sink as it fills:
// the report of a large document never exists whole in memory, and the
// pieces are written with plain stores instead of growing a string.
class JsonWriter {
 public:
  explicit JsonWriter(const TextSink& sink) : sink_(sink) {}
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;
  ~JsonWriter() { Flush(); }

  void Text(std::string_view text) {
    if (text.size() > Room()) {
      Flush();
      if (text.size() > sizeof buffer_) {
        sink_(text);
        return;
      }
    }
    std::memcpy(p_, text.data(), text.size());
    p_ += text.size();
  }
  void Char(char c) {
    if (Room() < 1) Flush();
    *p_++ = c;
  }
  // Hands what is kept back to the sink, then `text`, which it fills.
  std::string& Finish(std::string& text) {
    Flush();
    return text;
  }
  void Json(const nlohmann::json& value) { Text(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)); }
  void Amount(double value);  // two decimals; null for what no number holds
  void Number(std::int64_t value) {
    if (Room() < 24) Flush();
    p_ = std::to_chars(p_, p_ + 24, value).ptr;
  }
  // The postings from..to of a side, each after a comma but the first one.
  void Postings(const AccountSide& side, std::size_t from, std::size_t to);
  void Side(const AccountSide& side);
  // Where the postings of every side go instead of being written here: a
  // range at a time, written later on another thread.
  using Deferral = std::function<void(const AccountSide& side, std::size_t from, std::size_t to)>;
  static constexpr std::size_t kDeferredPostings = SliceSize(8192, 4);
  void DeferPostings(const Deferral* defer) { defer_ = defer; }
  void Columns(const double (&amounts)[6]);
  void SheetRow(const char* label, const std::string& name, const AccountSide& debit, const AccountSide& credit);
  void Totals(const std::vector<std::string>& row);
  // The two sides of an account or object, closing its object.
  void Sides(const AccountSide& debit, const AccountSide& credit) {
    Text(",\"debit\":");
    Side(debit);
    Text(",\"credit\":");
    Side(credit);
    Char('}');
  }

 private:
  std::size_t Room() const { return static_cast<std::size_t>(buffer_ + sizeof buffer_ - p_); }
  void Flush() {
    if (p_ != buffer_) sink_(std::string_view(buffer_, static_cast<std::size_t>(p_ - buffer_)));
    p_ = buffer_;
  }

  const TextSink& sink_;
  const Deferral* defer_ = nullptr;
  char buffer_[1 << 16];
  char* p_ = buffer_;
};

void JsonWriter::Amount(double value) {
  if (!std::isfinite(value)) {
    Text("null");
    return;
  }
  if (Room() < kMoneyTextRoom) Flush();
  p_ = WriteMoneyText(p_, value, ".");
}

void JsonWriter::Postings(const AccountSide& side, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (i) Char(',');
    Text("{\"number\":");
    Number(static_cast<std::int64_t>(side.Postings[i].Number));
    Text(",\"sum\":");
    Amount(side.Postings[i].Sum);
    Char('}');
  }
}

void JsonWriter::Side(const AccountSide& side) {
  Text("{\"opening\":");
  Amount(side.Opening);
  Text(",\"postings\":[");
  const std::size_t n = side.Postings.size();
  if (defer_ && n > 0) {
    Flush();
    for (std::size_t from = 0; from < n; from += kDeferredPostings)
      (*defer_)(side, from, std::min(n, from + kDeferredPostings));
  } else {
    Postings(side, 0, n);
  }
  Text("],\"turnover\":");
  Amount(side.Turnover);
  Text(",\"closing\":");
  Amount(side.Closing);
  Char('}');
}

// The six money columns of a sheet row, grouped as the headings group them.
void JsonWriter::Columns(const double (&amounts)[6]) {
  for (int g = 0; g < 3; ++g) {
    Text(g ? ",\"" : "\"");
    Text(kSheetGroupKeys[g]);
    Text("\":{\"debit\":");
    Amount(amounts[2 * g]);
    Text(",\"credit\":");
    Amount(amounts[2 * g + 1]);
    Char('}');
  }
}

// A row as the sheet shows it: the closing columns only where the figure is
// above zero, as its cells.
void JsonWriter::SheetRow(const char* label, const std::string& name, const AccountSide& debit,
                          const AccountSide& credit) {
  Text("{\"");
  Text(label);
  Text("\":");
  Json(name);
  Char(',');
  const double amounts[6] = {debit.Opening,
                             credit.Opening,
                             debit.Turnover,
                             credit.Turnover,
                             debit.Closing > 0 ? debit.Closing : 0,
                             credit.Closing > 0 ? credit.Closing : 0};
  Columns(amounts);
  Char('}');
}

// The totals row as its cells read: it adds up the texts shown, so its own
// text is the figure.
void JsonWriter::Totals(const std::vector<std::string>& row) {
  for (int g = 0; g < 3; ++g) {
    Text(g ? ",\"" : "\"");
    Text(kSheetGroupKeys[g]);
    Text("\":{\"debit\":");
    for (std::size_t c = 1 + 2 * static_cast<std::size_t>(g); c <= 2 + 2 * static_cast<std::size_t>(g); ++c) {
      if (c % 2 == 0) Text(",\"credit\":");
      Text(SheetCellJson(c < row.size() ? row[c] : std::string()));
    }
    Char('}');
  }
}

// Each row of the sheet stands for the figures of its account, or of its
// object of the chosen account, in the same order.
void WriteSheet(JsonWriter& out, const Analysis& report, int object_choice) {
  const std::vector<std::string>& choices = report.ObjectChoices();
  if (object_choice >= 0) {
    const auto chosen = static_cast<std::size_t>(object_choice);
    const Sheet sheet =
        object_choice == report.ObjectChoice() ? report.ObjectSheet() : report.ObjectSheetOf(object_choice);
    const std::vector<ObjectFigures>& listed = report.Objects().ObjectAccounts[chosen].Objects;
    out.Text("{\"of\":\"objects\",\"account\":");
    out.Json(choices[chosen]);
    out.Text(",\"rows\":[");
    for (std::size_t k = 0; k + 2 < sheet.size() && k < listed.size(); ++k) {
      if (k) out.Char(',');
      out.SheetRow("object", listed[k].Name, listed[k].Debit, listed[k].Credit);
    }
    out.Text("],\"totals\":{");
    out.Totals(sheet.back());
    out.Text("}}");
    return;
  }
  const Sheet& sheet = report.AccountSheet();
  const AccountSet& accounts = report.Accounts();
  out.Text("{\"of\":\"accounts\",\"rows\":[");
  for (std::size_t k = 0; k + 2 < sheet.size() && k < accounts.Figures.size(); ++k) {
    if (k) out.Char(',');
    out.SheetRow("account", accounts.OpenedAccounts[k], accounts.Figures[k].Debit, accounts.Figures[k].Credit);
  }
  out.Text("],\"totals\":{");
  out.Totals(sheet.back());
  out.Text("}}");
}

// The three figures from the tables, then whether the totals row of the
// sheet of accounts meets each.
void WriteCheck(JsonWriter& out, const Sheet& account_sheet, const SheetCheck& check) {
  out.Text("{\"balance_total\":");
  out.Amount(check.balance_sum);
  out.Text(",\"half_balance\":");
  out.Amount(check.balance_sum / 2);
  out.Text(",\"operations_total\":");
  out.Amount(check.operations_sum);
  out.Text(",\"holds\":{");
  bool all = true;
  const std::vector<CheckResult> results = CheckAccountSheet(account_sheet, check);
  for (std::size_t i = 0; i < results.size(); ++i) {
    out.Text(i ? ",\"" : "\"");
    out.Text(kSheetGroupKeys[i]);
    out.Text(results[i].holds ? "\":true" : "\":false");
    all = all && results[i].holds;
  }
  out.Text(all ? "},\"balanced\":true}" : "},\"balanced\":false}");
}

// The columns of each table by name, as the findings point at them.
const char* ColumnKey(Table table, int column) {
  static const char* const kBalance[] = {"side", "account", "name", "sum"};
  static const char* const kRemainders[] = {"account", "object", "debit", "credit"};
  static const char* const kJournal[] = {"number", "content", "amount", "total", "debit", "credit"};
  if (column < 0) return nullptr;
  const auto c = static_cast<std::size_t>(column);
  switch (table) {
    case Table::kBalance:
      return c < std::size(kBalance) ? kBalance[c] : nullptr;
    case Table::kRemainders:
      return c < std::size(kRemainders) ? kRemainders[c] : nullptr;
    case Table::kJournal:
      return c < std::size(kJournal) ? kJournal[c] : nullptr;
  }
  NoSuchTable();
}

void WriteFindings(JsonWriter& out, const Diagnosis& diagnosis) {
  out.Char('[');
  bool first = true;
  for (const Finding& f : diagnosis.All()) {
    out.Text(first ? "{\"kind\":\"" : ",{\"kind\":\"");
    first = false;
    out.Text(FindingKindKey(f.kind));
    out.Text("\",\"severity\":\"");
    out.Text(SeverityKey(f.severity));
    out.Text("\",\"text\":");
    out.Json(f.text);
    if (!f.account.empty()) {
      out.Text(",\"account\":");
      out.Json(f.account);
    }
    out.Text(",\"figures\":{");
    for (std::size_t i = 0; i < f.figures.size(); ++i) {
      out.Text(i ? ",\"" : "\"");
      out.Text(f.figures[i].name);
      out.Text("\":");
      if (f.figures[i].money)
        out.Amount(f.figures[i].value);
      else
        out.Number(static_cast<std::int64_t>(f.figures[i].value));
    }
    out.Text("},\"rows\":[");
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
      out.Text(i ? ",{\"table\":" : "{\"table\":");
      out.Number(TableNumber(f.rows[i].table));
      out.Text(",\"row\":");
      out.Number(f.rows[i].row);
      if (const char* column = ColumnKey(f.rows[i].table, f.rows[i].column)) {
        out.Text(",\"column\":\"");
        out.Text(column);
        out.Char('"');
      }
      out.Char('}');
    }
    out.Text("]}");
  }
  out.Char(']');
}

}  // namespace

std::string FormatFindingsText(const Diagnosis& diagnosis) {
  std::string out;
  for (const Finding& f : diagnosis.All()) out += std::string("  ") + SeverityText(f.severity) + ": " + f.text + "\n";
  return out;
}

std::string FindingsJson(const Diagnosis& diagnosis) {
  std::string out;
  const TextSink sink = [&out](std::string_view piece) { out += piece; };
  {
    JsonWriter writer(sink);
    WriteFindings(writer, diagnosis);
  }
  return out;
}

std::string FormatSheetText(const Sheet& sheet, const SheetCheck* check) {
  std::vector<std::size_t> width(kSheetColumns, 0);
  for (const auto& row : sheet)
    for (std::size_t c = 0; c < row.size() && c < width.size(); ++c) width[c] = std::max(width[c], CharCount(row[c]));
  const auto& groups = SheetGroupHeadings();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::size_t need = CharCount(groups[g]);
    const std::size_t have = width[1 + 2 * g] + 2 + width[2 + 2 * g];
    if (need > have) width[2 + 2 * g] += need - have;
  }
  std::string out;
  out.append(width[0], ' ');
  for (std::size_t g = 0; g < groups.size(); ++g) {
    out += "  ";
    out += Centered(groups[g], width[1 + 2 * g] + 2 + width[2 + 2 * g]);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += '\n';
  for (std::size_t r = 0; r < sheet.size(); ++r) {
    std::string line;
    for (std::size_t c = 0; c < width.size(); ++c) {
      if (c) line += "  ";
      const std::string& cell = c < sheet[r].size() ? sheet[r][c] : std::string();
      // Headers and names read from the left, money from the right.
      Pad(line, cell, width[c], c > 0 && r > 0);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  if (check) {
    out += std::string("\n") + kCheckPanelTitle + "\n";
    for (const auto& [label, value] : CheckPanelLines(*check)) out += label + " " + value + "\n";
  }
  return out;
}

std::string SheetCellJson(std::string_view cell) {
  if (cell.empty()) return "0.00";
  // The money text FormatSum writes: an optional minus, the whole part, the
  // separator, two digits. Read by position, whatever the separator is.
  const std::string& separator = SystemDecimalSeparator();
  const std::size_t sign = cell[0] == '-' ? 1 : 0;
  if (cell.size() < sign + 1 + separator.size() + 2) return "null";
  const std::string_view whole = cell.substr(sign, cell.size() - sign - separator.size() - 2);
  const std::string_view cents = cell.substr(cell.size() - 2);
  const auto digits = [](std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(whole) || !digits(cents) || cell.substr(sign + whole.size(), separator.size()) != separator)
    return "null";
  return std::string(cell.substr(0, sign)) + std::string(whole) + "." + std::string(cents);
}

namespace {

void WriteReport(JsonWriter& out, const Analysis& report, int object_choice, const std::string* file) {
  out.Text("{\"version\":1,");
  if (file) {
    out.Text("\"file\":");
    out.Text(JsonFileName(*file));
    out.Char(',');
  }
  const AccountSet& accounts = report.Accounts();
  out.Text("\"accounts\":[");
  for (std::size_t i = 0; i < accounts.OpenedAccounts.size(); ++i) {
    if (i) out.Char(',');
    out.Text("{\"account\":");
    out.Json(accounts.OpenedAccounts[i]);
    out.Sides(accounts.Figures[i].Debit, accounts.Figures[i].Credit);
  }
  const ObjectSet& objects = report.Objects();
  const std::vector<std::string>& choices = report.ObjectChoices();
  out.Text("],\"objects\":[");
  for (std::size_t p = 0; p < objects.ObjectAccounts.size(); ++p) {
    const ObjectAccount& entry = objects.ObjectAccounts[p];
    if (p) out.Char(',');
    out.Text("{\"account\":");
    out.Json(p < choices.size() ? choices[p] : IntToZeroPadded(entry.Account, 2));
    out.Text(",\"objects\":[");
    for (std::size_t k = 0; k < entry.Objects.size(); ++k) {
      if (k) out.Char(',');
      out.Text("{\"name\":");
      out.Json(entry.Objects[k].Name);
      out.Sides(entry.Objects[k].Debit, entry.Objects[k].Credit);
    }
    out.Text("]}");
  }
  out.Text("],\"sheet\":");
  WriteSheet(out, report, object_choice);
  out.Text(",\"check\":");
  WriteCheck(out, report.AccountSheet(), report.Check());
  if (report.Request().diagnosis) {
    out.Text(",\"findings\":");
    WriteFindings(out, report.Findings());
  }
  out.Text("}\n");
}

// A piece of the report: text made already (from..to of the report's
// text), or a range of a side's postings to write.
struct Piece {
  std::size_t text_from = 0, text_to = 0;
  const AccountSide* side = nullptr;
  std::size_t from = 0, to = 0;
};

// Buffers of the pieces written, kept for the next ones: their pages are
// the process's already.
class SpareTexts {
 public:
  std::string Buffer() {
    std::lock_guard lock(mutex_);
    if (spare_.empty()) return {};
    std::string text = std::move(spare_.back());
    spare_.pop_back();
    return text;
  }
  void Give(std::string text) {
    text.clear();
    std::lock_guard lock(mutex_);
    spare_.push_back(std::move(text));
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> spare_;
};

}  // namespace

void WriteReportJson(const Analysis& report, int object_choice, const TextSink& sink, const std::string* file,
                     unsigned threads) {
  // Written as a stream: a document of 100 000 postings must not become a
  // tree of 100 000 objects first.
  if (threads <= 1) {
    JsonWriter out(sink);
    WriteReport(out, report, object_choice, file);
    return;
  }
  // The lists of postings written side by side, the rest as it comes, a few
  // thousand postings a piece, each piece handed to the sink in order.
  std::string made;
  std::vector<Piece> pieces;
  const TextSink gather = [&made](std::string_view text) { made += text; };
  const JsonWriter::Deferral defer = [&made, &pieces](const AccountSide& side, std::size_t from, std::size_t to) {
    const std::size_t text_from = pieces.empty() ? 0 : pieces.back().text_to;
    pieces.push_back({text_from, made.size(), &side, from, to});
  };
  {
    JsonWriter out(gather);
    out.DeferPostings(&defer);
    WriteReport(out, report, object_choice, file);
  }
  pieces.push_back({pieces.empty() ? 0 : pieces.back().text_to, made.size()});
  std::vector<std::pair<std::size_t, std::size_t>> items;  // pieces from..to
  for (std::size_t i = 0, postings = 0, begin = 0; i < pieces.size(); ++i) {
    postings += pieces[i].to - pieces[i].from;
    if (postings < JsonWriter::kDeferredPostings && i + 1 < pieces.size()) continue;
    items.emplace_back(begin, i + 1);
    begin = i + 1;
    postings = 0;
  }
  SpareTexts spare;
  ForEachInOrder(
      items.size(), threads,
      [&](std::size_t i) {
        std::string text = spare.Buffer();
        const TextSink into = [&text](std::string_view part) { text += part; };
        JsonWriter out(into);
        for (std::size_t k = items[i].first; k < items[i].second; ++k) {
          const Piece& piece = pieces[k];
          out.Text(std::string_view(made).substr(piece.text_from, piece.text_to - piece.text_from));
          if (piece.side) out.Postings(*piece.side, piece.from, piece.to);
        }
        return std::move(out.Finish(text));
      },
      [&sink, &spare](std::size_t, std::string& text) {
        sink(text);
        spare.Give(std::move(text));
      });
}

std::string CheckJson(const Sheet& account_sheet, const SheetCheck& check) {
  std::string out;
  const TextSink sink = [&out](std::string_view piece) { out += piece; };
  {
    JsonWriter writer(sink);
    WriteCheck(writer, account_sheet, check);
  }
  return out;
}

std::string FormatReportJson(const Analysis& report, int object_choice) {
  std::string out;
  WriteReportJson(report, object_choice, [&out](std::string_view piece) { out += piece; });
  return out;
}

std::vector<CheckResult> CheckAccountSheet(const Sheet& sheet, const SheetCheck& check) {
  const auto& totals = sheet.back();
  const std::string half = FormatSum(check.balance_sum / 2), operations = FormatSum(check.operations_sum);
  auto shown = [](const std::string& t) { return t.empty() ? std::string("0") : t; };
  return {
      {"Сальдо начальное: дебет " + shown(totals[1]) + ", кредит " + shown(totals[2]) + ", СБ/2 " + shown(half),
       totals[1] == totals[2] && totals[1] == half},
      {"Обороты: дебет " + shown(totals[3]) + ", кредит " + shown(totals[4]) + ", операции " + shown(operations),
       totals[3] == totals[4] && totals[3] == operations},
      {"Сальдо конечное: дебет " + shown(totals[5]) + ", кредит " + shown(totals[6]), totals[5] == totals[6]},
  };
}

}  // namespace osv
