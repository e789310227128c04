// SPDX-License-Identifier: GPL-3.0-or-later
// The large exercise the window benchmarks open, one file for the whole run.
#pragma once

#include <cstdlib>
#include <map>

#include <QString>
#include <QTemporaryDir>

#include "bench/generated_document.h"
#include "toolkit/files/files.h"

namespace osv::bench {

inline constexpr int kJournalRows = 100000;

// The document of 100 000 journal rows named by OSV_BENCH_DOCUMENT
// (bench/gen_document.py writes one), or the same exercise of `rows`
// generated here, once a run. The peak memory figures need the file made
// beforehand: generating it takes memory of its own.
inline QString LargeDocument(int rows = kJournalRows) {
  static QTemporaryDir dir;
  static std::map<int, QString> made;
  if (rows == kJournalRows)
    if (const char* given = std::getenv("OSV_BENCH_DOCUMENT"); given && *given) return QString::fromLocal8Bit(given);
  QString& path = made[rows];
  if (path.isEmpty()) {
    path = dir.filePath(QStringLiteral("большой-%1.осв").arg(rows));
    SaveListToFile(GenerateDocumentLines(rows), path.toStdString());
  }
  return path;
}

}  // namespace osv::bench
