// The large exercise the window benchmarks open, one file for the whole run.
#pragma once

#include <cstdlib>

#include <QString>
#include <QTemporaryDir>

#include "bench/generated_document.h"
#include "toolkit/files.h"

namespace osv::bench {

inline constexpr int kJournalRows = 100000;

// The document named by OSV_BENCH_DOCUMENT (bench/gen_document.py writes
// one), or the same exercise generated here. The peak memory figures need
// the file made beforehand: generating it takes memory of its own.
inline const QString& LargeDocument() {
  static QTemporaryDir dir;
  static const QString path = [] {
    if (const char* given = std::getenv("OSV_BENCH_DOCUMENT"); given && *given) return QString::fromLocal8Bit(given);
    const QString p = dir.filePath(QStringLiteral("большой.осв"));
    SaveListToFile(GenerateDocumentLines(kJournalRows), p.toStdString());
    return p;
  }();
  return path;
}

}  // namespace osv::bench
