# fish completion for tarvo: options, then file names; after "--" only file
# names.

set -g __tarvo_options --literal -m -mn -mu -mt -mnu -n1 -n2 -n3 -n4 -n5 -n6 \
    -n7 --json --changes --import --edit --wait= -q --quiet -h --help \
    --version --

# The names that begin with the word typed, unescaped; a directory with "/"
# (a name that begins with "-" is never taken for an option).
function __tarvo_files
    set -l typed (string unescape -- "$argv[1]")
    for path in "$typed"*
        if test -d "$path"
            echo "$path/"
        else
            echo "$path"
        end
    end
end

function __tarvo_complete
    set -l words (commandline -opc)
    set -l current (commandline -ct)
    # The word after --import is its document, whatever it looks like.
    set -l i 2
    while test $i -le (count $words)
        switch $words[$i]
            case --import
                if test $i -eq (count $words)
                    # The document: a file, or - for standard input.
                    __tarvo_files $current
                    echo -
                    return
                end
                set i (math $i + 1)
            case --
                __tarvo_files $current
                return
        end
        set i (math $i + 1)
    end
    # --wait takes its seconds after "=", not as the next word.
    test "$words[-1]" = --wait; and return
    switch $current
        case '--wait=*'
            # SECONDS: nothing to offer.
            return
        case '--import=*'
            for path in (__tarvo_files (string replace -- --import= '' $current)) -
                echo --import=$path
            end
            return
        case '-*'
            printf '%s\n' $__tarvo_options
            return
    end
    __tarvo_files $current
end

complete -c tarvo -f -a '(__tarvo_complete)'
