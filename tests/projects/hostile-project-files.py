#!/usr/bin/env python3
"""Writes the hostile project files the import must refuse, one per case, into OUT-DIR.

    hostile-project-files.py VALID-PROJECT-JSON OUT-DIR

Each is made from a valid project.json, so that exactly one thing is wrong with it.
"""
import io, json, os, random, struct, sys, zipfile

valid_text = open(sys.argv[1], encoding="utf-8").read()
out = sys.argv[2]
valid = json.loads(valid_text)


def archive(name, entries, mutate=None):
    """entries: (name, bytes or str, extra) with extra a dict: mode (unix mode), stored."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        for entry in entries:
            entry_name, data, extra = entry if len(entry) == 3 else (*entry, {})
            info = zipfile.ZipInfo(entry_name)
            info.compress_type = zipfile.ZIP_STORED if extra.get("stored") else zipfile.ZIP_DEFLATED
            if "mode" in extra:
                info.create_system = 3  # Unix
                info.external_attr = extra["mode"] << 16
            z.writestr(info, data)
    data = buffer.getvalue()
    if mutate:
        data = mutate(data)
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


def project(document):
    return [("project.json", json.dumps(document))]


def changed(**fields):
    document = json.loads(valid_text)
    document.update(fields)
    return document


def declare_huge(data):
    """Sets every central directory entry's uncompressed size to 3 GB."""
    data = bytearray(data)
    at = data.find(b"PK\x01\x02")
    while at >= 0:
        struct.pack_into("<I", data, at + 24, 3_000_000_000)
        at = data.find(b"PK\x01\x02", at + 4)
    return bytes(data)


import warnings
warnings.simplefilter("ignore")  # zipfile warns about the duplicate name, which is the point

with open(os.path.join(out, "not-a-zip.quellon"), "wb") as f:
    f.write(b"This is a text file, not a project file.\n")
archive("parent-entry.quellon", project(valid) + [("../evil.sh", "echo owned")])
archive("nested-parent-entry.quellon", project(valid) + [("plans/../../evil.sh", "echo owned")])
archive("absolute-entry.quellon", project(valid) + [("/etc/evil.conf", "x")])
archive("link-entry.quellon", project(valid) + [("plans/link.png", "/etc/passwd", {"mode": 0o120777})])
archive("duplicate-entry.quellon", project(valid) + project(valid))
archive("too-many-entries.quellon", project(valid) + [("plans/%d.txt" % i, "x") for i in range(1000)])
archive("declared-huge.quellon", project(valid) + [("plans/big.bin", "x" * 1000, {"stored": True})], declare_huge)
archive("bomb.quellon", project(valid) + [("plans/zeros.bin", b"\0" * 5_000_000)])
archive("no-project-json.quellon", [("readme.txt", "nothing here")])
archive("not-json.quellon", [("project.json", valid_text[: len(valid_text) // 2])])
archive("too-deep.quellon", [("project.json", "[" * 65 + "]" * 65)])
random.seed(7)
noise = "".join(random.choice("abcdefghijklmnopqrstuvwxyz0123456789") for _ in range(10_000_100))
archive("too-large-json.quellon", project(changed(notes=noise)))
archive("other-format.quellon", project(changed(format="someone-elses-project")))
archive("newer-version.quellon", project(changed(formatVersion=2)))
bad_quantity = json.loads(valid_text)
bad_quantity["groups"][0]["quantity"] = 0
archive("schema-quantity.quellon", project(bad_quantity))
missing_codec = json.loads(valid_text)
del missing_codec["groups"][0]["bandwidth"]["codec"]
archive("schema-missing.quellon", project(missing_codec))
with_figures = json.loads(valid_text)
with_figures["groups"][0]["bitRate"] = 1000
archive("schema-unknown-field.quellon", project(with_figures))
# The plans: the photo plan's picture is plans/1.jpg in a valid file.
archive("plan-picture-missing.quellon", project(valid))
archive("plan-picture-not-a-picture.quellon", project(valid) + [("plans/1.jpg", "not a picture at all")])
no_group = json.loads(valid_text)
no_group["plans"][0]["cameras"][0]["group"] = 9
archive("plan-camera-of-no-group.quellon", project(no_group) + [("plans/1.jpg", "x")])
