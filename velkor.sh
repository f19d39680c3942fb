#!/usr/bin/env bash
# Builds VELKOR if needed and runs it in this terminal on a simulated PC.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh >/dev/null
exec build/velkor "$@"
