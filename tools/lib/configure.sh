# Sourced by the scripts that build: the one configuration of the build
# folders, so that what tools/demo.sh has built tools/test.sh and
# tools/package-check.sh use as it is, without compiling it again.

# configure_build FOLDER [CMAKE OPTIONS...]: warnings are errors in every build.
configure_build() {
  local folder=$1
  shift
  cmake -S . -B "$folder" -DDSL_WERROR=ON "$@" >/dev/null
}
