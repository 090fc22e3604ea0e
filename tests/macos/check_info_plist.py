"""Runs the Info.plist writer on the compiled-in manifest and reads its output
with a property-list parser: the file must be a well-formed plist holding the
bundle's entries with the manifest's values. The Info.plist that configuring
the build wrote from the manifest's constants, which is the one the bundle
gets, must be the same file byte for byte.

usage: check_info_plist.py <orvane_info_plist> <template> <work folder> <configured Info.plist>
"""
import os
import plistlib
import subprocess
import sys

EXPECTED = {
    "CFBundleName": "Orvane",
    "CFBundleDisplayName": "Orvane",
    "CFBundleIdentifier": "com.qelt.orvane.desktop",
    "CFBundleShortVersionString": "1.0.0",
    "CFBundleVersion": "1.0.0",
    "CFBundleExecutable": "orvane_desktop",
    "CFBundleIconFile": "icon.icns",
    "CFBundlePackageType": "APPL",
    "CFBundleInfoDictionaryVersion": "6.0",
    "LSMinimumSystemVersion": "11.0",
    "NSHighResolutionCapable": True,
}


def main() -> int:
    tool, template, work, configured = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    output = os.path.join(work, "Info.plist")
    subprocess.run([tool, template, output, "orvane_desktop"], check=True)
    with open(output, "rb") as plist_file:
        entries = plistlib.load(plist_file)
    wrong = {key: entries.get(key) for key, value in EXPECTED.items() if entries.get(key) != value}
    if wrong:
        print(f"entries that differ from the manifest's values: {wrong}")
        return 1
    if "NSHumanReadableCopyright" in entries:
        print("the manifest sets no copyright, yet the bundle claims one")
        return 1
    with open(output, "rb") as written, open(configured, "rb") as configured_file:
        if written.read() != configured_file.read():
            print(f"{configured} differs from the Info.plist written from the manifest ({output})")
            return 1
    print(f"{len(entries)} entries, all as expected, and the configured Info.plist is the same")
    return 0


if __name__ == "__main__":
    sys.exit(main())
