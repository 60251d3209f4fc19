#!/usr/bin/env python3
"""Generates the international text tables of the module's resource file.

The character-set mappings of the Macintosh encodings come from Python's
codecs; those of the Windows code pages from ICU's converters of them (the
double-byte ones, 932, 936, 949 and 950, of what Windows maps), read through
its `uconv` tool, as are the case tables and the four character sets.
The output is resource source text for the resource compiler.

Stored layouts (all 16-bit fields big-endian):
  'macu', 'winu'  byte-to-UTF-16: maxBytes; when 1, 256 units indexed by the
                  byte (0 for a byte with no character); otherwise count, then
                  count entries sorted by their byte sequences, each a unit and
                  a field of maxBytes rounded up to even bytes (zero-padded).
  'umac', 'uwin'  UTF-16-to-byte: maxBytes, count of ranges, then each range:
                  first, last, and one field per unit as above (a field
                  starting with a zero byte: no byte form).
  'lwrn' ...      case: count of ranges, then first, last, and one
                  replacement unit per unit of the range.
  'uset'          set: count, then count (first, last) pairs.
"""

import argparse
import subprocess
import sys

# Script code -> (name, Macintosh encoding, Windows code page). The Macintosh
# CJK encodings are the code pages they derive from. Hebrew (6), Thai (14)
# and Vietnamese (15) have no Macintosh mapping in any source at hand: they
# get only the Windows table to UTF-16, for the bytes of a Word 6/95 run in
# their font or language, so a user of those languages still falls back to
# United States English (the manager's tables start with the Macintosh one).
SCRIPTS = [
    (0, "Roman", "mac_roman", "cp1252"),
    (1, "Japanese", "shift_jis", "cp932"),
    (2, "Traditional Chinese", "big5", "cp950"),
    (3, "Simplified Chinese", "gb2312", "cp936"),
    (4, "Korean", "euc_kr", "cp949"),
    (5, "Arabic", "mac_arabic", "cp1256"),
    (7, "Greek", "mac_greek", "cp1253"),
    (8, "Cyrillic", "mac_cyrillic", "cp1251"),
    (9, "Central European", "mac_latin2", "cp1250"),
    (10, "Croatian", "mac_croatian", "cp1250"),
    (11, "Icelandic", "mac_iceland", "cp1252"),
    (12, "Farsi", "mac_farsi", "cp1256"),
    (13, "Romanian", "mac_romanian", "cp1250"),
    (16, "Turkish", "mac_turkish", "cp1254"),
    # Baltic has no Macintosh script of its own (the Macintosh writes it in
    # Central European): its code is ours, for the Windows Baltic character
    # set of a font (a Word 6/95 file's), and no language chooses it.
    (17, "Baltic", "mac_latin2", "cp1257"),
    # Windows only. Vietnamese 1258 writes a tone mark as a combining
    # character after its letter: each byte is one character, as Windows
    # converts it, with no composition.
    (6, "Hebrew", None, "cp1255"),
    (14, "Thai", None, "cp874"),
    (15, "Vietnamese", None, "cp1258"),
]

# The double-byte Windows code pages are read as Windows reads them: ICU's
# converters of the Windows tables (Python's codecs follow older standards:
# no euro sign at 0x80 in 936, the ETEN kana at 0xC6A1 in 950).
WINDOWS_CONVERTERS = {
    "cp932": "ibm-943_P15A-2003",
    "cp936": "windows-936-2000",
    "cp949": "windows-949-2000",
    "cp950": "windows-950-2000",
}

# The single-byte Windows code pages are read as ICU's converters of them
# read them: a byte the code page leaves undefined is the replacement
# character, and 874's bytes of private use (0xDB to 0xDE, 0xFC to 0xFF)
# are read as Windows reads them.
WINDOWS_SINGLE_BYTE_CONVERTERS = {
    "cp1250": "windows-1250",
    "cp1251": "windows-1251",
    "cp1252": "windows-1252",
    "cp1253": "windows-1253",
    "cp1254": "windows-1254",
    "cp1255": "windows-1255",
    "cp1256": "windows-1256",
    "cp1257": "windows-1257",
    "cp1258": "windows-1258",
    "cp874": "windows-874",
}

