#!/usr/bin/env bash
# Installs what is missing, builds kavrint, runs it once under Wine in build/run/ (the settings
# file lies beside the executable there) and shows the report and the exit code. Arguments are
# handed to kavrint.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" --target kavrint

source "$root/scripts/wine_env.sh"
start_wine_env "$root/build"
trap stop_wine_env EXIT

folder="$root/build/run"
mkdir -p "$folder"
rm -f "$folder"/kavrint_*.txt
cp "$root/build/kavrint.exe" "$folder/"
cd "$folder"
# Unix exit statuses keep only 8 bits: cmd hands back the whole 32-bit exit code.
output=$(wine cmd /c "kavrint.exe $* & echo %ERRORLEVEL%" | tr -d '\r') || true
code=$(tail -n1 <<<"$output")
head -n -1 <<<"$output"
for report in kavrint_*.txt; do
  [ -f "$report" ] || continue
  echo "=== $folder/$report"
  tr -d '\r' <"$report"
done
printf '=== exit code: %d (0x%x)\n' "$code" "$code"
