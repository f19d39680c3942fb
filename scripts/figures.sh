#!/usr/bin/env bash
# The project's figures, printed after every test run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/size_report.sh
