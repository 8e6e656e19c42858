#!/bin/bash
# One part of a search on each task of a Slurm job array, each part's JSON in
# the job's working folder; --merge joins them into the whole search:
#   sbatch --array=1-16 --cpus-per-task=15 search-array.sbatch --op and --search-polynomials same --width 10
#   kavrel-trace --merge part-*.json   (once every task is done)
# The options after the script are the search's, as kavrel-trace --search
# takes them; the array's tasks are the parts, so that --array=1-N makes N.
#SBATCH --job-name=kavrel-search
#SBATCH --output=part-%a.log
set -euo pipefail
part=$((SLURM_ARRAY_TASK_ID - SLURM_ARRAY_TASK_MIN + 1))
kavrel-trace --search "$@" --jobs "${SLURM_CPUS_PER_TASK:-1}" --shard "$part/$SLURM_ARRAY_TASK_COUNT" \
  --format json >"part-$part.json.partial"
# A part is there whole or not at all.
mv "part-$part.json.partial" "part-$part.json"
