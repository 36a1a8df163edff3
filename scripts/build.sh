#!/usr/bin/env bash
# Configures and builds with the mingw preset; extra arguments go to the build (e.g. --target).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset mingw >/dev/null
cmake --build --preset mingw "$@"
