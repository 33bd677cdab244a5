# Sourced by play.sh and docs/screenshot.sh: reading a relay program's log.

# wait_for_listening LOG PID: waits up to 5 s for the listening line
# ("listening on ADDRESS port N", written by server/ListeningLine.cpp) in LOG
# and prints N. Fails when the program PID ends first or no line comes.
wait_for_listening() {
  local log=$1 pid=$2 line
  for _ in $(seq 50); do
    line=$(grep -m 1 -E '^listening on [^ ]+ port [0-9]+$' "$log" 2>/dev/null || true)
    if [ -n "$line" ]; then
      echo "${line##* port }"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
