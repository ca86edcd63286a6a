# Fetching the packages of scripts/sources.manifest into the download cache, and the input stamps that decide
# whether a generated data folder is current. Sourced by scripts/make-refdata and scripts/make-geodata.
#
# The cache (.cache/refdata of the checkout) keeps each source unpacked under src/FOLDER with a file
# src/FOLDER/.source naming what it holds (kind, name, version, sha256, folder, members); the tarballs and .debs
# are dropped once unpacked (the FlightGear one alone is 1.3 GB). A source whose .source matches its manifest
# line is used as it is, so a second run needs no network.
#
# A data folder's stamp lists its inputs (the sources as fetched, the scripts, the generator's own sources, the
# system's time zone data) and a hash over that list; the folder is built again when the hash differs.
# SKYLOOM_SOURCES_MANIFEST names another manifest (used to try a changed or broken source without editing the
# committed one).

fetch_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fetch_manifest=${SKYLOOM_SOURCES_MANIFEST:-$fetch_root/scripts/sources.manifest}
# The checkout keeps its download cache inside; an installed copy (read-only) uses the user's cache folder.
if [ -n "${SKYLOOM_CACHE:-}" ]; then
  fetch_cache=$SKYLOOM_CACHE
elif [ -w "$fetch_root" ]; then
  fetch_cache=$fetch_root/.cache/refdata
else
  fetch_cache=${XDG_CACHE_HOME:-$HOME/.cache}/skyloom/refdata
fi
fetch_src=$fetch_cache/src
fetch_program=${fetch_program:-$(basename "$0")}
fetch_inputs=()   # lines for the stamp, one per source used by this run
fetch_apt_updated=