# Single bytes Windows reads in a code page that ICU's converter of it leaves
# unmapped: 932's 0x80 and its four bytes of private use (0xA0, 0xFD to 0xFF).
# Files written on Windows hold them, and reading them as no character would
# lose them untold.
WINDOWS_SINGLES = {
    "cp932": {0x80: 0x0080, 0xA0: 0xF8F0, 0xFD: 0xF8F1, 0xFE: 0xF8F2, 0xFF: 0xF8F3},
}

# Case tables: id 0 for every language without its own, and the languages
# whose case rules differ (Turkish dotted and dotless i).
CASE_LANGUAGES = [(0, "Any"), (0x041F, "tr")]

# Marks removed by the accent-free case variants: the combining diacritics.
STRIP_MARKS = r"[\u0300-\u036F]"

# The four character sets: letters, decimal digits, white space, punctuation.
SETS = [
    (0, "letters", "[:^L:]"),
    (1, "decimal digits", "[:^Nd:]"),
    (2, "white space", "[:^White_Space:]"),
    (3, "punctuation", "[:^P:]"),
]

# A gap of more than this many unmapped units between two mapped ones starts
# a new range: a range header costs 4 bytes, a gap unit 2; a longer bound
# keeps the range walks short.
RANGE_GAP = 32


def fail(message):
    sys.stderr.write("gen_texttables: " + message + "\n")
    sys.exit(1)


def bmp_units(start=1):
    """Every BMP code point that can stand alone in UTF-8 text."""
    for u in range(start, 0x10000):
        if 0xD800 <= u <= 0xDFFF or 0xFDD0 <= u <= 0xFDEF or u in (0xFFFE, 0xFFFF):
            continue
        yield u


# ---------------------------------------------------------------- code pages

def decode_one(data, codec):
    """The one BMP unit that `data` decodes to, or None."""
    try:
        text = data.decode(codec)
    except UnicodeDecodeError:
        return None
    if len(text) != 1 or ord(text) > 0xFFFF:
        return None
    return ord(text)


def single_byte_tables(codec):
    """(256 units, {unit: bytes}) of a single-byte encoding. A byte that the
    code page leaves undefined carries the code point of its own value (as the
    system's conversion does), unless that unit is already taken."""
    units = list(range(256))
    taken = set()
    undefined = []
    for b in range(0x80, 0x100):
        u = decode_one(bytes([b]), codec)
        if u is None:
            undefined.append(b)
            units[b] = 0
        else:
            units[b] = u
            taken.add(u)
    for b in undefined:
        if b not in taken:
            units[b] = b
            taken.add(b)
    reverse = {}
    for u in bmp_units(0x80):
        try:
            data = chr(u).encode(codec)
        except UnicodeEncodeError:
            continue
        if len(data) == 1:
            reverse[u] = data
    for b in undefined:
        if units[b] == b and b not in reverse:
            reverse[b] = bytes([b])
    return units, reverse


def multi_byte_tables(codec):
    """(maxBytes, [(sequence, unit)] sorted, {unit: bytes}) of a multi-byte
    encoding. Only sequences whose first byte is 0x80 or above are listed:
    bytes below are ASCII and never looked up."""
    entries = []
    for lead in range(0x80, 0x100):
        u = decode_one(bytes([lead]), codec)
        if u is not None:
            entries.append((bytes([lead]), u))
            continue
        for trail in range(0x01, 0x100):
            u = decode_one(bytes([lead, trail]), codec)
            if u is not None:
                entries.append((bytes([lead, trail]), u))
    entries.sort()
    # The lookup stops at the first entry whose sequence is used up, so no
    # sequence may be the start of another.
    singles = {seq[0] for seq, _ in entries if len(seq) == 1}
    for seq, _ in entries:
        if len(seq) > 1 and seq[0] in singles:
            fail("%s: sequence %s starts with a one-byte character" % (codec, seq.hex()))
    if len(entries) > 0xFFFF:
        fail("%s: %d entries do not fit a 16-bit count" % (codec, len(entries)))
    max_bytes = max(len(seq) for seq, _ in entries)
    reverse = {}
    for u in bmp_units(0x80):
        try:
            data = chr(u).encode(codec)
        except UnicodeEncodeError:
            continue
        if 1 <= len(data) <= max_bytes and 0 not in data:
            reverse[u] = data
    return max_bytes, entries, reverse


