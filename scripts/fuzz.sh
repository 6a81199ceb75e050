#!/usr/bin/env bash
# Builds the fuzz preset (clang 14) and runs every fuzz target for a bounded time; fails on any finding.
#   bash scripts/fuzz.sh [SECONDS_PER_TARGET (default 20)] [TARGET...]   e.g. bash scripts/fuzz.sh 60 plist_binary
# FUZZ_JOBS targets run side by side (default: half the cores, at most 6). Inputs found new go to
# build/fuzz/corpus/<target> (the committed seeds in tests/fuzz/corpus stay as they are), findings (crash-*, leak-*,
# timeout-*, oom-*) to build/fuzz/findings/<target>, libFuzzer's output to build/fuzz/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${1:-20}"
[ $# -gt 0 ] && shift
ALL_TARGETS=(save_file settings_file object_tree input_script plist_binary plist_xml properties tables
             aes_decrypt md5_decrypt reply_envelope reward_server)
TARGETS=("${@:-${ALL_TARGETS[@]}}")
CORES="$(nproc)"
JOBS="${FUZZ_JOBS:-$(( CORES / 2 > 6 ? 6 : (CORES / 2 < 1 ? 1 : CORES / 2) ))}"

bash scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$CORES"

OUT=build/fuzz
mkdir -p "$OUT/logs"
export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_target() {
  local name="$1" seconds="$2"
  local corpus="$OUT/corpus/$name" findings="$OUT/findings/$name"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="$findings/")
  [ -f "tests/fuzz/dict/$name.dict" ] && options+=(-dict="tests/fuzz/dict/$name.dict")
  case "$name" in
    # Records replaced by a reload stay alive by design: every run would trigger a slow leak scan.
    save_file) options+=(-detect_leaks=0) ;;
    # The server logs every malformed request on standard error; libFuzzer keeps its own output.
    reward_server) options+=(-close_fd_mask=2) ;;
  esac
  if "$OUT/tests/fuzz/fuzz_$name" "${options[@]}" "$corpus" "tests/fuzz/corpus/$name" >"$OUT/logs/$name.log" 2>&1; then
    echo "ok" >"$OUT/logs/$name.status"
  else
    echo "FAILED" >"$OUT/logs/$name.status"
  fi
}
export -f run_target
export OUT

printf '%s\n' "${TARGETS[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_target "$@"' _ {} "$SECONDS_PER_TARGET"

failed=0
printf '%-16s %-7s %12s %8s %8s\n' target result executions edges features
for name in "${TARGETS[@]}"; do
  log="$OUT/logs/$name.log"
  result="$(cat "$OUT/logs/$name.status" 2>/dev/null || echo missing)"
  execs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)"
  done_line="$(grep -E '^#[0-9]+\s+DONE' "$log" | tail -1 || true)"
  edges="$(grep -o 'cov: [0-9]*' <<<"$done_line" | grep -o '[0-9]*' || true)"
  features="$(grep -o 'ft: [0-9]*' <<<"$done_line" | grep -o '[0-9]*' || true)"
  if [ "$result" != ok ] || ls "$OUT/findings/$name"/* >/dev/null 2>&1; then
    result=FAILED
    failed=1
  fi
  printf '%-16s %-7s %12s %8s %8s\n' "$name" "$result" "${execs:-?}" "${edges:-?}" "${features:-?}"
done
if [ "$failed" -ne 0 ]; then
  echo "Fuzzing found problems: see $OUT/logs/ and $OUT/findings/" >&2
  for name in "${TARGETS[@]}"; do
    if [ "$(cat "$OUT/logs/$name.status" 2>/dev/null)" != ok ]; then
      echo "---- $name" >&2
      grep -E -A12 'ERROR: |fuzz finding|runtime error' "$OUT/logs/$name.log" | head -40 | cut -c1-240 >&2 || true
    fi
  done
  exit 1
fi
