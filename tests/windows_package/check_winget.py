#!/usr/bin/python3
"""Checks the winget manifests that scripts/package-windows --winget wrote beside the MSIs: each
file against winget's published schema for its type, and the set against the MSIs it describes
(their addresses, SHA-256 and codes) and against itself (one package and version, both locales).

    check_winget.py PACKAGES VERSION BASE_URL
"""
import hashlib
import json
import re
import subprocess
import sys
from pathlib import Path

import jsonschema
import yaml

SCHEMAS = Path(__file__).resolve().parent / "winget-schemas"
MANIFEST_VERSION = "1.12.0"
KANA = re.compile("[\u3040-\u30ff]")


def fail(message):
    sys.exit(f"winget manifests: FAILED: {message}")


def msi_properties(msi):
    table = subprocess.run(["msiinfo", "export", str(msi), "Property"], check=True,
                           capture_output=True, text=True).stdout
    return dict(line.split("\t", 1) for line in table.replace("\r", "").splitlines() if "\t" in line)


def load_set(folder):
    """The manifests by type; a locale manifest by its locale."""
    manifests = {}
    for path in sorted(folder.glob("*.yaml")):
        text = path.read_text(encoding="utf-8")
        manifest = yaml.safe_load(text)
        kind = manifest.get("ManifestType")
        schema = json.loads((SCHEMAS / f"manifest.{kind}.{MANIFEST_VERSION}.json").read_text())
        try:
            jsonschema.Draft7Validator(schema).validate(manifest)
        except jsonschema.ValidationError as error:
            fail(f"{path.name} does not validate: {error.message} at {list(error.absolute_path)}")
        # winget checks the first line against the schema's id, without regard to case.
        header = f"# yaml-language-server: $schema={schema['$id']}\n"
        if not text.lower().startswith(header.lower()):
            fail(f"{path.name} does not name its schema {schema['$id']}")
        key = manifest["PackageLocale"] if kind == "locale" else kind
        if key in manifests:
            fail(f"two manifests of {key}")
        manifests[key] = manifest
    return manifests


def main():
    packages, version, base_url = Path(sys.argv[1]), sys.argv[2], sys.argv[3].rstrip("/")
    manifests = load_set(packages / "winget")
    if set(manifests) != {"version", "installer", "defaultLocale", "ja-JP"}:
        fail(f"the set holds {sorted(manifests)}")
    if {(m["PackageIdentifier"], m["PackageVersion"]) for m in manifests.values()} != {
            (manifests["version"]["PackageIdentifier"], version)}:
        fail("the manifests name more than one package or another version")
    default = manifests["defaultLocale"]
    if not manifests["version"]["DefaultLocale"] == default["PackageLocale"] == "en-US":
        fail("the default locale is not the English one")
    japanese = manifests["ja-JP"]
    for field in ("PackageName", "Publisher", "ShortDescription", "Description"):
        if not KANA.search(japanese[field]) or KANA.search(default.get(field, "")):
            fail(f"{field} is not Japanese in ja-JP and English in en-US")

    installer = manifests["installer"]
    if installer["InstallerType"] != "msi" or installer["Scope"] != "machine":
        fail("the installers are not MSIs for the whole machine")
    by_arch = {entry["Architecture"]: entry for entry in installer["Installers"]}
    if sorted(by_arch) != ["x64", "x86"]:
        fail(f"the installers are for {sorted(by_arch)}")
    for arch, entry in by_arch.items():
        msi = packages / f"perimo-{version}-{arch}.msi"
        if entry["InstallerUrl"] != f"{base_url}/{msi.name}":
            fail(f"{arch}: the installer is at {entry['InstallerUrl']}")
        if entry["InstallerSha256"].lower() != hashlib.sha256(msi.read_bytes()).hexdigest():
            fail(f"{arch}: the SHA-256 is not that of {msi.name}")
        properties = msi_properties(msi)
        apps = entry["AppsAndFeaturesEntries"]
        if (entry["ProductCode"], apps[0]["ProductCode"], apps[0]["UpgradeCode"]) != (
                properties["ProductCode"], properties["ProductCode"], properties["UpgradeCode"]):
            fail(f"{arch}: the codes are not those of {msi.name}")
        if (apps[0]["DisplayName"], apps[0]["Publisher"]) != (
                properties["ProductName"], properties["Manufacturer"]):
            fail(f"{arch}: the Apps & features entry is not the one {msi.name} makes")
    print(f"ok: winget manifests {MANIFEST_VERSION} for {version} (x64, x86; en-US, ja-JP)"
          " validate and match the MSIs")


if __name__ == "__main__":
    main()
