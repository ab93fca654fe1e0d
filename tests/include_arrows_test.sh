#!/usr/bin/env bash
# Every `#include "folder/..."` in the program's folders against the table of allowed arrows in
# CONTRIBUTING.md, the one place that states them. Usage: include_arrows_test.sh SOURCE-TREE
set -uo pipefail
tree=$1
source "$tree/tests/support/script_helpers.sh"

# The rows of the table: the folder, then the folders it may include, each in backquotes.
declare -A allowed=()
while IFS= read -r row; do
  mapfile -t names < <(grep -o '`[a-z0-9_/]*/`' <<<"$row" | tr -d '`')
  [[ ${#names[@]} -gt 0 ]] || continue
  allowed[${names[0]}]=" ${names[*]} "  # a folder may always include itself
  for name in "${names[@]:1}"; do [[ -v allowed[$name] ]] || allowed[$name]=""; done
done < <(sed -n '/^| Folder | May include |$/,/^$/p' "$tree/CONTRIBUTING.md" | tail -n +3)
[[ -v allowed[core/] && -v allowed[app/] ]] || fail "no table of arrows in CONTRIBUTING.md"

# The folder a path lies in: the longest folder of the table that holds it.
folder_of() {
  local best=''
  for folder in "${!allowed[@]}"; do
    [[ "$1" == "$folder"* && ${#folder} -gt ${#best} ]] && best=$folder
  done
  echo "$best"
}

violations=0
for folder in "${!allowed[@]}"; do
  [[ -n "${allowed[$folder]}" ]] || continue  # named only as a target
  while IFS= read -r file; do
    relative=${file#"$tree"/}
    [[ "$(folder_of "$relative")" == "$folder" ]] || continue  # a folder of its own
    while IFS= read -r included; do
      target=$(folder_of "$included")
      if [[ -z "$target" || "${allowed[$folder]}" != *" $target "* ]]; then
        echo "FAIL $relative includes $included: $folder may not include ${target:-that folder}"
        violations=$((violations + 1))
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file")
  done < <(find "$tree/$folder" -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \))
done
[[ $violations -eq 0 ]] || exit 1
echo "ok   every include follows the table of arrows"
