#!/usr/bin/env bash
# Makes a self-signed certificate for localhost and 127.0.0.1, for the local
# HTTPS server of the tests.
#   make_cert.sh DIR  ->  DIR/cert.pem (also the CA bundle to trust) and DIR/key.pem
# Clients trust it through CURL_CA_BUNDLE=DIR/cert.pem.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
dir=$1
mkdir -p "$dir"
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 2 \
  -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
  -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,digitalSignature,keyEncipherment,keyCertSign" \
  -addext "extendedKeyUsage=serverAuth" \
  -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null
chmod 600 "$dir/key.pem"
