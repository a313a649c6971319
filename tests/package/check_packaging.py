#!/usr/bin/env python3
"""Checks what `cmake --install` and the macOS bundle get, from a built tree.

  check_packaging.py SOURCE_DIR BUILD_DIR VERSION

Installs into a fresh prefix (the install must be relocatable) and checks there:
every file of the desktop integration, the icon sizes, the desktop entry and the
AppStream entry with the ecosystem's validators, and their texts against the
installer's own catalogue and start-up code. Then checks the generated .icns
(every size, read back by icns2png and by its own structure) and Info.plist
(well-formed, the keys the bundle needs). Prints every failure; exits 1 on any.
"""

import plistlib
import re
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

APP_ID = "com.zelvo.Installer"
APP_NAME = "Zelvo Installer"
THEME_SIZES = (48, 128, 256)
ICNS_SIZES = (16, 32, 48, 128, 256, 512, 1024)

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(*command):
    """Runs a validator; its output goes into the failure when it fails."""
    result = subprocess.run(command, capture_output=True, text=True)
    check(result.returncode == 0,
          f"{' '.join(map(str, command))} failed ({result.returncode}):\n"
          f"{result.stdout}{result.stderr}")
    return result


def png_size(path):
    data = path.read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def catalogue_texts(source):
    """The window title and subtitle, in Chinese and English, from the catalogue."""
    text = (source / "src/l10n/l10n.cc").read_text(encoding="utf-8")
    subtitle = re.search(
        r'L10n::Subtitle\(\) const \{\s*return Pick\("([^"]*)",\s*"([^"]*)"\)', text)
    title = re.search(r'L10n::WindowTitle\(\) const \{\s*return "([^"]*)"', text)
    if not check(subtitle and title, "l10n.cc: Subtitle() or WindowTitle() not found"):
        sys.exit(1)
    return {"title": title.group(1), "subtitle_zh": subtitle.group(1),
            "subtitle_en": subtitle.group(2)}


def desktop_entry(path):
    entry = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        if "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            entry[key] = value
    return entry


