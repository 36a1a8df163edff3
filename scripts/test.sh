#!/usr/bin/env bash
# Installs what is missing, builds kavrint and its tests, and runs every test under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

source "$root/scripts/wine_env.sh"
start_wine_env "$root/build"
trap stop_wine_env EXIT
ctest --preset mingw "$@"
