#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<surface>/.

usage: fuzz/make_seeds.py BUILD_DIR

Seeds come from the cases the tests and the switch tables use: command lines
(plus every string literal of tests/*.cpp that holds a switch), KLIV values,
display and tune files with the awkward spots of a text read, environment
blocks, and help libraries packed by the build's hlpwrite (KLIV.HLP and a
one-screen library). The input layout of each target is in its source.
"""
import os
import re
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
corpus = os.path.join(root, "fuzz", "corpus")


def put(surface, name, data):
    d = os.path.join(corpus, surface)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("cp437", errors="replace")
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


# --- options -----------------------------------------------------------------
command_lines = [
    "", "Hello world", "/C14 /T30 Backup done at $t", "Hello /C14 world", "/C-1", "/C256",
    "/Q /C256", "/C65535", "/C65536", "/B-2", "/B-3", "/D21", "/D", "/D-5", "/S", "/S0", "/S18",
    "/S15001", "/S19 beep", "/T43200", "/T43201", "/W255", "/W256", "/W-1 /Z8 boxed",
    "/H14:30", "/H99:00", "/H14:75", "/H25:10", "/H1430", "/H14:30:*", "/H14:30:",
    "/L30,10", "/L25,10", "/L10", "/L3,70 far right", "/O0#/W31", "/O17", "/O-1", "/Ox",
    "/Y42", "/Y*", "/Y0", "/Y/C14", "/X", "/X0", "/X1", "/Xa", "/E(dir /w)", "/E(echo (hi))",
    "/E()", "/Q /E()", "/E(", "/Q /E(abc", "/Eabc", "Price 50/50", "trailing /",
    "/Kyn Go on?", "/K123", "/K[F1][F10]", "/KY[F12]N", "/K[F0]", "/K[F13]", "/K[f1]",
    "/K[x][F1]", "/Kab /K[F2]", "/K[F1", "/K[F", "/P paused", "/M message", "/N", "/A /T1",
    "/I", "/V", "/?", "/C?", "/K??", "/K?", "/DOS", "/dos /C14", "/V /?", "/DOSSHELL",
    "$t $d $$ $x41 $V$D $M $N $p $f $v $z $e(PATH) $ePATH $E", "$", "$x", "$xZZ",
    "/F f", "/Ff /D0", "/Jj /S440", "/Fshow.txt", "/Jtune.txt", "/Fnowhere.txt",
    "/G0 /D0", "/G65535", "/W31 /O5 /Z112 /Y196", "/W31 /O0 /Y205", "/X1 /W47 centre",
]

def options_seed(tail, kliv="", events=b"", file=b"", setup=b"\x00\x0a\x00\x00"):
    if isinstance(file, str):
        file = file.encode("cp437")
    return (setup + (" " + tail).encode("cp437", "replace")[:126] + b"\0" +
            kliv.encode("cp437", "replace") + b"\0" + events + b"\0" + file)


def test_literals():
    found = set()
    tests = os.path.join(root, "tests")
    for name in sorted(os.listdir(tests)):
        if not name.endswith(".cpp"):
            continue
        text = open(os.path.join(tests, name), encoding="utf-8", errors="replace").read()
        for lit in re.findall(r'"((?:[^"\\\n]|\\.){1,120})"', text):
            path_like = " " not in lit and lit.count("/") > 1
            if re.search(r"(^|\s)/[A-Za-z?]", lit) and not path_like:
                found.add(lit.replace("\\\\", "\\"))
    return sorted(found)


def options():
    n = 0
    for line in command_lines + test_literals():
        put("options", "line%03d" % n, options_seed(line))
        n += 1
    kliv_values = [("/C14", "Hi"), ("/C14", "/C10"), ("Hello", ""), ("/Q /A /I", "x"),
                   ("/V /? /DOS /C? /K??", ""), ("/T5", "/I keep KLIV out"),
                   ("x" * 1500, "/T1"), ("/Kyn", "/KQ")]
    for kliv, tail in kliv_values:
        put("options", "kliv%03d" % n, options_seed(tail, kliv))
        n += 1
    put("options", "display", options_seed("/Ff", file="One\r\ntwo\rthree\x1a"))
    put("options", "tune", options_seed("/Jj", file="440 880\t0\r\n\x00 1200"))
    put("options", "small_screen", options_seed("/W31 /Z8 tiny", setup=b"\x03\x02\x00\x00"))
    put("options", "wide_screen", options_seed("/L2,200 wide", setup=b"\x04\x32\x00\x00"))
    put("options", "mono", options_seed("/C112 mono", setup=b"\x80\x0a\x00\x00"))
    put("options", "no_memory", options_seed("", setup=b"\x00\x0a\xf3\x00"))
    put("options", "echoed", options_seed("", setup=b"\x00\x0a\x00\x04"))
    put("options", "break", options_seed("/T9", events=b"\x10\x40"))
    put("options", "click", options_seed("/KY", events=b"\x10\x41\x10\x42"))


# --- display file ---------------------------------------------------------------
def display_file():
    cases = {
        "plain": "A line of text\r\nand another\r\n",
        "lone_cr": "one\rtwo\r\rthree\n\n",
        "ctrl_z": "before\x1aafter",
        "controls": "tab\there\x07bell\x1b[31mred\x00nul",
        "high": bytes(range(128, 256)),
        "cr_at_buffer_end": b"x" * 511 + b"\r\n" + b"y" * 40,
        "cr_at_file_end": "ends with cr\r",
        "empty": "",
    }
    for name, body in cases.items():
        if isinstance(body, str):
            body = body.encode("latin-1")
        put("display_file", name, b"\x00" + body)
        put("display_file", name + "_narrow", b"\x14" + body)


# --- help library ---------------------------------------------------------------
tiny_source = """name TINY
description one small screen
view 2 2 4 11
width 12
colour 7 1
border 0 15 1
title top-centre 14 1 "t"
style h 14 1
body
{h}Hello{} help
line two
line three
four
"""

def help_library(build):
    hlpwrite = os.path.join(build, "tools", "hlpwrite")
    library = os.path.join(build, "KLIV.HLP")
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "tiny.txt")
        with open(src, "w") as f:
            f.write(tiny_source)
        tiny = os.path.join(tmp, "TINY.HLP")
        subprocess.run([hlpwrite, tiny, src], check=True)
        tiny_bytes = open(tiny, "rb").read()
    full = open(library, "rb").read() if os.path.exists(library) else b""
    up, down, left, right, pgdn, end = 0, 1, 2, 3, 5, 7
    put("help_library", "tiny", bytes([4, down, right, pgdn, left]) + b"TINY\0" + tiny_bytes)
    put("help_library", "tiny_lower", bytes([0]) + b" tiny \0" + tiny_bytes)
    put("help_library", "tiny_missing", bytes([0]) + b"OTHER\0" + tiny_bytes)
    if full:
        for name in ("GENERAL", "COMMAND", "SYSTEM"):
            put("help_library", name.lower(),
                bytes([5, down, pgdn, end, up, right]) + name.encode() + b"\0" + full)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    options()
    display_file()
    help_library(sys.argv[1])


main()