# Earlier versions of these scripts kept the tarballs and .debs beside src/, and FlightGear's navaids unpacked
# as src/nav.dat; nothing reads them now.
rm -f "$fetch_cache"/*.tgz "$fetch_cache"/*.deb "$fetch_src/nav.dat"
# Downloads of a run that was interrupted (the FlightGear one would leave 1.3 GB behind).
[ -d "$fetch_cache" ] && find "$fetch_cache" -maxdepth 1 -name 'tmp.*' -mmin +120 -exec rm -rf {} + 2>/dev/null || true

fetch_die() {
  echo "$fetch_program: $*" >&2
  exit 1
}
fetch_warn() {
  echo "$fetch_program: warning: $*" >&2
}

# Prints the manifest line of a source, found by its folder, or stops. The scripts ask for folders (what the
# generators read), so a source can be replaced by another package in the manifest alone.
fetch_manifest_line() {  # folder
  [ -f "$fetch_manifest" ] || fetch_die "the sources manifest $fetch_manifest is missing"
  local line
  line=$(awk -v n="$1" '$1 !~ /^#/ && $5 == n { print; exit }' "$fetch_manifest")
  [ -n "$line" ] || fetch_die "no source for $1 in $fetch_manifest"
  echo "$line"
}

# Makes sure src/FOLDER holds the source the manifest names for it; records what it holds for the stamp.
fetch_source() {  # folder
  local line
  line=$(fetch_manifest_line "$1") || exit 1
  local -a f
  read -ra f <<< "$line"
  [ ${#f[@]} -ge 5 ] || fetch_die "the manifest line for $1 needs kind, name, version, sha256 and folder"
  mkdir -p "$fetch_src"
  case ${f[0]} in
    npm) fetch_npm "${f[@]:1}" ;;
    deb) fetch_deb "${f[@]:1}" ;;
    *) fetch_die "unknown source kind '${f[0]}' for $1 in $fetch_manifest" ;;
  esac
  fetch_inputs+=("source $(cat "$fetch_src/${f[4]}/.source")")
}

fetch_tmpdir() {
  mkdir -p "$fetch_cache"
  mktemp -d "$fetch_cache/tmp.XXXXXX"
}

# Checks a downloaded file against the recorded checksum ("-" when none is recorded yet).
fetch_check_sha() {  # file name version recorded -> prints the file's sha256
  local actual
  actual=$(sha256sum "$1" | cut -d' ' -f1)
  if [ "$4" = "-" ]; then
    fetch_warn "no sha256 recorded for $2 $3; this download's is $actual"
  elif [ "$4" != "$actual" ]; then
    fetch_die "$2 $3: sha256 $actual does not match the recorded $4 (a changed upload, or a damaged download)"
  fi
  echo "$actual"
}

# True when src/FOLDER holds what a manifest line asks for; a line with no checksum yet ("-") takes the one
# that was fetched for it.
fetch_holds() {  # kind name version sha256 folder [member...]
  local have
  have=$(cat "$fetch_src/$5/.source" 2>/dev/null) || return 1
  local -a h
  read -ra h <<< "$have"
  [ "$4" = "-" ] && h[3]=-
  [ "${h[*]}" = "$*" ]
}

# Replaces src/FOLDER by what unpack() leaves in a fresh folder, with the .source written last so an
# interrupted unpack is fetched again.
fetch_install() {  # folder description
  rm -rf "$fetch_src/$1.new"
  mv "$fetch_unpacked" "$fetch_src/$1.new"
  printf '%s\n' "$2" > "$fetch_src/$1.new/.source"
  rm -rf "$fetch_src/$1"
  mv "$fetch_src/$1.new" "$fetch_src/$1"
}

fetch_npm() {  # name version sha256 folder
  local name=$1 version=$2 sha=$3 folder=$4
  fetch_holds npm "$@" && return 0
  echo "$fetch_program: fetching npm package $name@$version" >&2
  local tmp
  tmp=$(fetch_tmpdir)
  if ! (cd "$tmp" && npm pack --loglevel=error "$name@$version" > pack.out 2> pack.err); then
    echo "$fetch_program: npm pack $name@$version failed:" >&2
    cat "$tmp/pack.err" >&2
    rm -rf "$tmp"
    fetch_die "could not fetch npm package $name@$version"
  fi
  local tgz
  tgz=$tmp/$(tail -1 "$tmp/pack.out")
  [ -f "$tgz" ] || { rm -rf "$tmp"; fetch_die "npm pack $name@$version wrote no tarball"; }
  sha=$(fetch_check_sha "$tgz" "$name" "$version" "$sha") || { rm -rf "$tmp"; exit 1; }
  mkdir "$tmp/unpacked"
  tar -xzf "$tgz" -C "$tmp/unpacked" || { rm -rf "$tmp"; fetch_die "could not unpack $tgz"; }
  fetch_unpacked=$tmp/unpacked
  fetch_install "$folder" "npm $name $version $sha $folder"
  rm -rf "$tmp"
}

fetch_apt_update() {
  [ -n "$fetch_apt_updated" ] && return 0
  fetch_apt_updated=1
  echo "$fetch_program: refreshing the package lists (apt-get update)" >&2
  apt-get update -qq >&2 || fetch_warn "apt-get update failed (see above); going on with the lists there are"
}

# Whether the package lists know this version (apt-cache show NAME=VERSION succeeds for any version).
fetch_deb_known() {  # name version
  apt-cache madison "$1" 2>/dev/null | awk -F'|' '{ gsub(/ /, "", $2); print $2 }' | grep -qxF -- "$2"
}

fetch_deb() {  # name version sha256 folder member...
  local name=$1 version=$2 sha=$3 folder=$4
  shift 4
  local -a members=("$@")
  [ ${#members[@]} -gt 0 ] || fetch_die "the manifest line of $name names no members to keep"
  fetch_holds deb "$name" "$version" "$sha" "$folder" "${members[@]}" && return 0
  local have
  have=$(cat "$fetch_src/$folder/.source" 2>/dev/null || true)

  # The recorded version while the archive has it; else the current one, and the data built from it.
  local get=$version
  if ! fetch_deb_known "$name" "$version"; then
    # A source fetched earlier in place of the recorded version stands until the manifest is brought up to date.
    local -a h
    read -ra h <<< "$have"
    if [ "${h[0]:-}" = deb ] && [ "${h[1]:-}" = "$name" ] && [ "${have#* * * * * }" = "${members[*]}" ] &&
        fetch_deb_known "$name" "${h[2]}"; then
      fetch_warn "$name $version is not in the package lists; using $name ${h[2]} fetched earlier. Record it in" \
        "$fetch_manifest: deb $name ${h[2]} ${h[3]} $folder ${members[*]}"
      return 0
    fi
    fetch_apt_update
  fi
  if ! fetch_deb_known "$name" "$version"; then
    local current
    current=$(apt-cache policy "$name" 2>/dev/null | sed -n 's/^ *Candidate: //p')
    if [ -n "$current" ] && [ "$current" != "(none)" ]; then
      fetch_warn "$name $version is no longer in Debian's archive; fetching the current $current instead" \
        "(the data is built from it; record the version and sha256 printed below in $fetch_manifest)"
      get=$current
    fi
    # With no version at all, the download below fails and apt-get says why.
  fi

  echo "$fetch_program: fetching Debian package $name $get" >&2
  local tmp
  tmp=$(fetch_tmpdir)
  if ! (cd "$tmp" && apt-get download "$name=$get" > download.out 2> download.err); then
    if [ -z "$fetch_apt_updated" ]; then
      # Package lists older than the archive name files it has dropped; one refresh, then one more try.
      fetch_apt_update
      (cd "$tmp" && apt-get download "$name=$get" > download.out 2> download.err) || true
    fi
  fi
  local -a debs=("$tmp"/*.deb)
  if [ ! -f "${debs[0]}" ]; then
    echo "$fetch_program: apt-get download $name=$get failed:" >&2
    cat "$tmp/download.err" >&2
    rm -rf "$tmp"
    fetch_die "could not fetch Debian package $name $get"
  fi
  local actual
  if [ "$get" = "$version" ]; then
    actual=$(fetch_check_sha "${debs[0]}" "$name" "$get" "$sha") || { rm -rf "$tmp"; exit 1; }
  else
    actual=$(sha256sum "${debs[0]}" | cut -d' ' -f1)
    fetch_warn "record in $fetch_manifest: deb $name $get $actual $folder ${members[*]}"
  fi
  mkdir "$tmp/unpacked"
  if ! dpkg-deb --fsys-tarfile "${debs[0]}" | tar -x -C "$tmp/unpacked" --wildcards "${members[@]}"; then
    rm -rf "$tmp"
    fetch_die "could not unpack ${members[*]} from $name $get (see above)"
  fi
  fetch_unpacked=$tmp/unpacked
  fetch_install "$folder" "deb $name $get $actual $folder ${members[*]}"
  rm -rf "$tmp"
}

# Adds files to the stamp's inputs, by content (paths relative to the checkout).
fetch_input_files() {  # file...
  local f
  for f in "$@"; do
    [ -f "$f" ] || fetch_die "input $f is missing"
    fetch_inputs+=("file ${f#"$fetch_root"/} $(sha256sum "$f" | cut -d' ' -f1)")
  done
}

# The time zone data comes from the system; its package version stands for its contents.
fetch_input_tzdata() {
  fetch_inputs+=("system tzdata $(dpkg-query -W -f='${Version}' tzdata 2>/dev/null || echo unknown)")
}

# The stamp file: "inputs SHA256" and then the inputs it was made from, one a line.
fetch_stamp_text() {
  local list
  list=$(printf '%s\n' "${fetch_inputs[@]}")
  printf 'inputs %s\n%s\n' "$(printf '%s\n' "$list" | sha256sum | cut -d' ' -f1)" "$list"
}

# True when the stamp names the same inputs; otherwise says what changed (a data folder built anew says so).
fetch_stamp_current() {  # stamp
  local stamp=$1
  [ -f "$stamp" ] || return 1
  local now
  now=$(fetch_stamp_text)
  [ "$(head -1 "$stamp")" = "$(head -1 <<< "$now")" ] && return 0
  echo "$fetch_program: inputs changed since $(dirname "$stamp") was built:" >&2
  diff <(tail -n +2 "$stamp") <(tail -n +2 <<< "$now") | grep '^[<>]' | sed 's/^</  was/; s/^>/  now/' >&2 || true
  return 1
}

fetch_stamp_write() {  # stamp
  fetch_stamp_text > "$1"
}
