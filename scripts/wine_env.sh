# Sourced by run.sh and test.sh: one Wine prefix in the build folder, a persistent wineserver and
# an Xvfb display for the whole session, stopped again by stop_wine_env.

# The build folder is given by the caller.
start_wine_env() {
  local build=$1
  export WINEPREFIX="$build/wineprefix"
  export WINEARCH=win64
  export WINEDEBUG=-all
  # No Gecko or Mono installer dialogs: kavrint needs neither.
  export WINEDLLOVERRIDES="mscoree,mshtml="

  local displayfile
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$displayfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  local tries=0
  while [ ! -s "$displayfile" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
  if [ ! -s "$displayfile" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$displayfile")"
  rm -f "$displayfile"

  mkdir -p "$WINEPREFIX"
  # Started first, so that it is this server that every Wine process of the session meets.
  wineserver -k 2>/dev/null || true
  wineserver -p
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix $WINEPREFIX ..."
  fi
  wineboot -i >/dev/null 2>&1 || true
  # A crashing test ends at once instead of waiting in the debugger.
  wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f \
    >/dev/null 2>&1 || true
}

stop_wine_env() {
  wineserver -k 2>/dev/null || true
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
}
