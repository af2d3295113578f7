#!/usr/bin/python3
"""Gives an MSI made by wixl the time and package code that make it the same file each time.

wixl writes the time of the run into the summary information (created, last saved) and makes up
the package code. This sets both times to SOURCE_DATE_EPOCH and the package code to the one
given. Given none, it leaves the package code blank and prints the product code and the package
code derived from the package so stamped: name-based UUIDs over its SHA-256. Made with a blank
product code, that package holds everything but its codes, so they change whenever anything in it
does, and a package made again from the same sources gets the same ones.

    stamp_msi.py MSI [PACKAGE_CODE]      (with SOURCE_DATE_EPOCH in the environment)
"""
import hashlib
import os
import sys
import uuid

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

# The namespace of the names the codes are derived from; fixed once for this package.
CODES = uuid.UUID("0a2e7668-e1f1-44d7-a86f-b4f90b3410d3")
BLANK = "{00000000-0000-0000-0000-000000000000}"
# A FILETIME counts 100 ns steps from 1601-01-01, 11644473600 s before the Unix epoch.
FILETIME_EPOCH = 11644473600


def code(kind, digest):
    return "{%s}" % str(uuid.uuid5(CODES, f"{kind} {digest}")).upper()


def stamp(path, seconds, package_code):
    db = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
    info = Libmsi.SummaryInfo.new(db, 3)
    filetime = (seconds + FILETIME_EPOCH) * 10_000_000
    info.set_filetime(Libmsi.Property.CREATED_TM, filetime)
    info.set_filetime(Libmsi.Property.LASTSAVED_TM, filetime)
    info.set_string(Libmsi.Property.UUID, package_code)
    info.persist()
    db.commit()


def main():
    path = sys.argv[1]
    seconds = int(os.environ["SOURCE_DATE_EPOCH"])
    if len(sys.argv) > 2:
        stamp(path, seconds, sys.argv[2])
        return
    stamp(path, seconds, BLANK)
    with open(path, "rb") as msi:
        digest = hashlib.sha256(msi.read()).hexdigest()
    print(code("product", digest), code("package", digest))


if __name__ == "__main__":
    main()
