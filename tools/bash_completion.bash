# bash completion of arrmodel and arrdsign: their modes, the options of each
# mode, the values of the options that take one of a few words, and array
# file names.  The modes and options are read from the program's own --help
# (as the manual page is), so the completion knows what the program knows.
#
# Installed as share/bash-completion/completions/arrmodel and .../arrdsign.

# The modes of a program: the "PROGRAM MODE ..." lines of its usage.
_yagi_arrays_modes() {
  local prog=$1 name=${1##*/}
  "$prog" --help 2>/dev/null | sed -n -e 's/^Usage: /       /' \
    -e "s/^ *${name} \\([a-z][a-z]*\\)\\( .*\\)\\{0,1\\}\$/\\1/p"
}

# The help text of a mode.
_yagi_arrays_help() {
  "$1" "$2" --help 2>/dev/null
}

# Array files: *.DAT and *.dat but the analysis program's own data and
# result files, and folders to go on in.
_yagi_arrays_array_files() {
  local cur=$1 f base
  local IFS=$'\n'
  for f in $(compgen -f -- "$cur"); do
    if [[ -d $f ]]; then
      COMPREPLY+=("$f")
      continue
    fi
    base=${f##*/}
    case ${base^^} in
      GAUSS32.DAT | IB_AMPL.DAT | IB_PHASE.DAT | ELEVPATT.DAT | AZIMPATT.DAT | SWEEPSWR.DAT | SWEEPGAN.DAT) ;;
      *.DAT) COMPREPLY+=("$f") ;;
    esac
  done
}

_yagi_arrays() {
  local prog=${COMP_WORDS[0]}
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()

  if ((COMP_CWORD == 1)); then
    COMPREPLY=($(compgen -W "$(_yagi_arrays_modes "$prog") --help --version" -- "$cur"))
    return
  fi

  local mode=${COMP_WORDS[1]} help
  help=$(_yagi_arrays_help "$prog" "$mode") || return

  # The value of an option: the words of "--name a|b|c" in the usage.
  if [[ $prev == --* ]]; then
    local choices
    choices=$(printf '%s\n' "$help" | grep -o -- "${prev} [a-z]*\(|[a-z]*\)\{1,\}" | head -n 1)
    if [[ -n $choices ]]; then
      choices=${choices#* }
      COMPREPLY=($(compgen -W "${choices//|/ }" -- "$cur"))
      return
    fi
    # Another option with a value (an upper-case name after it in the help):
    # nothing to complete but the value itself.
    if printf '%s\n' "$help" | grep -q -- "^ *${prev} [A-Z]"; then
      return
    fi
  fi

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(printf '%s\n' "$help" | grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u)" -- "$cur"))
    return
  fi

  # A file: the array file of arrmodel's modes, any file for arrdsign write;
  # readline adds the "/" of a folder.
  compopt -o filenames 2>/dev/null
  if [[ ${prog##*/} == arrdsign ]]; then
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$cur"))
  else
    _yagi_arrays_array_files "$cur"
  fi
}

complete -F _yagi_arrays arrmodel arrdsign