def icu_lines(converter, sequences, callback, uconv_path):
    """What ICU's converter reads each byte sequence as, converted one a
    line, a sequence it leaves undefined as the callback gives it."""
    data = b"".join(seq + b"\n" for seq in sequences)
    result = subprocess.run(
        [uconv_path, "-f", converter, "-t", "utf-16be", "--from-callback", callback],
        input=data, capture_output=True)
    if result.returncode != 0:
        fail("uconv -f %s: %s" % (converter, result.stderr.decode(errors="replace")))
    lines = result.stdout.decode("utf-16-be").split("\n")
    if len(lines) != len(sequences) + 1:
        fail("uconv -f %s answered %d lines for %d sequences" % (converter, len(lines) - 1, len(sequences)))
    return lines[:-1]


def icu_multi_byte_tables(converter, uconv_path, singles_of_windows=None):
    """multi_byte_tables for an ICU converter. Every byte 0x80 to 0xFF and
    every pair of a byte that is no character alone with a trail byte is
    converted, one a line; a line that comes back as one unit is a
    character, one with the escaped bytes of the sequence none. From
    UTF-16, the mappings that read back alone (no best fit)."""
    def lines_to_uni(sequences):
        return [ord(line) if len(line) == 1 else None
                for line in icu_lines(converter, sequences, "escape-c", uconv_path)]

    singles = [bytes([b]) for b in range(0x80, 0x100)]
    entries = [(seq, u) for seq, u in zip(singles, lines_to_uni(singles)) if u is not None]
    for byte, unit in (singles_of_windows or {}).items():
        if any(seq == bytes([byte]) for seq, _ in entries):
            fail("%s: byte 0x%02X is mapped by ICU already" % (converter, byte))
        entries.append((bytes([byte]), unit))
    alone = {seq[0] for seq, _ in entries}
    # The separator (0x0A) and zero are trail bytes of none of the code pages.
    pairs = [bytes([lead, trail]) for lead in range(0x80, 0x100) if lead not in alone
             for trail in range(0x01, 0x100) if trail != 0x0A]
    entries += [(seq, u) for seq, u in zip(pairs, lines_to_uni(pairs)) if u is not None]
    entries.sort()
    if len(entries) > 0xFFFF:
        fail("%s: %d entries do not fit a 16-bit count" % (converter, len(entries)))
    forward = dict(entries)

    units = list(bmp_units(0x80))
    text = "".join(chr(u) + "\n" for u in units).encode("utf-8")
    result = subprocess.run(
        [uconv_path, "-f", "utf-8", "-t", converter, "--no-fallback", "--to-callback", "skip"],
        input=text, capture_output=True)
    if result.returncode != 0:
        fail("uconv -t %s: %s" % (converter, result.stderr.decode(errors="replace")))
    lines = result.stdout.split(b"\n")
    if len(lines) != len(units) + 1:
        fail("uconv -t %s answered %d lines for %d units" % (converter, len(lines) - 1, len(units)))
    # What a unit is written as reads back as that unit.
    reverse = {u: data for u, data in zip(units, lines) if forward.get(data) == u}
    for byte, unit in (singles_of_windows or {}).items():
        reverse.setdefault(unit, bytes([byte]))
    return 2, entries, reverse


def icu_single_byte_tables(converter, uconv_path):
    """single_byte_tables for an ICU converter: each byte 0x80 to 0xFF as it
    reads it, one a line, a byte it leaves undefined as its substitute, the
    replacement character. From UTF-16, the byte of each unit a byte reads
    as (the first such byte), the replacement character aside."""
    lines = icu_lines(converter, [bytes([b]) for b in range(0x80, 0x100)], "substitute", uconv_path)
    if any(len(line) != 1 for line in lines):
        fail("uconv -f %s answered no single unit for some byte" % converter)
    units = list(range(0x80)) + [ord(line) for line in lines]
    reverse = {}
    for b in range(0x80, 0x100):
        if units[b] != 0xFFFD:
            reverse.setdefault(units[b], bytes([b]))
    return units, reverse


def is_multi_byte(codec):
    """True when some byte that is no character on its own starts a two-byte one."""
    return any(decode_one(bytes([b]), codec) is None and
               any(decode_one(bytes([b, t]), codec) is not None for t in range(0x40, 0x100))
               for b in range(0x80, 0x100))


