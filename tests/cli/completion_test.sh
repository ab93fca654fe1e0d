#!/usr/bin/env bash
# The shell completions against the program: bash's completes as expected, and both know every
# option and every choice that `strcrypt encrypt --help`, `decrypt --help`, `decryptor --help`
# and `scan --help` list, so that a new option cannot be forgotten in them.
# Usage: completion_test.sh STRCRYPT COMPLETION-DIRECTORY
set -uo pipefail
strcrypt=$1
bash_completion=$2/strcrypt
zsh_completion=$2/_strcrypt
failures=0

fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# shellcheck source=/dev/null
source "$bash_completion"

# What bash offers for the command line $1, the cursor at its end.
completions() {
  read -ra COMP_WORDS <<<"$1"
  [[ $1 == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _strcrypt
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {  # expect LINE EXPECTED
  local actual
  actual=$(completions "$1")
  if [[ $actual == "$2" ]]; then echo "ok   '$1'"; else fail "'$1': expected '$2', got '$actual'"; fi
}

expect "strcrypt " "--help --version decrypt decryptor encrypt scan"
expect "strcrypt enc" "encrypt"
expect "strcrypt encrypt -f " "all c code javascript list python raw text"
expect "strcrypt decryptor " "c javascript python"
expect "strcrypt decryptor javascript --m" "--module"
expect "strcrypt encrypt --format = l" "list"
expect "strcrypt decrypt -a des --input r" "raw"
expect "strcrypt encrypt --k" "--keep-spaces"
expect "strcrypt decrypt --k" ""
expect "strcrypt decrypt -p " ""
expect "strcrypt scan --encoding " "gbk utf-8"
expect "strcrypt scan --j" "--json"
expect "strcrypt scan --lists -a " "des rc4"

# Every option and choice of the help, in both completions.
for command in encrypt decrypt decryptor scan; do
  help=$("$strcrypt" "$command" --help) || fail "$command --help"
  offered=" $(completions "strcrypt $command -") "
  while read -r option choices; do
    [[ $offered == *" $option "* ]] || fail "bash does not offer $option for $command"
    grep -q -- "$option" "$zsh_completion" || fail "zsh does not know $option"
    [[ -z $choices ]] && continue
    expected=$(tr ',' '\n' <<<"$choices" | sort | tr '\n' ' ' | sed 's/ $//')
    actual=$(completions "strcrypt $command $option ")
    [[ $actual == "$expected" ]] || fail "bash offers '$actual' after $option, the help '$expected'"
    grep -q -- "(${choices//,/ })" "$zsh_completion" || fail "zsh does not offer ($choices) for $option"
  done < <(sed -nE 's/^  (-[a-z],)?(--[a-z-]+)( TEXT(:\{([^}]*)\})?)?.*/\2 \5/p' <<<"$help")
done

if command -v zsh >/dev/null; then
  zsh -n "$zsh_completion" || fail "zsh cannot parse $zsh_completion"
fi

if [[ $failures -gt 0 ]]; then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
