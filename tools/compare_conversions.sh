#!/usr/bin/env bash
# Converts files through a form's area (command 48 opens, command 50 saves) with two builds'
# hosts and compares the bytes they write: a change that must leave a reader's or a writer's
# output as it was is checked over many files at once.
#
#   tools/compare_conversions.sh BEFORE AFTER INTYPE OUTTYPE FILE...
#     BEFORE, AFTER: folders holding qvhost, libqvmorva.so, libqvplatform.so, module-resources
#                    and host-resources (as the README's QV_BASELINE_DIR folder)
#     INTYPE, OUTTYPE: the file types command 48 and command 50 take ("HTML", "RTF ", "DOC8")
# Prints each file whose outputs differ, then the counts. QV_FONTS is left as the caller has it.
set -uo pipefail
before=$(realpath "${1:?usage: compare_conversions.sh BEFORE AFTER INTYPE OUTTYPE FILE...}")
after=$(realpath "${2:?}"); intype=${3:?}; outtype=${4:?}; shift 4
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
export HOME=$work/home; mkdir -p "$HOME" "$work/kept"
convert() {  # HOSTDIR IN OUT
  local dir=$1 in=$2 out=$3 script=$work/conv.qvs
  printf 'set name "Qvbase"\nset version 0x670\nstart -1\nform conv 20 20 660 440\narea doc create form at conv 10 10 640 420\ncommand 48 area doc hosttext "%s" text "%s"\ncommand 28 area doc result long\ncommand 50 area doc hosttext "%s" text "%s"\ncommand 28 area doc result long\n' \
    "$in" "$intype" "$out" "$outtype" > "$script"
  (cd "$work" && LD_LIBRARY_PATH=$dir timeout 300 "$dir/qvhost" --module "$dir/libqvmorva.so" \
    --resources "$dir/module-resources" --host-resources "$dir/host-resources" --folder "$work/kept" \
    "$script" > "$out.log" 2>&1)
}
same=0 differ=0 neither=0
for file in "$@"; do
  file=$(realpath "$file"); rm -f "$work/before.out" "$work/after.out"
  convert "$before" "$file" "$work/before.out"
  convert "$after" "$file" "$work/after.out"
  if [ ! -f "$work/before.out" ] && [ ! -f "$work/after.out" ]; then neither=$((neither + 1)); echo "written by neither: $file"
  elif cmp -s "$work/before.out" "$work/after.out"; then same=$((same + 1))
  else differ=$((differ + 1)); echo "different: $file"; fi
done
echo "identical $same, different $differ, written by neither $neither"
[ "$differ" -eq 0 ]