# ---------------------------------------------------------------- ICU data

def uconv(rules, text, uconv_path):
    result = subprocess.run(
        [uconv_path, "-f", "utf-8", "-t", "utf-8", "-x", rules],
        input=text.encode("utf-8"), capture_output=True)
    if result.returncode != 0:
        fail("uconv %s: %s" % (rules, result.stderr.decode(errors="replace")))
    return result.stdout.decode("utf-8")


def case_mapping(transform, uconv_path):
    """{unit: replacement} for every BMP unit that `transform` changes into
    exactly one BMP unit (mappings into several units are left out)."""
    # One unit a line: the controls and the line separators, none of which
    # has a case, stay out.
    units = [u for u in bmp_units(0x20)
             if not (0x7F <= u <= 0x9F) and u not in (0x2028, 0x2029)]
    out = uconv(transform, "\n".join(chr(u) for u in units) + "\n", uconv_path)
    lines = out.split("\n")
    if len(lines) != len(units) + 1:
        fail("uconv %s answered %d lines for %d units" % (transform, len(lines) - 1, len(units)))
    mapping = {}
    for u, line in zip(units, lines):
        if len(line) == 1 and ord(line) <= 0xFFFF and ord(line) != u:
            mapping[u] = ord(line)
    return mapping


def character_set(remove_others, uconv_path):
    text = "".join(chr(u) for u in bmp_units(1))
    kept = uconv("::%s Remove;" % remove_others, text, uconv_path)
    return sorted({ord(c) for c in kept if ord(c) <= 0xFFFF})


# ---------------------------------------------------------------- layouts

def group_ranges(units):
    """Splits sorted units into (first, last) ranges, bridging short gaps."""
    ranges = []
    for u in units:
        if ranges and u - ranges[-1][1] - 1 <= RANGE_GAP:
            ranges[-1][1] = u
        else:
            ranges.append([u, u])
    return ranges


def field(data, width):
    return data + bytes(width - len(data))


class Resource:
    """One resource as lines of the resource source text."""

    def __init__(self, rtype, rid, name):
        self.head = "resource '%s' %d \"%s\" {" % (rtype, rid, name)
        self.lines = []
        self.size = 0

    def comment(self, text):
        self.lines.append("  # " + text)

    def u16(self, values, per_line=16):
        for i in range(0, len(values), per_line):
            chunk = values[i:i + per_line]
            self.lines.append("  u16 " + " ".join("0x%04X" % v for v in chunk))
        self.size += 2 * len(values)

    def hex(self, data, per_line=16):
        for i in range(0, len(data), per_line):
            chunk = data[i:i + per_line]
            self.lines.append('  hex "' + " ".join("%02X" % b for b in chunk) + '"')
        self.size += len(data)

    def text(self):
        return "\n".join([self.head] + self.lines + ["}", ""])


def byte_to_uni_single(rtype, rid, name, units):
    r = Resource(rtype, rid, name)
    r.comment("maxBytes 1, then the unit of each byte 0x00 to 0xFF (0: none)")
    r.u16([1])
    r.u16(units)
    return r


def byte_to_uni_multi(rtype, rid, name, max_bytes, entries):
    width = (max_bytes + 1) & ~1
    r = Resource(rtype, rid, name)
    r.comment("maxBytes %d, count %d, then each entry: the unit (big-endian) and"
              % (max_bytes, len(entries)))
    r.comment("its byte sequence in %d bytes, zero-padded, in ascending byte order" % width)
    r.u16([max_bytes, len(entries)])
    data = bytearray()
    for seq, u in entries:
        data += bytes([u >> 8, u & 0xFF]) + field(seq, width)
    r.hex(bytes(data), per_line=4 * (2 + width))
    return r


def uni_to_byte(rtype, rid, name, max_bytes, reverse):
    width = (max_bytes + 1) & ~1
    ranges = group_ranges(sorted(reverse))
    r = Resource(rtype, rid, name)
    r.comment("maxBytes %d, %d ranges; each: first, last, then %d bytes per unit"
              % (max_bytes, len(ranges), width))
    r.u16([max_bytes, len(ranges)])
    for first, last in ranges:
        r.u16([first, last])
        data = bytearray()
        for u in range(first, last + 1):
            data += field(reverse.get(u, b""), width)
        r.hex(bytes(data))
    return r


