#!/usr/bin/env bash
# Loads the bash completion script as bash-completion would and asks it for
# completions as bash does, setting COMP_WORDS and COMP_CWORD (bash splits
# "--symmetry=r" into "--symmetry" "=" "r"). Its options are those --help
# lists, so that neither can drift from the other.
# Usage: shell_completion_test.sh COMPLETION_SCRIPT SUMGRID
set -u
script=$1
sumgrid=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
# shellcheck source=/dev/null
source "$script" || exit 1
complete -p sumgrid | grep -q -- '-F _sumgrid' || { echo "sumgrid has no completion function"; exit 1; }

failures=0
# expect "WANTED REPLIES" WORD...: completes the last word of the line.
expect() {
  local wanted=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _sumgrid
  local got="${COMPREPLY[*]}"
  if [[ $got != "$wanted" ]]; then
    echo "FAIL: '$*' completes to '$got', not '$wanted'"
    failures=$((failures + 1))
  fi
}

expect "--generate --givens --grade" sumgrid --g
expect "--difficulty" sumgrid --generate 3 --di
expect "easy expert" sumgrid --generate 3 --difficulty e
expect "easy medium hard expert beyond" sumgrid --generate 3 --difficulty ""
expect "mirror" sumgrid --generate 3 --symmetry m
expect "rotate" sumgrid --generate 3 --symmetry = r
expect "none rotate mirror diagonal" sumgrid --generate 3 --symmetry =
expect "" sumgrid --generate 3 --seed ""
expect "" sumgrid --generate 3 --givens 1
expect "--jobs" sumgrid --batch --jo
expect "--json" sumgrid --count --js
expect "" sumgrid --generate 3 -j ""

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
touch "$folder/book.txt" "$folder/a puzzle.txt" "$folder/other.txt"
cd "$folder" || exit 1
expect "book.txt" sumgrid --count bo
expect "a puzzle.txt" sumgrid a
expect "book.txt" sumgrid --batch = bo
expect "book.txt" sumgrid --batch bo

# Every option of --help, and nothing else, for "-".
help_options=$("$sumgrid" --help | grep -oE '^  (-[a-z], )?--?[a-z]+' | grep -oE -- '--?[a-z]+' | sort)
COMP_WORDS=(sumgrid -)
COMP_CWORD=1
COMPREPLY=()
_sumgrid
offered=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
if [[ $help_options != "$offered" ]]; then
  echo "FAIL: the options offered differ from --help's:"
  diff <(echo "$help_options") <(echo "$offered")
  failures=$((failures + 1))
fi
[[ $(wc -l <<<"$offered") -ge 17 ]] || { echo "FAIL: too few options offered"; failures=$((failures + 1)); }

((failures == 0)) && echo "bash completion ok"
exit $((failures > 0))
