# Sourced by the whole-process benchmarks: alternate runs two commands alternately, RUNS times
# each, so that a busy moment of a shared machine falls on both, and prints the medians of wall
# time and of CPU time (user + system) and their ratios, second to first; peak_kilobytes gives a
# command's median peak memory.
# Usage: alternate RUNS NAME1 COMMAND1 NAME2 COMMAND2 (commands are bash strings).

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# The median over RUNS runs of COMMAND's peak memory (maximum resident set size, /usr/bin/time -v)
# in KiB. Usage: peak_kilobytes RUNS COMMAND
peak_kilobytes() {
  for ((run = 0; run < $1; run++)); do
    /usr/bin/time -v bash -c "exec $2" 2>&1 >/dev/null |
      awk -F': ' '/Maximum resident set size/ { print $2 }'
  done | median
}

alternate() {
  local runs=$1 name1=$2 command1=$3 name2=$4 command2=$5
  local times
  times=$(mktemp)
  for ((run = 0; run < runs; run++)); do
    for which in 1 2; do
      local command=$command1
      [[ $which == 2 ]] && command=$command2
      # Wall, user and system seconds to the millisecond; the command's own messages go on
      # to standard error.
      local TIMEFORMAT="$which %3R %3U %3S"
      { time bash -c "$command" 2>&3; } 3>&2 2>>"$times"
    done
  done
  local wall1 wall2 cpu1 cpu2
  wall1=$(awk '$1 == 1 { print $2 }' "$times" | median)
  wall2=$(awk '$1 == 2 { print $2 }' "$times" | median)
  cpu1=$(awk '$1 == 1 { print $3 + $4 }' "$times" | median)
  cpu2=$(awk '$1 == 2 { print $3 + $4 }' "$times" | median)
  rm -f "$times"
  printf '%-44s wall %6.3f s  cpu %6.3f s  (median of %d)\n' "$name1" "$wall1" "$cpu1" "$runs"
  printf '%-44s wall %6.3f s  cpu %6.3f s  (median of %d)\n' "$name2" "$wall2" "$cpu2" "$runs"
  awk -v n1="$name1" -v n2="$name2" -v w1="$wall1" -v w2="$wall2" -v c1="$cpu1" -v c2="$cpu2" \
    'BEGIN { printf "ratio %s / %s: wall %.2fx, cpu %.2fx\n", n2, n1, w2 / w1, c2 / c1 }'
}
