#!/usr/bin/env bash
# Makes 32-bit Windows programs runnable on this 64-bit-only kernel: Wine's
# 32-bit half (wine32:i386) runs under qemu-user's i386 emulation, which the
# kernel starts through binfmt_misc. Needs root. Idempotent.
#
# Exit status: 0 when 32-bit programs can run; 3 when this machine cannot
# (binfmt_misc cannot be mounted or written), after saying so; else 1.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "setup-win32-emulation: needs root" >&2
  exit 1
fi

if ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed' ||
   ! dpkg-query -W -f='${Status}' qemu-user 2>/dev/null | grep -q 'install ok installed'; then
  echo "setup-win32-emulation: installing wine32:i386 and qemu-user"
  dpkg --add-architecture i386
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    wine32:i386 qemu-user >/dev/null
fi

binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/register" ] && ! mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null; then
  echo "setup-win32-emulation: cannot mount binfmt_misc here: 32-bit programs cannot run" >&2
  exit 3
fi
if [ ! -e "$binfmt/qemu-i386" ]; then
  # i386 ELF executables (EM_386), as qemu-user's own binfmt rules match
  # them; F opens the interpreter now, so it works in any mount namespace.
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  if ! echo ":qemu-i386:M::$magic:$mask:/usr/bin/qemu-i386:F" >"$binfmt/register" 2>/dev/null; then
    echo "setup-win32-emulation: cannot register qemu-i386 with binfmt_misc: 32-bit programs cannot run" >&2
    exit 3
  fi
fi
echo "setup-win32-emulation: 32-bit programs run through $(cat "$binfmt/qemu-i386" | sed -n 's/^interpreter //p')"
