#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the store tests and the scale benchmark: its own data folder
# and socket folder under DIR, no TCP port, trust authentication for the local socket only.
#
#   scripts/pg-cluster.sh start DIR   # creates and starts it; prints its connection URL
#   scripts/pg-cluster.sh stop DIR    # stops it (DIR can then be removed)
#
# PostgreSQL refuses to run as root: as root, the cluster runs as the postgres user.
set -euo pipefail

usage() { echo "usage: $0 start|stop DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
[ "$1" = --help ] && usage
dir=$(realpath -m "$2")
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] || { echo "$0: PostgreSQL is not installed (bash scripts/setup.sh)" >&2; exit 1; }
as=()
if [ "$(id -u)" -eq 0 ]; then
    as=(runuser -u postgres --)
fi

case "$1" in
start)
    mkdir -p "$dir"
    chmod 755 "$dir"
    if [ ${#as[@]} -gt 0 ]; then
        chown postgres: "$dir"
    fi
    "${as[@]}" "$bin/initdb" -D "$dir/data" -U tarvik --auth=trust --encoding=UTF8 --locale=C >"$dir/initdb.log"
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-k $dir -c listen_addresses='' -c max_connections=200" start >/dev/null
    echo "postgresql://tarvik@/postgres?host=$dir"
    ;;
stop)
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    ;;
*)
    usage
    ;;
esac
