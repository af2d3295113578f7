# winget's manifests for the MSIs, as winget's community repository keeps a version of a
# package: the version, the installers of both architectures (read from the MSIs as built), and
# the package's texts in English, the default, and in Japanese. Sourced by
# scripts/package-windows, after texts.sh.

winget_id=PerimoWorkshop.Perimo
# The newest manifest version the community repository's validation takes; the tests check the
# manifests against its schemas (tests/windows_package/winget-schemas/).
winget_manifest_version=1.12.0

# A YAML string in double quotes, so that a version such as 1.0 stays a string.
yaml_string() {
  local text=${1//\\/\\\\}
  printf '"%s"' "${text//\"/\\\"}"
}

# A property of an MSI, from its Property table.
msi_property() {
  msiinfo export "$1" Property | tr -d '\r' | sed -n "s/^$2\t//p"
}

# The lines every manifest of the set begins with: the schema an editor checks it against, and
# the package and version it belongs to. winget_head TYPE VERSION
winget_head() {
  printf '# yaml-language-server: $schema=https://aka.ms/winget-manifest.%s.%s.schema.json\n\n' \
    "$1" "$winget_manifest_version"
  printf 'PackageIdentifier: %s\nPackageVersion: %s\n' "$winget_id" "$(yaml_string "$2")"
}

# ... and the lines it ends with. winget_tail TYPE
winget_tail() {
  printf 'ManifestType: %s\nManifestVersion: %s\n' "$1" "$winget_manifest_version"
}

# One MSI's entry in the installer manifest. The entry in Apps & features is the MSI's own: its
# name, publisher and codes. Its version is the package's, so it needs no mapping of its own.
# winget_installer ARCH MSI URL
winget_installer() {
  local product_code
  product_code=$(msi_property "$2" ProductCode)
  cat <<YAML
  - Architecture: $1
    InstallerUrl: $(yaml_string "$3")
    InstallerSha256: $(sha256sum "$2" | cut -c1-64 | tr a-f A-F)
    ProductCode: $(yaml_string "$product_code")
    AppsAndFeaturesEntries:
      - DisplayName: $(yaml_string "$(msi_property "$2" ProductName)")
        Publisher: $(yaml_string "$(msi_property "$2" Manufacturer)")
        ProductCode: $(yaml_string "$product_code")
        UpgradeCode: $(yaml_string "$(msi_property "$2" UpgradeCode)")
YAML
}

# The package's texts in one locale; another locale takes what it leaves out (the moniker, the
# copyright) from the default. winget_locale TYPE LOCALE LANGUAGE PUBLISHER NAME
winget_locale() {
  printf 'PackageLocale: %s\n' "$2"
  printf 'Publisher: %s\n' "$(yaml_string "$4")"
  printf 'PackageName: %s\n' "$(yaml_string "$5")"
  [ "$1" = locale ] || printf 'Moniker: perimo\n'
  printf 'License: MIT\n'
  [ "$1" = locale ] || printf 'Copyright: %s\n' "$(yaml_string "$(grep -m1 '^Copyright' LICENSE)")"
  printf 'ShortDescription: %s\n' "$(yaml_string "$(package_summary "$3")")"
  printf 'Description: %s\n' "$(yaml_string "$(package_description "$3")")"
}

# Writes the set for the MSIs in DIR into DIR/winget, each installer to be downloaded from
# BASE_URL followed by its file name. write_winget_manifests DIR VERSION BASE_URL
write_winget_manifests() {
  local packages=$1 version=$2 base=${3%/}
  local set=$packages/winget
  local x64=$packages/perimo-$version-x64.msi
  mkdir -p "$set"
  {
    winget_head version "$version"
    printf 'DefaultLocale: en-US\n'
    winget_tail version
  } >"$set/$winget_id.yaml"
  {
    winget_head installer "$version"
    # What both MSIs share: their language, their kind, an install for every user of the
    # machine, and the types they have "Open with" offer the program for.
    printf 'InstallerLocale: ja-JP\nInstallerType: msi\nScope: machine\n'
    printf 'FileExtensions:\n  - log\n  - txt\nInstallers:\n'
    local arch
    for arch in x64 x86; do
      winget_installer "$arch" "$packages/perimo-$version-$arch.msi" \
        "$base/perimo-$version-$arch.msi"
    done
    winget_tail installer
  } >"$set/$winget_id.installer.yaml"
  {
    winget_head defaultLocale "$version"
    winget_locale defaultLocale en-US en "Perimo workshop" Perimo
    winget_tail defaultLocale
  } >"$set/$winget_id.locale.en-US.yaml"
  {
    winget_head locale "$version"
    winget_locale locale ja-JP ja "$(msi_property "$x64" Manufacturer)" \
      "$(msi_property "$x64" ProductName)"
    winget_tail locale
  } >"$set/$winget_id.locale.ja-JP.yaml"
}
