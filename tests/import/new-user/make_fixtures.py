#!/usr/bin/env python3
"""Writes the three files of this folder, records as a new user exports
them, from the real records kept with the examples (run from this folder;
standard library only).

csv-utf8.csv         a spreadsheet saved as "CSV UTF-8" where the decimal
                     mark is a comma: byte-order mark, CR LF, ";", the
                     header "Station name;Date;Precipitation (mm)", dates
                     DD.MM.YYYY; England and Wales, 1990, from
                     examples/uk_metoffice/source/metoffice_rain.csv.
us-export.csv        a US export: "Gauge ID", "Station Name", latitude and
                     longitude, dates MM/DD/YYYY on the month's last day,
                     inches with 2 decimals (the centimetres of
                     examples/colorado_frontrange/source/co_ppt_frontrange.csv
                     divided by 2.54); 1990.
monthly-totals.tsv   a tab-separated table: "Site", "Month" holding
                     "Jan 1990", "Quality flag" (E on Durham's May, for
                     the test), "Total rainfall (mm)"; 1990-1991.
"""
import calendar
import csv
from decimal import Decimal, ROUND_HALF_UP

METOFFICE = "../../../examples/uk_metoffice/source/metoffice_rain.csv"
COLORADO = "../../../examples/colorado_frontrange/source/co_ppt_frontrange.csv"
MONTHS = [calendar.month_abbr[m] for m in range(1, 13)]


def rows(path, key, years):
    with open(path, newline="") as f:
        for r in csv.DictReader(f):
            if int(r["year"]) in years:
                yield r[key], int(r["year"]), r


def csv_utf8():
    lines = ["Station name;Date;Precipitation (mm)"]
    names = {"oxford": "Oxford", "sheffield": "Sheffield", "durham": "Durham"}
    for stem, year, r in rows(METOFFICE, "stem", {1990}):
        if stem not in names:
            continue
        for m in range(1, 13):
            lines.append(f"{names[stem]};01.{m:02d}.{year};{r['m' + str(m)].replace('.', ',')}")
    with open("csv-utf8.csv", "w", encoding="utf-8-sig", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def us_export():
    lines = ["Gauge ID,Station Name,Latitude,Longitude,Date (MM/DD/YYYY),Precipitation (in)"]
    for sid, year, r in rows(COLORADO, "station_id", {1990}):
        if sid not in ("055116", "053005"):
            continue
        for m, month in enumerate(["jan", "feb", "mar", "apr", "may", "jun", "jul", "aug",
                                   "sep", "oct", "nov", "dec"], start=1):
            inches = (Decimal(r[month]) / Decimal("2.54")).quantize(Decimal("0.01"), ROUND_HALF_UP)
            last = calendar.monthrange(year, m)[1]
            lines.append(f"USC00{sid},\"{r['name']}\",{r['lat']},{r['lon']},"
                         f"{m:02d}/{last:02d}/{year},{inches}")
    with open("us-export.csv", "w", newline="") as f:
        f.write("\n".join(lines) + "\n")


def monthly_totals():
    lines = ["Site\tMonth\tQuality flag\tTotal rainfall (mm)"]
    for stem, year, r in rows(METOFFICE, "stem", {1990, 1991}):
        if stem != "durham":
            continue
        for m in range(1, 13):
            flag = "E" if m == 5 else ""
            lines.append(f"Durham\t{MONTHS[m - 1]} {year}\t{flag}\t{r['m' + str(m)]}")
    with open("monthly-totals.tsv", "w", newline="") as f:
        f.write("\n".join(lines) + "\n")


csv_utf8()
us_export()
monthly_totals()
