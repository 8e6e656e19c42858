# shellcheck shell=bash
# Sourced by the scripts that tests, fuzzing, benchmarks and packaging run: a
# scratch folder inside the build tree, never in /tmp, and bounds on what the
# script and everything it starts may write.
#   scratch BUILD_DIR NAME [FILE_LIMIT_MB]
# sets $work to a fresh folder, removed when the script ends however it ends;
# a folder that a killed run left behind goes at the start of the next run.
# Every file written from then on is at most FILE_LIMIT_MB (default 64) long:
# past it the writer gets SIGXFSZ and fails, instead of filling the disk.
#   compiling COMMAND...   runs a compiler, whose own files may be up to 1 GB
#                  (Verilator's precompiled header passes 64 MB on Debian 13)
#   on_exit CODE   runs CODE when the script ends, before the folder goes
exit_actions=()
run_exit_actions() {
  local action
  for action in "${exit_actions[@]}"; do eval "$action" || true; done
}
on_exit() { exit_actions=("$1" "${exit_actions[@]}"); }
trap run_exit_actions EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

scratch() {
  local base=$1/scratch name=$2 limit_mb=${3:-64} stale
  mkdir -p "$base"
  for stale in "$base/$name".*; do
    [[ -d $stale ]] || continue
    kill -0 "${stale##*.}" 2>/dev/null || rm -rf "$stale"
  done
  work=$base/$name.$$
  rm -rf "$work"
  mkdir -p "$work"
  exit_actions+=("rm -rf '$work'")
  # The bound is the soft limit; a compiler may go to the hard one.
  local soft=$((limit_mb * 1024)) hard wanted=$((limit_mb > 1024 ? limit_mb * 1024 : 1024 * 1024))
  hard=$(ulimit -H -f)
  [[ $hard != unlimited && $hard -lt $wanted ]] || hard=$wanted
  ulimit -S -f $((soft < hard ? soft : hard))
  ulimit -H -f "$hard"
}
compiling() { (ulimit -S -f "$(ulimit -H -f)" && exec "$@"); }
export -f compiling
