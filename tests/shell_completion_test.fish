# Loads the fish completion script and asks fish for completions.
# Usage: fish shell_completion_test.fish COMPLETION_SCRIPT
source $argv[1]; or exit 1
set failures 0
# expect "WANTED" COMMAND_LINE: the completions (without descriptions), sorted.
function expect
    set wanted $argv[1]
    set got (complete -C"$argv[2]" | string replace -r '\t.*' '' | sort | string join ' ')
    if test "$got" != "$wanted"
        echo "FAIL: '$argv[2]' completes to '$got', not '$wanted'"
        set -g failures (math $failures + 1)
    end
end
expect "diagonal mirror none rotate" "sumgrid --generate 3 --symmetry "
expect "beyond easy expert hard medium" "sumgrid --generate 3 --difficulty "
expect "--generate --givens --grade" "sumgrid --g"
expect "--seed --spare --suggest --symmetry" "sumgrid --s"
expect "--jobs" "sumgrid --batch --jo"
expect "--json" "sumgrid --count --js"
test $failures -eq 0; and echo "fish completion ok"
exit $failures
