#!/bin/sh
# Runs a test with the database engine's locks in a folder of its own, so
# that nothing a test does to the engine reaches another test, another run
# of the suite or any other Firebird program on the machine. The folder is
# short (the engine names its files inside it) and goes afterwards.
zamky=$(mktemp -d /tmp/fbl.XXXXXX) || exit 1
trap 'rm -rf "$zamky"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
FIREBIRD_LOCK=$zamky "$@"
