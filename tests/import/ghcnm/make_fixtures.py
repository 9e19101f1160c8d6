#!/usr/bin/env python3
"""Writes the small GHCN-M test files of this folder from the real records
kept with the examples (run from this folder; standard library only).

ghcnm4/USC000*.csv  GHCN-M version 4 layout (one file per station), 1897-1905,
                    from examples/colorado_frontrange/source/co_ppt_frontrange.csv
                    (centimetres there, x 100 = tenths of a mm here).
v2.prcp             GHCN-M version 2 layout, 1950-1957, from
                    examples/uk_metoffice/source/metoffice_rain.csv
                    (mm there, x 10 = tenths of a mm here).

Every value is the record's own.  Marked for the test: Fort Collins
1899-11 (0.0) is written as trace (-1), and Fort Collins 1900-04 carries
the quality-control flag O; Ross-on-Wye 1957-04 (0.0) is written as trace
(-8888).  "---" and "NA" are written as -9999 in v2.prcp.  The identifiers
are "USC00" and the cooperative station number, as GHCN names US
cooperative stations; the v2 station numbers are made up for the test.
"""
import csv
from decimal import Decimal

COLORADO = "../../../examples/colorado_frontrange/source/co_ppt_frontrange.csv"
METOFFICE = "../../../examples/uk_metoffice/source/metoffice_rain.csv"
V4_STATIONS = ["050848", "053005", "481675"]
V2_STATIONS = {"rossonwye": "99900001000", "valley": "99900002000",
               "manston": "99900003000", "oxford": "99900004000"}
V4_QC = {("053005", 1900, 4): "O"}
V4_TRACE = {("053005", 1899, 11)}
V2_TRACE = {("rossonwye", 1957, 4)}


def v4_line(ident, name, lat, lon, elev, year, month, value, qc):
    return "%-11s,%-40s,%9.4f,%10.4f,%8.1f,%04d%02d,%6d, ,%1s, ,      " % (
        ident, name, lat, lon, elev, year, month, value, qc)


def write_v4():
    rows = {}
    with open(COLORADO) as f:
        for r in csv.DictReader(f):
            if r["station_id"] in V4_STATIONS and 1897 <= int(r["year"]) <= 1905:
                rows.setdefault(r["station_id"], []).append(r)
    months = ["jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct",
              "nov", "dec"]
    for sid, station_rows in rows.items():
        ident = "USC00" + sid
        lines = []
        for r in station_rows:
            year = int(r["year"])
            for m, key in enumerate(months, 1):
                if r[key] == "NA":
                    continue
                value = int(Decimal(r[key]) * 100)
                if (sid, year, m) in V4_TRACE:
                    assert value == 0
                    value = -1
                lines.append(v4_line(ident, r["name"], float(r["lat"]), float(r["lon"]),
                                     float(r["elev_m"]), year, m, value,
                                     V4_QC.get((sid, year, m), " ")))
        with open("ghcnm4/%s.csv" % ident, "w") as out:
            out.write("\n".join(lines) + "\n")


def write_v2():
    lines = []
    with open(METOFFICE) as f:
        for r in csv.reader(f):
            if r[0] not in V2_STATIONS or not r[1].isdigit() or not 1950 <= int(r[1]) <= 1957:
                continue
            year = int(r[1])
            values = []
            for m, cell in enumerate(r[2:], 1):
                if cell in ("---", "NA"):
                    values.append(-9999)
                elif (r[0], year, m) in V2_TRACE:
                    assert Decimal(cell) == 0
                    values.append(-8888)
                else:
                    values.append(int(Decimal(cell.rstrip("*")) * 10))
            lines.append("%s0%04d" % (V2_STATIONS[r[0]], year) +
                         "".join("%5d" % v for v in values))
    with open("v2.prcp", "w") as out:
        out.write("\n".join(sorted(lines)) + "\n")


if __name__ == "__main__":
    write_v4()
    write_v2()
