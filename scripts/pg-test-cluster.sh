#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests and benchmarks.
#
#   scripts/pg-test-cluster.sh start STATE   initdb into a new temporary folder, start the
#                                            server there and write the folder's path to STATE
#   scripts/pg-test-cluster.sh stop STATE    stop that server and remove its folder and STATE
#
# The server listens on a Unix socket in its own folder only (no TCP). PostgreSQL
# refuses to run as root: as root, the folder belongs to the unprivileged user
# "postgres" (or "nobody") and the server runs as that user. Every start makes
# its own folder, so several runs can share the machine. A watchdog stops the
# server after ANTEMORTEM_PG_LIFETIME seconds (default 3 hours) should nobody
# stop it. ANTEMORTEM_PG_PRELOAD names server libraries to load at start
# (shared_preload_libraries, e.g. pg_stat_statements for the benchmarks).
#
# Inside the folder: the socket (port 5432), "pgpass" (mode 0600, for
# PGPASSFILE) and "server.log". Roles: the superuser "postgres" (trusted on the
# socket), the role "zariz_user" that holds the system's rights, and the
# workstation login "zariz_app" (password authentication, granted zariz_user
# without inheriting it) and a login "zariz_outsider" that is not granted it.
set -euo pipefail

usage() { echo "usage: $0 start|stop STATE" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
state=$2

bindir=""
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then bindir=$d; break; fi
done

run_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

case "$action" in
start)
  if [ -z "$bindir" ]; then
    echo "PostgreSQL server programs (initdb, pg_ctl) not found: install the package postgresql (scripts/install-deps.sh)." >&2
    exit 1
  fi
  owner=$(id -un)
  if [ "$(id -u)" -eq 0 ]; then
    owner=postgres
    id -u postgres >/dev/null 2>&1 || owner=nobody
  fi
  dir=$(mktemp -d "${TMPDIR:-/tmp}/antemortem-pg.XXXXXX")
  chmod 700 "$dir"
  [ "$(id -u)" -ne 0 ] || chown "$owner" "$dir"
  password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  run_as_owner "$bindir/initdb" -D "$dir/data" -U postgres -E UTF8 --no-locale --auth-local=trust \
      --auth-host=reject >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; rm -rf "$dir"; exit 1; }
  cat >"$dir/data/pg_hba.conf" <<HBA
local all postgres trust
local all all scram-sha-256
HBA
  cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$dir'
port = 5432
max_connections = 120
fsync = off
synchronous_commit = off
full_page_writes = off
CONF
  if [ -n "${ANTEMORTEM_PG_PRELOAD:-}" ]; then
    echo "shared_preload_libraries = '$ANTEMORTEM_PG_PRELOAD'" >>"$dir/data/postgresql.conf"
  fi
  if ! run_as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null; then
    echo "The PostgreSQL test server did not start:" >&2
    cat "$dir/server.log" >&2 || true
    rm -rf "$dir"
    exit 1
  fi
  PGPASSWORD= "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p 5432 -U postgres -d postgres <<SQL
CREATE ROLE zariz_user NOLOGIN;
CREATE ROLE zariz_app LOGIN NOINHERIT PASSWORD '$password';
CREATE ROLE zariz_outsider LOGIN PASSWORD '$password';
GRANT zariz_user TO zariz_app;
SQL
  umask 077
  printf '*:*:*:zariz_app:%s\n*:*:*:zariz_outsider:%s\n' "$password" "$password" >"$dir/pgpass"
  [ "$(id -u)" -ne 0 ] || chown root "$dir/pgpass"
  # The watchdog: no stdin/stdout of the caller's, in a session of its own.
  lifetime=${ANTEMORTEM_PG_LIFETIME:-10800}
  setsid bash -c "sleep $lifetime; [ \"\$(cat '$state' 2>/dev/null)\" = '$dir' ] && bash '$0' stop '$state'" \
    </dev/null >/dev/null 2>&1 &
  echo $! >"$dir/watchdog.pid"
  echo "$dir" >"$state"
  echo "PostgreSQL test server in $dir"
  ;;
stop)
  [ -f "$state" ] || exit 0
  dir=$(cat "$state")
  case "$dir" in */antemortem-pg.*) ;; *) echo "Not a test cluster folder: $dir" >&2; exit 1 ;; esac
  owner=$(stat -c %U "$dir" 2>/dev/null || id -un)
  if [ -n "$bindir" ] && [ -d "$dir/data" ]; then
    run_as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  if [ -f "$dir/watchdog.pid" ]; then
    watchdog=$(cat "$dir/watchdog.pid")
    [ "$watchdog" = "$$" ] || [ "$watchdog" = "$PPID" ] || kill "$watchdog" 2>/dev/null || true
  fi
  rm -rf "$dir"
  rm -f "$state"
  ;;
*) usage ;;
esac
