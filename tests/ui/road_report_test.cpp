// The sheets on screen hold what osv-report prints for the same document.
#include <cstdio>
#include <string>

#include "tests/ui/road_fixture.h"

namespace osv::ui::test {
namespace {

// The rows of osv-report's CSV: fields split at ";", quoted ones unquoted.
Rows ParseCsv(const std::string& text) {
  Rows rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ';') {
      row.push_back(std::move(field));
      field.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
    } else {
      field += c;
    }
    any = true;
  }
  if (any && (!row.empty() || !field.empty())) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return rows;
}

Rows Report(const std::string& arguments) {
  const std::string command = std::string("'") + OSV_REPORT_PATH + "' --format csv --decimal-separator , " + arguments +
                              " '" + ExamplePath().toStdString() + "'";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    EXPECT_EQ(::pclose(pipe), 0) << command;
  }
  return ParseCsv(out);
}

TEST_F(RoadTest, TheSheetsOnScreenAreWhatTheReportPrints) {
  OpenExample();
  Click(Button(10));
  Click(form3->Button1);
  Click(form3_1->Button10);
  Click(form4->Button1);
  const Rows accounts = Report("");
  ASSERT_GT(accounts.size(), 2u);
  EXPECT_EQ(GridRows(*form4_1), accounts);
  const Rows objects = Report("--objects 60");
  ASSERT_EQ(objects.size(), 5u);
  EXPECT_EQ(GridRows(*form3_1), objects);
}

}  // namespace
}  // namespace osv::ui::test
