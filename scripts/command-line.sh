# Sourced by the scripts: the arguments a script takes, and how many jobs
# its builds and test runs use.

# Stops with one line and status 2 for a command line the script refuses.
refuse() {
    echo "$(basename "$0"): $1 (see --help)" >&2
    exit 2
}

# take_arguments LEAST MOST "$@": prints the script's $usage and exits for
# --help; refuses any other option and fewer than LEAST or more than MOST
# arguments.
take_arguments() {
    local least=$1 most=$2 argument
    shift 2
    for argument in "$@"; do
        if [ "$argument" = --help ]; then
            printf '%s\n' "$usage"
            exit 0
        fi
    done
    for argument in "$@"; do
        case $argument in
        -*) refuse "unknown option '$argument'" ;;
        esac
    done
    [ $# -ge "$least" ] || refuse "too few arguments"
    [ $# -le "$most" ] || refuse "unexpected argument '${*:most+1:1}'"
}

# CMake's own setting, else one job per processor.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
