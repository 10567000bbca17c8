#!/usr/bin/env python3
"""Writes the sample feed that quellon-feed-server serves in demos and tests: the shipped
catalogue as the catalogue generator writes it, with a newer database version, a few products
added and a few changed, picture addresses on the serving host ({{FEED_HOST}}), and the server
pictures the update has to download (the new products and those without a shipped picture).

    tools/quellon-feed-server/make-sample-feed.py \
        --generator build/tools/quellon-catalogue/quellon-catalogue \
        --resources resources --out tools/quellon-feed-server/sample-feed
"""

import argparse
import pathlib
import re
import shutil
import subprocess
import tempfile

DB_VERSION = "1.5.0.0"
RELEASE_DATE = "2026-12-20"
NEW_DATE = "2026-12-18 09:00:00"

# New model -> (the model it is derived from, its product name).
ADDED = {
    "HB-2160": ("HB-2150", "5MP WDR Bullet Network Camera with IR"),
    "HD-2320": ("HD-2206", "3MP Vandal Dome Network Camera"),
    "HS-2370": ("HS-2361", "2MP 30x Speed Dome Network Camera"),
}
# Model -> its new product name.
CHANGED = {
    "HF-1102": "D1 Day/Night Box Network Camera with PoE",
    "HD-1202": "SVGA Fixed Dome Network Camera, Second Edition",
}

ROW = re.compile(r"  <Row>\n.*?</Row>\n", re.S)


def key_of(row):
    m = re.search(r"<(?:ModelNO|ProductModelNO)>([^<]*)</", row)
    return m.group(1) if m else None


def set_field(row, tag, value):
    return re.sub(r"<%s>[^<]*</%s>" % (tag, tag), "<%s>%s</%s>" % (tag, value, tag), row)


def edit_table(text):
    out, last = [], 0
    for m in ROW.finditer(text):
        out.append(text[last:m.end()])
        last = m.end()
        row, model = m.group(0), key_of(m.group(0))
        if model in CHANGED and "<ProductName>" in row:
            changed = set_field(set_field(row, "ProductName", CHANGED[model]), "ModifyDate", NEW_DATE)
            out[-1] = out[-1][: len(out[-1]) - len(row)] + changed
        for new, (source, name) in ADDED.items():
            if model == source:
                copy = row.replace(source, new)
                if "<ProductName>" in copy:
                    copy = set_field(copy, "ProductName", name)
                    copy = set_field(set_field(copy, "CreateDate", NEW_DATE), "ModifyDate", NEW_DATE)
                out.append(copy)
    out.append(text[last:])
    return "".join(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--generator", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    out = pathlib.Path(args.out)
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        subprocess.run([args.generator, "--out", str(tmp / "xml"), "--base-url", "http://{{FEED_HOST}}",
                        "--db-version", DB_VERSION, "--release-date", RELEASE_DATE,
                        "--server-pictures", str(tmp / "pictures")], check=True, stdout=subprocess.DEVNULL)
        if out.exists():
            shutil.rmtree(out)
        pictures = out / "image" / "icon_products_app"
        pictures.mkdir(parents=True)
        for source in sorted((tmp / "xml").glob("*.xml")):
            text = source.read_text(encoding="utf-8")
            (out / source.name).write_text(text if source.name == "version.xml" else edit_table(text),
                                           encoding="utf-8")
        shipped = pathlib.Path(args.resources) / "image" / "product"
        for picture in sorted((tmp / "pictures").glob("*.png")):
            if not (shipped / picture.name).exists():
                shutil.copy(picture, pictures / picture.name)
        for new, (source, _) in ADDED.items():
            shutil.copy(tmp / "pictures" / (source + ".png"), pictures / (new + ".png"))


if __name__ == "__main__":
    main()
