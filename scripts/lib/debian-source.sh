# Debian's source packages for the libraries the builds link statically, from the mirror this
# machine's own apt configuration names (the machine's sources stay as they are). Sourced.

# The Debian mirror this machine's own apt configuration uses (not its security archive).
# A machine may have either kind of sources file, or both: a missing one is no failure.
machine_mirror() {
  {
    awk '/^URIs:/ {for (i = 2; i <= NF; i++) print $i}' /etc/apt/sources.list.d/*.sources \
      2>/dev/null || true
    awk '$1 == "deb" {for (i = 2; i <= NF; i++) {
           if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; continue }
           print $i; break }}' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null ||
      true
  } | grep -v -- '-security' | grep -E '^(https?|file|ftp):' | sed -n 1p
}

# fetch_source PACKAGE WORK: Debian's source package unpacked in WORK, through a private apt
# configuration there that knows Debian's source packages; prints its folder.
fetch_source() {
  local package=$1 work=$2 apt=$2/apt
  if [ ! -f "$apt/updated" ]; then
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    mirror=$(machine_mirror || true)
    if [ -z "$mirror" ]; then
      echo "$(basename "$0"): no Debian mirror in this machine's apt configuration" >&2
      exit 1
    fi
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
      "$mirror $codename main" >"$apt/sources.list"
    cat >"$apt/apt.conf" <<CONF
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "/nonexistent";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
APT::Sandbox::User "root";
CONF
    APT_CONFIG=$apt/apt.conf apt-get update -qq
    touch "$apt/updated"
  fi
  (cd "$work" && APT_CONFIG=$apt/apt.conf apt-get source -qq "$package" >/dev/null 2>&1)
  find "$work" -maxdepth 1 -type d -name "$package-*" | sort | tail -n 1
}