def check_installed_tree(source, build, version, texts):
    with tempfile.TemporaryDirectory(prefix="zelvo-install-") as root:
        usr = Path(root) / "usr"
        run("cmake", "--install", build, "--prefix", usr)
        share = usr / "share"
        desktop = share / "applications" / f"{APP_ID}.desktop"
        metainfo = share / "metainfo" / f"{APP_ID}.metainfo.xml"
        expected = [usr / "bin/zelvo-installer", desktop, metainfo,
                    share / f"icons/hicolor/scalable/apps/{APP_ID}.svg",
                    share / "man/man1/zelvo-installer.1.gz",
                    share / "doc/zelvo-installer/copyright",
                    share / "doc/zelvo-installer/changelog.gz"]
        expected += [share / f"icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in THEME_SIZES]
        missing = [str(p.relative_to(root)) for p in expected if not p.is_file()]
        if not check(not missing, f"not installed: {missing}"):
            return
        for size in THEME_SIZES:
            png = share / f"icons/hicolor/{size}x{size}/apps/{APP_ID}.png"
            check(png_size(png) == (size, size),
                  f"{png.name} in {size}x{size} is {png_size(png)}")
        check((share / f"icons/hicolor/scalable/apps/{APP_ID}.svg").read_bytes() ==
              (source / "resources/AppIcon.svg").read_bytes(),
              "the scalable icon is not resources/AppIcon.svg")

        run("desktop-file-validate", desktop)
        # Validates the AppStream entry together with the desktop entry it names.
        run("appstreamcli", "validate-tree", "--no-net", root)

        entry = desktop_entry(desktop)
        wanted = {
            "Type": "Application",
            "Name": texts["title"],
            "Name[zh_CN]": texts["title"],
            "Comment": texts["subtitle_en"],
            "Comment[zh_CN]": texts["subtitle_zh"],
            "Icon": APP_ID,
            "Exec": "zelvo-installer",
            "StartupWMClass": application_name(source),
            # The window ends the launch's busy feedback (startup notification,
            # xdg-activation).
            "StartupNotify": "true",
        }
        for key, value in wanted.items():
            check(entry.get(key) == value,
                  f"desktop entry {key}={entry.get(key)!r}, expected {value!r}")
        check(desktop.name == desktop_file_name(source) + ".desktop",
              f"{desktop.name} is not the desktop file name the program sets")

        text = metainfo.read_text(encoding="utf-8")
        for needle in (f'<release version="{version}"',
                       f"<summary>{texts['subtitle_en']}</summary>",
                       f'<summary xml:lang="zh_CN">{texts["subtitle_zh"]}</summary>',
                       f"<launchable type=\"desktop-id\">{desktop.name}</launchable>",
                       "<developer_name>Zelvo</developer_name>", "<content_rating"):
            check(needle in text, f"metainfo lacks {needle}")
        for shot in re.findall(r"/screenshots/([^<]+)</image>", text):
            check((source / "docs/screenshots" / shot).is_file(),
                  f"metainfo screenshot {shot} is not one of the README's")


def application_name(source):
    """The product's name, which main() gives the application: Qt reports it as
    the X11 window class."""
    identity = (source / "src/app/installer_identity.cc").read_text(encoding="utf-8")
    found = re.search(r'\.name = "([^"]*)"', identity)
    return found.group(1) if found else None


def desktop_file_name(source):
    main = (source / "src/app/main.cc").read_text(encoding="utf-8")
    found = re.search(r'setDesktopFileName\(QStringLiteral\("([^"]*)"\)\)', main)
    return found.group(1) if found else None


def icns_elements(path):
    """(type, length) of each element, read from the file's own structure."""
    data = path.read_bytes()
    if data[:4] != b"icns" or struct.unpack(">I", data[4:8])[0] != len(data):
        return None
    elements, offset = [], 8
    while offset + 8 <= len(data):
        kind, length = data[offset:offset + 4], struct.unpack(">I", data[offset + 4:offset + 8])[0]
        if length < 8 or offset + length > len(data):
            return None
        elements.append(kind.decode("ascii"))
        offset += length
    return elements if offset == len(data) else None


def check_icns(build):
    icns = build / "packaging/icons/AppIcon.icns"
    if not check(icns.is_file(), f"{icns} was not made"):
        return
    elements = icns_elements(icns)
    check(elements is not None, f"{icns} is not a well-formed .icns")
    listing = run("icns2png", "-l", icns).stdout
    sizes = {int(s) for s in re.findall(r"'\w{4}' (\d+)x\1 32-bit icon", listing)}
    check(sizes == set(ICNS_SIZES),
          f"the .icns holds the sizes {sorted(sizes)}, expected {list(ICNS_SIZES)}")
    masks = {int(s) for s in re.findall(r"'\w{4}' (\d+)x\1 8-bit mask", listing)}
    check(masks == {16, 32, 48, 128}, f"the .icns masks are {sorted(masks)}")


def check_info_plist(build, version):
    path = build / "packaging/Info.plist"
    if not check(path.is_file(), f"{path} was not made"):
        return
    run("xmllint", "--noout", path)
    try:
        with path.open("rb") as f:
            plist = plistlib.load(f)
    except Exception as error:  # any parse failure is the finding
        check(False, f"Info.plist does not parse: {error}")
        return
    wanted = {
        "CFBundleIdentifier": APP_ID,
        "CFBundleName": APP_NAME,
        "CFBundleDisplayName": APP_NAME,
        "CFBundlePackageType": "APPL",
        "CFBundleShortVersionString": version,
        "CFBundleVersion": version,
        "CFBundleIconFile": "AppIcon",
        "NSHighResolutionCapable": True,
        "LSApplicationCategoryType": "public.app-category.utilities",
    }
    for key, value in wanted.items():
        check(plist.get(key) == value, f"Info.plist {key}={plist.get(key)!r}, expected {value!r}")
    # The oldest macOS the installer is made for.
    check(plist.get("LSMinimumSystemVersion") == "13.0",
          f"Info.plist LSMinimumSystemVersion={plist.get('LSMinimumSystemVersion')!r}, expected '13.0'")
    check(bool(plist.get("CFBundleExecutable")), "Info.plist has no CFBundleExecutable")
    # Closing the run's Terminal window sends Apple events: macOS asks the user
    # with this text, and refuses them without it.
    check(bool(plist.get("NSAppleEventsUsageDescription")),
          "Info.plist has no NSAppleEventsUsageDescription")
    leftover = re.findall(r"@\w+@|\$\{\w+\}", path.read_text(encoding="utf-8"))
    check(not leftover, f"Info.plist keeps unfilled variables {leftover}")
    return plist


def check_bundled_faces(source):
    """The faces the macOS bundle carries (Resources/fonts, QtFaces): the rounded
    design's Quicksand in the weights the window uses, TrueType files, free
    under the SIL Open Font License, whose text goes with them."""
    fonts = source / "resources" / "fonts"
    faces = sorted(p.name for p in fonts.glob("*.ttf"))
    check(faces == ["Quicksand-Bold.ttf", "Quicksand-Medium.ttf", "Quicksand-Regular.ttf"],
          f"the bundle's faces are {faces}")
    for name in faces:
        head = (fonts / name).read_bytes()[:4]
        check(head in (b"\x00\x01\x00\x00", b"true"), f"{name} is not a TrueType font")
    licence = fonts / "OFL.txt"
    if check(licence.is_file(), f"{licence} is missing: the faces go with their licence"):
        text = licence.read_text(encoding="utf-8")
        check("SIL Open Font License, Version 1.1" in text and "Quicksand Project Authors" in text,
              f"{licence} is not the faces' licence")


def strings_file(path):
    """The key = value pairs of an InfoPlist.strings file (UTF-8, comments allowed)."""
    text = path.read_text(encoding="utf-8")
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    pair = r'\s*"((?:[^"\\]|\\.)*)"\s*=\s*"((?:[^"\\]|\\.)*)"\s*;'
    pairs = re.findall(pair, text)
    rest = re.sub(pair, "", text).strip()
    check(not rest, f"{path}: not key = value; lines: {rest!r}")
    return dict(pairs)


def check_localized_info(source, plist):
    """Every localization the bundle lists has its InfoPlist.strings, with the
    Apple-events text in its language; the bundle lists what the catalogue has."""
    localizations = plist.get("CFBundleLocalizations", [])
    check(localizations == ["en", "zh-Hans"],
          f"Info.plist CFBundleLocalizations={localizations!r}, expected ['en', 'zh-Hans']")
    found = sorted(p.parent.name for p in (source / "packaging").glob("*.lproj/InfoPlist.strings"))
    check(found == sorted(f"{name}.lproj" for name in localizations),
          f"InfoPlist.strings in {found}, the bundle lists {localizations}")
    for name in localizations:
        path = source / "packaging" / f"{name}.lproj" / "InfoPlist.strings"
        if not check(path.is_file(), f"{path} is missing"):
            continue
        texts = strings_file(path)
        check(set(texts) == {"NSAppleEventsUsageDescription"},
              f"{path} has the keys {sorted(texts)}")
        usage = texts.get("NSAppleEventsUsageDescription", "")
        check(APP_NAME in usage and ("Terminal" in usage or "终端" in usage),
              f"{path}: the usage text {usage!r} names neither the installer nor Terminal")
        if name == "en":
            check(usage == plist.get("NSAppleEventsUsageDescription"),
                  f"{path}: {usage!r} is not Info.plist's own text")
        else:
            check(re.search(r"[\u4e00-\u9fff]", usage) is not None,
                  f"{path}: {usage!r} is not in Chinese")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, build, version = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
    texts = catalogue_texts(source)
    check_installed_tree(source, build, version, texts)
    check_icns(build)
    plist = check_info_plist(build, version)
    if plist is not None:
        check_localized_info(source, plist)
    check_bundled_faces(source)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("packaging checks passed")


if __name__ == "__main__":
    main()
