#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up and starts the program with the bundled example open.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/osv "examples/romashka-january.осв" "$@"
