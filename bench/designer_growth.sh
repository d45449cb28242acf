#!/usr/bin/env bash
# How the designer's costs grow from 5,000 to 20,000 objects: each benchmark
# at each size run alone in a process of its own, pinned to one core, the
# two sizes in turn for ROUNDS rounds; prints the median real time of every
# size, the growth (20,000 over 5,000) and the median of the rounds' own
# growths, then the redraws of 1,000 objects
# and the move of one object among 5,000.
#   bench/designer_growth.sh [BUILD]      (default build; `make bench` first)
#   CORE=3 ROUNDS=9 REPS=3 ONLY=regex     pin, rounds, repetitions a run, a filter of the lines
set -euo pipefail
build=${1:-build}
core=${CORE:-3}
rounds=${ROUNDS:-9}
reps=${REPS:-3}
only=${ONLY:-.}
bench="$build/bench"

# name program filter-with-N
cases=(
  "redraw_zoom_1|render/redraw_bench|BM_RedrawDesignerLabel/N/1\$"
  "redraw_zoom_4|render/redraw_bench|BM_RedrawDesignerLabel/N/4\$"
  "finished_move_of_all|interaction/interaction_bench|BM_FinishMoveAll/N\$"
  "undo_snapshot|undo/undo_bench|BM_RecordSnapshotOf/N\$"
  "undo_restore|undo/undo_bench|BM_RestoreSnapshotOf/N\$"
  "undo_restore_first|undo/undo_bench|BM_FirstRestoreSnapshotOf/N\$"
  "open|storage/storage_bench|BM_LoadOf/N\$"
  "open_first|storage/storage_bench|BM_FirstLoadOf/N\$"
  "save|storage/storage_bench|BM_SaveOf/N\$"
)

# Real time in ms of each repetition of one benchmark, one per line.
times() {
  taskset -c "$core" "$bench/$1" --benchmark_filter="$2" --benchmark_repetitions="$reps" \
    --benchmark_report_aggregates_only=false --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR > 1 && $1 !~ /_(mean|median|stddev|cv)"?$/ {
               t = $3; u = $5; gsub(/"/, "", u)
               if (u == "ns") t /= 1e6; else if (u == "us") t /= 1e3; else if (u == "s") t *= 1e3
               print t }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# growth: the median of each size over all rounds, one over the other;
# by round: the median of the rounds' own growths, each round's two sizes
# run one after the other, so a machine that speeds up or slows down between
# rounds moves it less.
printf '%-22s %10s %10s %8s %9s\n' "" "5,000 ms" "20,000 ms" "growth" "by round"
for c in "${cases[@]}"; do
  IFS='|' read -r name program filter <<<"$c"
  [[ $name =~ $only ]] || continue
  small=$(mktemp) large=$(mktemp) ratios=$(mktemp)
  for ((r = 0; r < rounds; r++)); do
    rs=$(times "$program" "${filter/N/5000}" | tee -a "$small" | median)
    rl=$(times "$program" "${filter/N/20000}" | tee -a "$large" | median)
    awk -v a="$rs" -v b="$rl" 'BEGIN { print b / a }' >>"$ratios"
  done
  s=$(median <"$small") l=$(median <"$large") g=$(median <"$ratios")
  printf '%-22s %10.2f %10.2f %7.2fx %8.2fx\n' "$name" "$s" "$l" "$(awk -v a="$s" -v b="$l" 'BEGIN { print b / a }')" "$g"
  rm -f "$small" "$large" "$ratios"
done

if [[ "redraw_1000" =~ $only ]]; then
  for zoom in 1 4; do
    t=$(for ((r = 0; r < rounds; r++)); do times render/redraw_bench "BM_RedrawDesignerLabel/1000/$zoom\$"; done | median)
    printf '%-22s %10.2f\n' "redraw_1000_zoom_$zoom" "$t"
  done
fi
if [[ "move_one_of_5000" =~ $only ]]; then
  taskset -c "$core" "$bench/interaction/interaction_bench" --benchmark_filter='BM_MoveOneOf5000$' \
    --benchmark_repetitions="$reps" 2>/dev/null | grep -E '_median|_max' || true
  taskset -c "$core" "$bench/interaction/interaction_bench" --benchmark_filter='BM_MoveOneOf5000$' 2>/dev/null |
    grep -o 'slowest_step_ms=[^ ]*' | sed 's/^/move_one_of_5000 /'
fi
