#!/usr/bin/env bash
# Starts the stand-in school server (devserver) for a client run and points
# a config folder of its own at it.
#
#   scripts/start-devserver.sh <devserver program> <config folder> [devserver options...]
#
# Prints the server's process id on stdout once the server itself has said
# that both its ports listen; the server's own lines go to stderr. The
# client must then be started with ORBEL_CONFIG_DIR=<config folder>, so that
# it talks to this server and no other: every endpoint of [HttpUrl] in that
# folder's config.ini, the download host included, names this server.
#
# The default ports are 18080 (HTTP) and 18081 (channel); the environment
# variables ORBEL_DEVSERVER_HTTP_PORT and ORBEL_DEVSERVER_WS_PORT change them.
# When one of them is taken by another program the server starts on free
# ports instead and says so; with ORBEL_DEVSERVER_FIXED_PORTS=1 it stops
# with a message instead.
set -euo pipefail

program=$1
config=$2
shift 2
http_port=${ORBEL_DEVSERVER_HTTP_PORT:-18080}
ws_port=${ORBEL_DEVSERVER_WS_PORT:-18081}

port_taken() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

how_to_free() {
    echo "  see which program holds it: ss -ltnp 'sport = :$1'  (then stop that program)" >&2
}

for port in "$http_port" "$ws_port"; do
    if port_taken "$port"; then
        echo "Port $port is taken by another program." >&2
        how_to_free "$port"
        if [ "${ORBEL_DEVSERVER_FIXED_PORTS:-0}" = 1 ]; then
            echo "Not starting: free the port, or run without ORBEL_DEVSERVER_FIXED_PORTS to use free ports." >&2
            exit 1
        fi
        echo "The stand-in server starts on free ports instead." >&2
        http_port=0
        ws_port=0
    fi
done

mkdir -p "$config"
ready="$config/devserver.ready"
rm -f "$ready"
# The server's lines go to the terminal, never into our stdout.
"$program" --http-port "$http_port" --ws-port "$ws_port" --ready-file "$ready" "$@" >&2 &
server=$!

# Only the file the server writes once it listens counts: a port that
# answers may belong to somebody else.
for _ in $(seq 200); do
    [ -s "$ready" ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        wait "$server" || true
        echo "The stand-in server did not start (HTTP port $http_port, channel port $ws_port): see its message above." >&2
        [ "$http_port" != 0 ] && how_to_free "$http_port" && how_to_free "$ws_port"
        exit 1
    fi
    sleep 0.05
done
if [ ! -s "$ready" ]; then
    kill "$server" 2>/dev/null || true
    echo "The stand-in server did not say it was ready within 10 s (HTTP port $http_port); stopped it." >&2
    exit 1
fi
http_port=$(sed -n 's/^http_port=//p' "$ready")
ws_port=$(sed -n 's/^ws_port=//p' "$ready")

# Rewrites the server's keys of [HttpUrl] and keeps every other setting of
# earlier runs (devices, the signed-in account, the installed version).
ini="$config/config.ini"
touch "$ini"
awk -v http="http://127.0.0.1:$http_port/" -v ws="$ws_port" '
    function ours() {
        print "http=" http
        print "HostUrl=127.0.0.1"
        print "wsPort=" ws
        print "VersionInfoDownloadHostUrl=" http "download"
        done = 1
    }
    /^\[/ { group = $0; print; if (group == "[HttpUrl]") ours(); next }
    group == "[HttpUrl]" && /^(http|HostUrl|wsPort|VersionInfoDownloadHostUrl)[ \t]*=/ { next }
    { print }
    END { if (!done) { print ""; print "[HttpUrl]"; ours() } }
' "$ini" >"$ini.new"
mv "$ini.new" "$ini"

echo "The stand-in server listens on http://127.0.0.1:$http_port/ (channel port $ws_port); client settings in $config" >&2
echo "$server"
