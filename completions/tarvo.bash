# bash completion for tarvo                                -*- shell-script -*-
# Options, then file names; after "--" only file names.

_tarvo()
{
    local cur prev words cword split
    _init_completion -s || return

    # The word after --import is its document, whatever it looks like.
    local i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} == --import ]]; then
            ((i++))
        elif [[ ${words[i]} == -- ]]; then
            _filedir
            return
        fi
    done

    case $prev in
        --wait)
            # SECONDS: nothing to offer.
            return
            ;;
        --import)
            # The document: a file, or - for standard input.
            _filedir
            [[ -z $cur || $cur == - ]] && COMPREPLY+=(-)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--literal -m -mn -mu -mt -mnu
            -n1 -n2 -n3 -n4 -n5 -n6 -n7 --json --changes --import --edit --wait=
            -q --quiet -h --help --version --' -- "$cur")
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi

    _filedir
} &&
    complete -F _tarvo tarvo

# ex: filetype=sh
