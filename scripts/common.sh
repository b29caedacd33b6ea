# Shared by the start and test scripts: installs missing Debian packages,
# then configures and builds one build folder.

# Packages to build and run the program.
# The fonts stand in for faces the window asks for that Linux lacks.
QUILLABY_RUN_PACKAGES=(cmake ninja-build g++ libsqlite3-dev qt6-base-dev
    fonts-liberation2 fonts-dejavu-core)
# Further packages for the test suite.
QUILLABY_TEST_PACKAGES=(libgtest-dev)

quillaby_fail() {
    echo "quillaby: $*" >&2
    exit 1
}

# Installs those of the given packages that are missing, as root directly or
# through sudo.
quillaby_install_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    command -v apt-get >/dev/null ||
        quillaby_fail "these packages are missing and there is no apt-get to install them: ${missing[*]}"
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null && { [ -t 0 ] || sudo -n true 2>/dev/null; }; then
            as_root=(sudo)
        else
            quillaby_fail "these packages are missing: ${missing[*]}
Installing them needs root or sudo: apt-get install ${missing[*]}"
        fi
    fi
    echo "quillaby: installing ${missing[*]}"
    quillaby_as_root apt-get update -qq ||
        quillaby_fail "apt-get update failed (installing packages needs root or sudo)"
    quillaby_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends "${missing[@]}" || quillaby_fail "installing ${missing[*]} failed"
}

# Runs a command as root: directly when we are root, otherwise through sudo.
quillaby_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Builds the program in build/, keeping the tests when the test script has
# set them up there.
quillaby_build_program() {
    local testing=OFF
    grep -qs '^BUILD_TESTING:BOOL=ON' "$QUILLABY_ROOT/build/CMakeCache.txt" && testing=ON
    quillaby_build "$QUILLABY_ROOT/build" -DBUILD_TESTING=$testing
}

# Starts a headless X server on a free display; sets QUILLABY_DISPLAY and
# QUILLABY_XVFB (its process id). Extra arguments go to Xvfb.
quillaby_start_xvfb() {
    local number_file
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 "$@" 3>"$number_file" >/dev/null 2>&1 &
    QUILLABY_XVFB=$!
    local _
    for _ in $(seq 100); do
        [ -s "$number_file" ] && break
        sleep 0.1
    done
    [ -s "$number_file" ] || quillaby_fail "Xvfb did not start"
    QUILLABY_DISPLAY=:$(head -n 1 "$number_file")
    rm -f "$number_file"
}

# quillaby_configure FOLDER [CMAKE_OPTION...]: configures FOLDER.
quillaby_configure() {
    local folder=$1
    shift
    local options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "$@")
    # Warnings fail the build in CI, where the code must stay clean.
    [ "${CI:-}" = true ] && options+=(-DQUILLABY_WARNINGS_AS_ERRORS=ON)
    cmake -S "$QUILLABY_ROOT" -B "$folder" -G Ninja "${options[@]}" >/dev/null ||
        quillaby_fail "configuring $folder failed"
}

# quillaby_build FOLDER [CMAKE_OPTION...]: configures FOLDER once, then builds it.
quillaby_build() {
    quillaby_configure "$@"
    cmake --build "$1" || quillaby_fail "building $1 failed"
}

# quillaby_build_target FOLDER TARGET [CMAKE_OPTION...]: the same, building
# only TARGET and what it needs.
quillaby_build_target() {
    local folder=$1 target=$2
    shift 2
    quillaby_configure "$folder" "$@"
    cmake --build "$folder" --target "$target" || quillaby_fail "building $target in $folder failed"
}

QUILLABY_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
