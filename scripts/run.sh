#!/usr/bin/env bash
# Sets up what is missing, builds and starts Tarvo. The first time, when the
# program folder has no database, it makes one with the demo data and an
# application user ADMIN, asking for its password unless
# TARVO_ADMIN_PASSWORD is set.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
export TARVO_HOME="${TARVO_HOME:-$BUILD_DIR/bin}"

database="$TARVO_HOME/data/tarvo33.mdb"
if [ ! -e "$database" ]; then
  echo "No hay base de datos en $database: se crea una con los datos de demostración."
  admin_password="${TARVO_ADMIN_PASSWORD:-}"
  if [ -z "$admin_password" ]; then
    read -r -s -p "Contraseña del usuario ADMIN: " admin_password; echo
    read -r -s -p "Repita la contraseña: " repeated; echo
    if [ "$admin_password" != "$repeated" ]; then
      echo "Las contraseñas no coinciden." >&2
      exit 1
    fi
    unset repeated
  fi
  # The folders the default settings name, next to the database.
  mkdir -p "$TARVO_HOME/data/RECIBOS" "$TARVO_HOME/data/EXPORT" "$TARVO_HOME/data/BACKUP"
  TARVO_MAKEDB_ADMIN_PASSWORD="$admin_password" "$BUILD_DIR/bin/tarvo-makedb" \
    --database "$database" --admin-user ADMIN --admin-password-env TARVO_MAKEDB_ADMIN_PASSWORD --demo
  unset admin_password
fi

exec "$BUILD_DIR/bin/tarvo" "$@"
