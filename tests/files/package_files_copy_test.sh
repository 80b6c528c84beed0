#!/bin/bash
# The desktop's copy of a program's files (cmake/kit_files.cmake run as a script), as a
# parallel build runs it: several programs of one folder bring the same files beside
# themselves at once. Every copy must succeed and leave the whole tree, and a file changed
# since is copied again. Plain copy_directory steps into a fresh folder fail here about
# one time in two.
# usage: package_files_copy_test.sh CMAKE KIT_FILES_CMAKE SOURCE_FOLDER
cmake=$1 script=$2 from=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copy() {
  "$cmake" "-DKIT_FILES_FROM=$1" "-DKIT_FILES_TO=$work/out/assets" \
    "-DKIT_FILES_LOCK=$work/copy.lock" -P "$script"
}

cp -r "$from" "$work/from"
for round in $(seq 1 10); do
  rm -rf "$work/out"
  pids=()
  for program in 1 2 3 4; do
    copy "$work/from" 2>"$work/err.$program" & pids+=($!)
  done
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" ||
      { cat "$work/err.$((i + 1))" >&2; echo "FAIL: round $round: copy $((i + 1)) failed" >&2; exit 1; }
  done
  diff -r "$work/from" "$work/out/assets" >&2 ||
    { echo "FAIL: round $round: the copy differs from its folder" >&2; exit 1; }
done
echo "10 rounds of four copies at once into a fresh folder: all whole"

# A rebuild brings an edited file (a newer time) again.
touch -d '1 hour ago' "$work/out/assets"/*
first=$(ls "$work/from" | head -n 1)
echo changed >"$work/from/$first"
copy "$work/from" || exit 1
cmp -s "$work/from/$first" "$work/out/assets/$first" ||
  { echo "FAIL: $first, changed since the last copy, was not copied again" >&2; exit 1; }
echo "a file changed since the last copy is copied again"
