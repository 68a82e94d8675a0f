#!/usr/bin/env bash
# Builds the archive fuzz targets with clang's libFuzzer (and AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each a few seconds on seeds made
# by the archive writer. Any crash or sanitizer report fails.
#   fuzz_smoke.sh SOURCE_DIR WORK_DIR SEEDS_PROGRAM [SECONDS_EACH]
set -euo pipefail
src=$1
work=$2
seeds_tool=$3
seconds=${4:-5}
cxx=${CLANG_CXX:-clang++}
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all
       -I"$src")

mkdir -p "$work/obj"
objs=()
pids=()
# At most four compilers at a time.
for f in "$src"/archive/*.cpp "$src"/platform/system/*.cpp; do
  o="$work/obj/$(basename "$(dirname "$f")")_$(basename "$f" .cpp).o"
  "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$f" -o "$o" &
  pids+=($!)
  objs+=("$o")
  if [ ${#pids[@]} -ge 4 ]; then
    for p in "${pids[@]}"; do wait "$p"; done
    pids=()
  fi
done
for p in "${pids[@]}"; do wait "$p"; done

rm -rf "$work/seeds"
"$seeds_tool" "$work/seeds"
for target in lz image file path; do
  "$cxx" "${flags[@]}" -fsanitize=fuzzer "$src/fuzz/archive_$target.cpp" "${objs[@]}" -o "$work/fuzz_archive_$target"
  corpus="$work/corpus_$target"
  mkdir -p "$corpus"
  seeds=()
  case $target in
    lz) seeds=("$work/seeds/lz") ;;
    path) ;;  # paths need no seeds
    *) seeds=("$work/seeds/archive") ;;
  esac
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$work/fuzz_archive_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus" "${seeds[@]}"
done
