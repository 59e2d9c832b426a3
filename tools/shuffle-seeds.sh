#!/bin/sh
# Runs test entries in many orders and names the orders they fail in.
#
#   tools/shuffle-seeds.sh BUILD_DIR [FIRST_SEED [COUNT [ENTRY_REGEX [JOBS]]]]
#
# Every whole-binary ctest entry of BUILD_DIR whose name matches ENTRY_REGEX
# (default: all of them) runs once per seed FIRST_SEED (default 1) to
# FIRST_SEED+COUNT-1 (default 30 seeds), through ctest, so each run has the
# entry's own environment and shard, in exactly the order CI gets when gtest
# picks that seed. JOBS runs (default 3) go at once, niced. A line per failing
# run names the entry, the seed and the cases that failed, and its whole
# output is kept in BUILD_DIR/shuffle-seeds/ENTRY.SEED.log; the exit status is
# 1 when any run failed.
#
# To repeat one failing run:
#   GTEST_RANDOM_SEED=SEED ctest --test-dir BUILD_DIR -R '^ENTRY$' --output-on-failure
set -e
if [ $# -lt 1 ]; then
  sed -n '2,17s/^# \{0,1\}//p' "$0" >&2
  exit 2
fi
BUILD=$1
FIRST=${2:-1}
COUNT=${3:-30}
REGEX=${4:-.}
JOBS=${5:-3}
LOGS="$BUILD/shuffle-seeds"
mkdir -p "$LOGS"

# The single-case entries of cases that could hang run unshuffled: their
# order does not vary.
entries=$(ctest --test-dir "$BUILD" -N | sed -n 's/^ *Test *#[0-9]*: \(test_[^ ]*\)$/\1/p' | grep -E -- "$REGEX" || true)
if [ -z "$entries" ]; then
  echo "no entry matches $REGEX in $BUILD" >&2
  exit 2
fi

# One run, given the entry and the seed; prints a line naming its outcome.
run_one='
log="$LOGS/$1.$2.log"
if GTEST_RANDOM_SEED=$2 nice ctest --test-dir "$BUILD" -R "^$1\$" --output-on-failure >"$log" 2>&1; then
  echo "pass $1 seed $2"
  rm -f "$log"
else
  failed=$(sed -n "s/^\[  FAILED  \] \([^ ,]*\).*/\1/p" "$log" | sort -u | tr "\n" " ")
  echo "FAIL $1 seed $2: ${failed:-see $log}"
fi'

# Seed by seed, so that a run stopped early has tried every entry as often.
results="$LOGS/results.$$"
seed=$FIRST
while [ "$seed" -lt $((FIRST + COUNT)) ]; do
  for entry in $entries; do
    echo "$entry $seed"
  done
  seed=$((seed + 1))
done | BUILD=$BUILD LOGS=$LOGS xargs -P "$JOBS" -n 2 sh -c "$run_one" run_one | tee "$results" | grep '^FAIL' || true

echo "$(grep -c '^pass' "$results") passed, $(grep -c '^FAIL' "$results") failed"
status=0
grep -q '^FAIL' "$results" && status=1
rm -f "$results"
exit $status
