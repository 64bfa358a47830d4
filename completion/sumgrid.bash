# bash completion for sumgrid: its options, the names --difficulty and
# --symmetry take, and file names for FILE and --batch. Needs only bash's
# own compgen and complete, not the bash-completion package's helpers.

_sumgrid() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # bash splits "--difficulty=ha" at the '=' into "--difficulty" "=" "ha".
  if [[ $cur == "=" ]]; then
    cur=
  elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  COMPREPLY=()
  case $prev in
    --difficulty)
      COMPREPLY=($(compgen -W "easy medium hard expert beyond" -- "$cur"))
      return
      ;;
    --symmetry)
      COMPREPLY=($(compgen -W "none rotate mirror diagonal" -- "$cur"))
      return
      ;;
    --max | --generate | --seed | --givens | --jobs | -j)
      return # a number: nothing to offer
      ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--count --all --max --batch --generate --seed --difficulty
      --symmetry --givens --explain --hint --grade --spare --suggest --jobs --json --help --version -h
      -j" \
      -- "$cur"))
    return
  fi
  compopt -o filenames 2>/dev/null
  local IFS=$'\n'
  COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _sumgrid sumgrid
