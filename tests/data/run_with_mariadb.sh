#!/usr/bin/env bash
# Starts a private MariaDB server (temporary data folder, its own socket and
# a free loopback port), runs the given test program against it, and stops
# the server by its pid; further arguments go to the program. Exits 77
# (skipped) when MariaDB is not installed.
set -u
program=$1
mariadbd=$(command -v mariadbd || echo /usr/sbin/mariadbd)
install_db=$(command -v mariadb-install-db || echo /usr/bin/mariadb-install-db)
if [ ! -x "$mariadbd" ] || [ ! -x "$install_db" ]; then
  echo "SKIPPED: the MariaDB server (mariadb-server) is not installed"
  exit 77
fi
dir=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
user=$(id -un)
# Each server keeps its temporary tables in its own folder: servers set up
# side by side in /tmp clash over the names of their bootstrap tables.
mkdir -p "$dir/tmp"
if ! TMPDIR="$dir/tmp" "$install_db" --no-defaults --datadir="$dir/data" --user="$user" --skip-test-db \
     --auth-root-authentication-method=normal >"$dir/install.log" 2>&1; then
  cat "$dir/install.log"
  echo "FAILED: the test server's data folder could not be made"
  exit 1
fi
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
TMPDIR="$dir/tmp" "$mariadbd" --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --socket="$dir/mysqld.sock" --port="$port" \
  --bind-address=127.0.0.1 --skip-grant-tables --skip-log-bin --user="$user" \
  --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" --innodb-buffer-pool-size=16M &
pid=$!
for _ in $(seq 1 150); do
  [ -S "$dir/mysqld.sock" ] && break
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 0.2
done
if [ ! -S "$dir/mysqld.sock" ]; then
  cat "$dir/error.log"
  echo "FAILED: the test server did not start"
  exit 1
fi
KORVANT_TEST_MYSQL_PORT=$port KORVANT_TEST_MYSQL_SOCKET="$dir/mysqld.sock" "$program" "${@:2}"
