# Sourced by the scripts that need Debian packages: which of them are
# missing, and installing those (with sudo when not root).
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# Sets the array `need` to the packages of the arguments not installed.
missing_packages() {
  need=()
  local pkg
  for pkg in "$@"; do have_pkg "$pkg" || need+=("$pkg"); done
}

# install_packages LABEL PACKAGE...: installs those that are missing.
install_packages() {
  local label="$1"
  shift
  missing_packages "$@"
  [ ${#need[@]} -eq 0 ] && return 0
  echo "$label: installing ${need[*]}"
  local sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${need[@]}"
}
