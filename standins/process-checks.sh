# Looks at processes that a pid file names, for the host root's scripts (sourced). Such a process may
# have ended before or while it is looked at: that is no fault and goes without a word. Any other
# failure is told on standard error.

# runs_program PID WORD: whether process PID is alive and its command line holds WORD.
runs_program() {
  local pid="$1" word="$2" line
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  # What the read prints, its complaint included, so that the complaint is told only when the
  # process is still there.
  if line="$( { tr '\0' ' ' < "/proc/$pid/cmdline"; } 2>&1 )"; then
    [[ "$line" == *"$word"* ]]
    return
  fi
  [ ! -e "/proc/$pid" ] || printf '%s\n' "$line" >&2
  return 1
}

# end_process PID: sends process PID the termination signal. False only when it is still there.
end_process() {
  local complaint
  complaint="$(kill "$1" 2>&1)" && return 0
  [ -e "/proc/$1" ] || return 0
  printf '%s\n' "$complaint" >&2
  return 1
}
