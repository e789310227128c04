// SPDX-License-Identifier: GPL-3.0-or-later
// osv-report --variants: a variant of the key for each student, written into
// a folder with the list of them.
#pragma once

#include "report/options.h"
#include "report/output.h"
#include "sheet/report.h"

namespace osv::report {

// Makes options.variants variants of the key options.files[0] in the folder
// of options.output, and tells the seed and each variant's factor on `out`.
// Returns the exit status; a file that would be replaced stops the run
// before anything is written.
int RunVariants(const Options& options, Output& out, const TextSink& err);

}  // namespace osv::report
