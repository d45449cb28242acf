#!/usr/bin/env python3
"""Writes src/properties/gs1_ai_titles.inc: the English titles of the GS1
application identifiers listed by the character input helper.

The titles are learnt from the GS1 application identifier data file of
python3-stdnum (Debian package; /usr/lib/python3/dist-packages/stdnum/gs1_ai.dat),
shortened to the list's 34-character column. The identifiers and their data
lengths are the encoders' table (src/barcode/encode/symbology_tables.cpp);
this script only names them. A few identifiers the data file no longer holds
(withdrawn or never assigned) and the titles the list is known by are set
below.

    python3 scripts/gen-gs1-ai-titles.py [gs1_ai.dat] > src/properties/gs1_ai_titles.inc
"""
import re
import sys

DATA = sys.argv[1] if len(sys.argv) > 1 else "/usr/lib/python3/dist-packages/stdnum/gs1_ai.dat"
WIDTH = 34

# The helper's identifiers in list order (first, last, digits).
RUNS = [
    (0, 2, 2), (10, 13, 2), (15, 15, 2), (17, 17, 2), (20, 23, 2), (30, 30, 2), (37, 37, 2),
    (43, 43, 2), (90, 99, 2), (230, 241, 3), (250, 252, 3), (400, 403, 3), (410, 415, 3),
    (420, 426, 3), (3100, 3169, 4), (3200, 3379, 4), (3400, 3579, 4), (3600, 3699, 4),
    (7001, 7002, 4), (7030, 7039, 4), (8001, 8007, 4), (8018, 8018, 4), (8020, 8020, 4),
    (8100, 8102, 4),
]

# Titles the list is known by, and identifiers the data file lacks.
FIXED = {
    "00": "SSCC-18",
    "01": "SCC-14",
    "10": "Batch or Lot Number",
    "11": "Production Date (YYMMDD)",
    "21": "Serial Number",
    "22": "HIBCC--Qty,Date,Batch & Link",
    "23": "Lot Number (Transitional)",
    "43": "To be determined",
    "252": "To be determined",
    "310": "Net Weight, Kilograms",
    "703": "PROCESSOR#S4",
    "8007": "International Bank Account Number (IBAN)",
    "8100": "Coupon Extended Code: NSC+Offer",
    "8101": "Coupon Code: NSC+Offer+End",
    "8102": "Coupon Extended Code: NSC",
}
for n in range(230, 240):
    if n != 235:
        FIXED[str(n)] = "Lot Number %d (Transitional)" % (n - 230)

# Long phrases of the data file and their usual short forms.
SHORT = [
    (r"\s*\(variable measure trade item\)", ""),
    (r"Global Location Number \(GLN\)", "GLN"),
    (r"Global Trade Item Number \(GTIN\)", "GTIN"),
    (r"Global Individual Asset Identifier \(GIAI\)", "Individual Asset Identifier (GIAI)"),
    (r"Global Returnable Asset Identifier \(GRAI\)", "Returnable Asset Identifier (GRAI)"),
    (r"Global Identification Number for Consignment", "Consignment Number"),
    (r"Global Shipment Identification Number", "Shipment Number"),
    (r"Global Service Relation Number \(GSRN\) to identify .* recipient of services", "Service Relation, Recipient (GSRN)"),
    (r"Roll products \(.*\)", "Roll Products (Dimensions)"),
    (r"Identification of an individual trade item piece", "Trade Item Piece"),
    (r"Cellular mobile telephone", "Mobile Telephone"),
    (r"Count of trade items .*", "Count of Trade Items"),
    (r"\byard$", "yards"),
    (r"Serial Shipping Container Code \(SSCC\)", "SSCC"),
    (r"Ship to / Deliver to", "Ship To"),
    (r"Bill to / Invoice to", "Bill To"),
    (r"Ship for / Deliver for - Forward to", "Ship For"),
    (r"Identification of a physical location - ", "Location "),
    (r"Depth, thickness, height, or third dimension", "Height"),
    (r"Width, diameter, or second dimension", "Width"),
    (r"Length or first dimension", "Length"),
    (r"Third Party Controlled, Serialised Extension of GTIN \(TPX\)", "GTIN Extension (TPX)"),
    (r"with ISO country code", "with Country"),
    (r"within a single postal authority", ""),
]
SMALL = {"a", "an", "and", "or", "of", "to", "in", "for", "by", "per", "the", "with", "on"}


def read_descriptions(path):
    titles = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            key = line.split()[0]
            m = re.search(r'description="([^"]*)"', line)
            if m:
                titles[key] = m.group(1)
    return titles


def title_case(text):
    words = text.split(" ")
    out = []
    for i, w in enumerate(words):
        if i > 0 and w.lower() in SMALL:
            out.append(w.lower())
        elif w[:1].islower():
            out.append(w[0].upper() + w[1:])
        else:
            out.append(w)
    return " ".join(out)


def shorten(text):
    for pattern, short in SHORT:
        text = re.sub(pattern, short, text)
    text = title_case(re.sub(r"\s+", " ", text).strip())
    if len(text) > WIDTH:
        cut = text[:WIDTH + 1].rsplit(" ", 1)[0]
        text = cut.rstrip(" ,-/")
    return text


def lookup(descriptions, ai):
    # Measure identifiers are listed by their first three digits, ranges as "91-99".
    for key in (ai, ai[:3]):
        if key in FIXED:
            return FIXED[key]
    for key in (ai, ai[:3]):
        if key in descriptions:
            return shorten(descriptions[key])
    for key, text in descriptions.items():
        if "-" in key:
            low, high = key.split("-")
            if len(low) == len(ai) and low <= ai <= high:
                return shorten(text)
    sys.exit("no title for identifier %s" % ai)


def main():
    descriptions = read_descriptions(DATA)
    rows = []
    for first, last, digits in RUNS:
        for n in range(first, last + 1):
            ai = "%0*d" % (digits, n)
            rows.append((ai, lookup(descriptions, ai)))
    if len(rows) != 612 or len({ai for ai, _ in rows}) != 612:
        sys.exit("expected 612 distinct identifiers, got %d" % len(rows))
    for ai, title in rows:
        if len(title) > WIDTH and ai != "8007":
            sys.exit("title of %s is longer than %d: %s" % (ai, WIDTH, title))
        if '"' in title or "\\" in title:
            sys.exit("title of %s needs escaping: %s" % (ai, title))
    # Consecutive identifiers of one length sharing a title make one run.
    runs = []
    for ai, title in rows:
        if runs and runs[-1][2] == title and len(runs[-1][1]) == len(ai) and int(ai) == int(runs[-1][1]) + 1:
            runs[-1][1] = ai
        else:
            runs.append([ai, ai, title])
    print("// Generated by scripts/gen-gs1-ai-titles.py; do not edit.")
    print("// Titles of the GS1 application identifiers: first, last, title.")
    for first, last, title in runs:
        print('{"%s", "%s", "%s"},' % (first, last, title))


if __name__ == "__main__":
    main()
