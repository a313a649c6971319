#!/usr/bin/env bash
# Makes the build with a signer that tests/e2e/signed_e2e.py runs: a key pair
# made once in DIR/key (the private half signs the tests' scripts), and in DIR
# the installer configured with its public half, built with the same
# compiler and build type as the build that runs the tests. Only what the tests
# run is built: the installer and the test of its install command, which it
# then runs.
#
# Usage: signed_build.sh SOURCE_DIR DIR BUILD_TYPE CXX_COMPILER
set -euo pipefail
source_dir=$1 dir=$2 build_type=$3 compiler=$4

mkdir -p "$dir/key"
if [ ! -f "$dir/key/signer" ]; then
  ssh-keygen -q -t ed25519 -N '' -C 'zelvo end-to-end tests' -f "$dir/key/signer"
fi
cmake -S "$source_dir" -B "$dir" \
  -DCMAKE_BUILD_TYPE="$build_type" -DCMAKE_CXX_COMPILER="$compiler" \
  -DZELVO_INSTALL_SCRIPT_HOST=localhost \
  -DZELVO_INSTALL_SCRIPT_SIGNER="$(cat "$dir/key/signer.pub")" \
  -DZELVO_BUILD_BENCHMARKS=OFF -DZELVO_PACKAGING=OFF > "$dir/configure.log" ||
  { cat "$dir/configure.log"; exit 1; }
start=$SECONDS
cmake --build "$dir" --target zelvo-installer zelvo_install_command_tests \
  -j "$(nproc)" > "$dir/build.log" || { tail -50 "$dir/build.log"; exit 1; }
echo "the build with a signer took $((SECONDS - start)) s"
"$dir/tests/zelvo_install_command_tests"
