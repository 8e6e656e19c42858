#!/usr/bin/env bash
# The guide's Slurm job array run on a one-node Slurm made for the test in its
# own scratch (munged, slurmctld and slurmd on loopback ports, every file in
# the build tree), each task one part of a search, and the parts merged: the
# same report as the whole search. Everything it starts is stopped however
# the script ends.
#   tests/slurm-check.sh KAVREL_TRACE SBATCH_SCRIPT GUIDE BUILD_DIR
# Exit 77 (skipped) where it cannot run Slurm's daemons: not root.
set -euo pipefail
trace=$(realpath "$1") job=$(realpath "$2") guide=$3 build=$(realpath "$4")
here=$(dirname "$0")
# shellcheck source=tests/scratch.sh
source "$here/scratch.sh"

# The guide shows the script the test runs, line for line.
if ! grep -qxF -- "$(sed -n 2p "$job")" "$guide" ||
  ! diff <(sed -n '/^#!\/bin\/bash$/,/^mv "part/p' "$guide") "$job" >/dev/null; then
  echo "slurm-check: $guide does not show $job as it is" >&2
  exit 1
fi
if [[ $(id -u) -ne 0 ]]; then
  echo "slurm-check: Slurm's daemons run as root; skipped" >&2
  exit 77
fi

scratch "$build" slurm
mkdir -p "$work/state" "$work/spool" "$work/run" "$work/bin"
ln -s "$trace" "$work/bin/kavrel-trace"

# Two free loopback ports, asked of the kernel.
read -r ctld_port slurmd_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')

stop() { # PIDFILE
  local pid
  [[ -s $1 ]] || return 0
  pid=$(cat "$1")
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
}
wait_for() { # SECONDS WHAT COMMAND...
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq $((seconds * 10))); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "slurm-check: $what did not come up within $seconds s" >&2
  tail -n 20 "$work"/*.log "$work"/*.out >&2 || true
  return 1
}

# munge: its own key, socket and files.
dd if=/dev/urandom of="$work/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/munge.key"
# Each daemon in the foreground under a time limit, so that one the test
# leaves (killed itself) stops all the same.
timeout 240 munged --foreground --force --key-file="$work/munge.key" --socket="$work/munge.socket" \
  --pid-file="$work/munged.own.pid" --log-file="$work/munged.log" --seed-file="$work/munge.seed" \
  >>"$work/munged.out" 2>&1 &
echo $! >"$work/munged.pid"
on_exit "stop '$work/munged.pid'"
wait_for 10 munged test -S "$work/munge.socket"

host=localhost
cat >"$work/slurm.conf" <<CONF
ClusterName=kavrel-check
SlurmctldHost=$host
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge.socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.own.pid
SlurmdPidFile=$work/slurmd.own.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
ReturnToService=2
SlurmdParameters=config_overrides
NodeName=$host NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=check Nodes=$host Default=YES MaxTime=10 State=UP
CONF
export SLURM_CONF=$work/slurm.conf
timeout 240 slurmctld -D -f "$SLURM_CONF" >>"$work/slurmctld.out" 2>&1 &
echo $! >"$work/slurmctld.pid"
on_exit "stop '$work/slurmctld.pid'"
timeout 240 slurmd -D -f "$SLURM_CONF" -N "$host" >>"$work/slurmd.out" 2>&1 &
echo $! >"$work/slurmd.pid"
on_exit "stop '$work/slurmd.pid'"
on_exit "scancel --quiet --name=kavrel-search 2>/dev/null"
wait_for 60 "the node" sh -c "sinfo --noheader --states=idle --format=%n | grep -qx $host"

# The guide's array, three parts, then the parts merged.
search=(--op and --search-polynomials same --width 5 --compare less --top 5)
(cd "$work/run" && PATH=$work/bin:$PATH timeout 120 sbatch --quiet --wait --array=1-3 --time=2 "$job" "${search[@]}")
parts=("$work"/run/part-*.json)
if ((${#parts[@]} != 3)); then
  echo "slurm-check: the array wrote ${#parts[@]} parts, not 3" >&2
  cat "$work"/run/*.log >&2 || true
  exit 1
fi
"$trace" --merge "${parts[@]}" >"$work/merged.txt"
"$trace" --search "${search[@]}" >"$work/whole.txt"
if ! diff "$work/whole.txt" "$work/merged.txt" >&2; then
  echo "slurm-check: the merged parts are not the whole search" >&2
  exit 1
fi
echo "slurm-check: 3 array tasks on a one-node Slurm, merged: the whole search's report"
