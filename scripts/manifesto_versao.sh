#!/bin/sh
# Writes the signed manifest published beside a release file (as
# "<file>.sig"): its bare name, the release's version and its SHA-256,
# signed with the maker's Ed25519 private key (PEM), which never leaves the
# signing machine. The program refuses a manifest that names another file,
# other bytes, or a version not newer than the one running.
#   scripts/manifesto_versao.sh <chave-privada.pem> <arquivo> <versao>
set -eu
if [ $# -ne 3 ]; then
    echo "uso: $0 <chave-privada.pem> <arquivo> <versao a.b.c>" >&2
    exit 2
fi
chave=$1 arquivo=$2 versao=$3
case $versao in
    *[!0-9.]* | '' ) echo "versão inválida: $versao" >&2; exit 2 ;;
esac
nome=$(basename -- "$arquivo")
soma=$(sha256sum -- "$arquivo" | cut -d' ' -f1)
texto=$(mktemp)
assinatura=$(mktemp)
trap 'rm -f "$texto" "$assinatura"' EXIT
printf 'arquivo=%s\nversao=%s\nsha256=%s\n' "$nome" "$versao" "$soma" > "$texto"
openssl pkeyutl -sign -rawin -inkey "$chave" -in "$texto" -out "$assinatura"
{ cat "$texto"; printf 'assinatura=%s\n' "$(base64 -w0 < "$assinatura")"; } > "$arquivo.sig"
echo "$arquivo.sig"
