#!/bin/sh
# Runs a 32-bit Windows program under Debian's 32-bit Wine (wine32:i386):
#
#   wine32.sh WINE PROGRAM.exe ARGS...
#
# 32-bit Wine is itself a 32-bit x86 Linux program. A kernel built or booted
# without support for those (no IA32 emulation) cannot start it, and under
# qemu-i386 it does not get as far as creating its prefix; then this exits
# with 77, which ctest reports as a skipped test, saying why.
wine=$1
shift
if ! "$wine" --version >/dev/null 2>&1; then
    echo "skipped: $wine does not start: this kernel runs no 32-bit x86 programs (IA32 emulation is off)"
    exit 77
fi
exec "$wine" "$@"