def case_table(rtype, rid, name, mapping):
    ranges = group_ranges(sorted(mapping))
    r = Resource(rtype, rid, name)
    r.comment("%d ranges; each: first, last, then one replacement per unit" % len(ranges))
    r.u16([len(ranges)])
    for first, last in ranges:
        r.u16([first, last])
        r.u16([mapping.get(u, u) for u in range(first, last + 1)])
    return r


def set_table(rid, name, members):
    pairs = []
    for u in members:
        if pairs and u == pairs[-1][1] + 1:
            pairs[-1][1] = u
        else:
            pairs.append([u, u])
    r = Resource("uset", rid, name)
    r.comment("%s: %d (first, last) pairs" % (name, len(pairs)))
    r.u16([len(pairs)])
    r.u16([v for p in pairs for v in p])
    return r


# ---------------------------------------------------------------- main

def conversion_tables(script, name, mac_codec, win_codec, uconv_path):
    resources = []
    converters = dict(WINDOWS_CONVERTERS, **WINDOWS_SINGLE_BYTE_CONVERTERS)
    if mac_codec is None:
        # A script of Windows alone: its bytes read, never written.
        converter = WINDOWS_SINGLE_BYTE_CONVERTERS[win_codec]
        label = "%s (%s)" % (name, converter)
        return [byte_to_uni_single("winu", script, label, icu_single_byte_tables(converter, uconv_path)[0])]
    for kind, codec in (("mac", mac_codec), ("win", win_codec)):
        label = "%s (%s)" % (name, converters.get(codec, codec) if kind == "win" else codec)
        to_uni = "macu" if kind == "mac" else "winu"
        from_uni = "umac" if kind == "mac" else "uwin"
        if kind == "win" and codec in WINDOWS_SINGLE_BYTE_CONVERTERS:
            max_bytes = 1
            units, reverse = icu_single_byte_tables(WINDOWS_SINGLE_BYTE_CONVERTERS[codec], uconv_path)
            resources.append(byte_to_uni_single(to_uni, script, label, units))
        elif kind == "win" and codec in WINDOWS_CONVERTERS:
            max_bytes, entries, reverse = icu_multi_byte_tables(WINDOWS_CONVERTERS[codec], uconv_path,
                                                              WINDOWS_SINGLES.get(codec))
            resources.append(byte_to_uni_multi(to_uni, script, label, max_bytes, entries))
        elif is_multi_byte(codec):
            max_bytes, entries, reverse = multi_byte_tables(codec)
            resources.append(byte_to_uni_multi(to_uni, script, label, max_bytes, entries))
        else:
            max_bytes = 1
            units, reverse = single_byte_tables(codec)
            resources.append(byte_to_uni_single(to_uni, script, label, units))
        resources.append(uni_to_byte(from_uni, script, label, max_bytes, reverse))
    return resources


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--output", required=True)
    parser.add_argument("--uconv", default="uconv")
    args = parser.parse_args()

    resources = []
    for script, name, mac_codec, win_codec in SCRIPTS:
        resources += conversion_tables(script, name, mac_codec, win_codec, args.uconv)

    for rid, locale in CASE_LANGUAGES:
        plain_upper = "%s-Upper" % locale
        plain_lower = "%s-Lower" % locale
        strip = "; NFD; %s Remove; NFC" % STRIP_MARKS
        tables = [
            ("lwrn", "lower case", plain_lower),
            ("lwra", "lower case without accents", plain_lower + strip),
            ("uprn", "upper case", plain_upper),
            ("upra", "upper case without accents", plain_upper + strip),
        ]
        for rtype, what, transform in tables:
            mapping = case_mapping(transform, args.uconv)
            resources.append(case_table(rtype, rid, "%s, %s" % (what, locale), mapping))

    for rid, name, others in SETS:
        resources.append(set_table(rid, name, character_set(others, args.uconv)))

    header = [
        "# International text tables, generated at build time by",
        "# tools/texttables/gen_texttables.py from Python's codecs and ICU. Do not edit.",
        "",
    ]
    text = "\n".join(header) + "\n" + "\n".join(r.text() for r in resources)
    with open(args.output, "w", encoding="ascii") as out:
        out.write(text)


if __name__ == "__main__":
    main()
