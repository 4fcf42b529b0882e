#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<surface>/.

usage: fuzz/make_seeds.py BUILD_DIR

Seeds come from the cases the tests and the switch tables use: command lines
(plus every string literal of tests/*.cpp that holds a switch), KLIV values,
display and tune files with the awkward spots of a text read, environment
blocks, help libraries packed by the build's hlpwrite (KLIV.HLP and a
one-screen library), terminal frames and terminal input, and conventional
memory with good and broken chains of memory control blocks, command lines as
the shell hands them over, and console key events. The input layout of each target is in its source.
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


# --- tune file -----------------------------------------------------------------
def tune():
    cases = {
        "three": "440 0 880\r\n",
        "unended": "440 880",
        "blank_line": "440\n\n880\n",
        "separators": "440\t523\x00659 784\r\n\x1a1000",
        "words": "440Hz A440 +660 -1 65536 70000 18",
        "long_token": "0" * 118 + "44880 440 ",
        "lone_cr": "440\r880\r\r\n",
        "empty": "",
    }
    for name, body in cases.items():
        put("tune", name, body.encode("latin-1"))


# --- terminal renderer ------------------------------------------------------------
def cell(pos, ch, attr):
    return bytes([(pos >> 8) % 0xC0, pos & 0xFF, ch, attr])


def renderer():
    def seed(rows, cols, flags, ops, drows=3, dcols=3):
        return bytes([rows - 1, cols - 1, flags, drows, dcols]) + ops
    hello = b"".join(cell(81 + i, ord(c), 0x1E) for i, c in enumerate("Hello"))
    controls = b"".join(cell(160 + i, i, 0x4F) for i in range(32)) + cell(200, 0x7F, 0x07)
    high = b"".join(cell(240 + i, 0x80 + i, 0x70 + (i & 15)) for i in range(64))
    shown = bytes([0xC1, 3, 7])   # present, cursor shown at 3,7
    hidden = bytes([0xC0, 0, 0])  # present, cursor hidden
    scrolled = bytes([0xC9, 24, 0, 2])  # two lines scrolled first
    row_run = bytes([0xD1, 0, 80, 0xDB, 0x1F])
    for name, flags in (("utf8", 1), ("ascii", 0), ("mono", 3)):
        put("renderer", "hello_" + name, seed(25, 80, flags, hello + shown + hidden))
        put("renderer", "controls_" + name, seed(25, 80, flags, controls + shown))
        put("renderer", "high_" + name, seed(25, 80, flags, high + shown + bytes([0xD0]) + shown))
    put("renderer", "scroll", seed(25, 80, 1, hello + shown + scrolled + row_run + hidden))
    put("renderer", "last_column", seed(5, 13, 1, cell(12, ord("Z"), 0x8C) + cell(64, 0xB3, 0x07) +
                                        bytes([0xC3, 4, 12])))
    put("renderer", "frame_larger", seed(4, 10, 1, row_run + shown, 6, 6))
    put("renderer", "frame_smaller", seed(30, 100, 1, hello + shown, 0, 0))


# --- terminal key decoder ---------------------------------------------------------
def key_decoder():
    sequences = {
        "cursor": b"\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F\x1bOA\x1bOH",
        "modified": b"\x1b[1;5C\x1b[1;2D\x1b[1;3A\x1b[5;5~\x1b[3;2~",
        "function": b"\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~\x1b[17~\x1b[23~\x1b[24~\x1b[11~\x1b[[A",
        "mouse_sgr": b"\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<2;1;1M\x1b[<64;3;3M\x1b[<35;80;25M",
        "mouse_x10": b"\x1b[M  !\x1b[M#!!\x1b[M\xff\xff\xff",
        "cursor_report": b"\x1b[12;40R\x1b[1;1R\x1b[0;0R\x1b[99999;99999R",
        "utf8": "é€\U0001F600ä".encode() + b"\xc3\x28\xe2\x82",
        "lone_esc": b"\x1b",
        "esc_then_key": b"\x1bx\x1b\x1b[A",
        "controls": b"\x7f\x08\r\n\t\x00\x03\x1c\x1a",
        "paste": b"\x1b[200~abc\x1b[201~",
        "garbage": b"\x1b[" + b"9" * 300 + b"~" + b"\x1b[;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;q",
        "plain": b"Hello, y/n? yYnN",
    }
    for name, data in sequences.items():
        for opts, piece, suffix in ((0x01, 0, ""), (0x0F, 3, "_pieces"), (0x00, 1, "_latin")):
            put("key_decoder", name + suffix, bytes([opts, piece]) + data)


# --- master environment ------------------------------------------------------------
def word(v):
    return bytes([v & 0xFF, (v >> 8) & 0xFF])


def fnv1a(data):
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def menviron_seed(flags, kb, master=(), env=(), names=(), ops=b"", upper_kb=0):
    """kb: the memory size; None for DOS's memory at its smallest."""
    if kb is None:
        kb = 0
    elif not flags & 1:
        kb -= 256  # the memory DOS leaves over the whole range: 256 KB and up
        flags |= 8
    elif kb >= 64:
        flags |= 8  # beyond the fast sizes
    data = (bytes([flags]) + word(kb) + bytes([upper_kb]) +
            "\x01".join(master).encode("latin-1") + b"\0" +
            "\x01".join(env).encode("latin-1") + b"\0" +
            "\x01".join(names).encode("latin-1") + b"\0" + ops)
    if flags & 8:
        # The target gives the whole range to one input in eight, by a hash
        # of its bytes: a last change of no bytes (at an address that varies)
        # makes this one of them.
        for pad in range(1 << 16):
            padded = data + b"\x01" + word(pad) + b"\x00\x00"
            if fnv1a(padded) % 8 == 0:
                return padded
    return data


def mcb_op(seg, kind, paragraphs):
    types = {"M": b"\x00", "Z": b"\x01"}
    return b"\x00" + word(seg) + types.get(kind, b"\x02" + kind.encode("latin-1")) + word(paragraphs)


def chain_ops(kb, blocks, own):
    """Headers from 0040h: (type, paragraphs) each, then a "Z" block up to
    the top; the master strings go into the first block; own: the index of
    the program's block."""
    ops, seg = b"", 0x40
    for i, (kind, paragraphs) in enumerate(blocks):
        ops += mcb_op(seg, kind, paragraphs)
        if i == 0:
            ops += b"\x02" + word(seg + 1)
        if i == own:
            ops += b"\x03" + word(seg + 1)
        seg += paragraphs + 1
    ops += mcb_op(seg, "Z", kb * 64 - seg - 1)
    return ops


def menviron():
    shell = ["COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;C:\\", "PROMPT=$P$G", "Mixed=Case"]
    names = ["path", "Path", "COMSPEC", "mixed", "NOPE", "PAT", "PATH=", "prompt"]
    put("menviron", "dos", menviron_seed(0, 640, shell, ["KLIV=/C14"], names))
    put("menviron", "dos_256", menviron_seed(0, 256, ["A=1"], [], ["A", "a", "B"]))
    put("menviron", "dos_smallest", menviron_seed(0, None, shell, ["KLIV=/C14"], names))
    put("menviron", "dos_1023", menviron_seed(0, 1023, shell, [], names))
    put("menviron", "empty_first", menviron_seed(0, 640, ["A=", "B=2"], ["C=3"], ["A", "B", "C"]))
    put("menviron", "underscore", menviron_seed(0, 640, ["_X=1", "Y=2"], [], ["_X", "Y"]))
    put("menviron", "no_equals", menviron_seed(0, 640, ["A=1", "NOEQ", "B=2"], [], ["NOEQ", "B"]))
    put("menviron", "empty_value", menviron_seed(0, 640, ["A=1", "E=", "B=2"], [], ["E", "B", "A"]))
    put("menviron", "copy_fails", menviron_seed(2, 640, shell, [], names))
    put("menviron", "second_copy_fails", menviron_seed(4, 640, shell, [], names))
    put("menviron", "big_block", menviron_seed(0, 640, ["V=" + "v" * 1000] * 30, [], ["v"]))
    # The free block linked on into upper memory, and a last block short of the top.
    free = 0x4A6 + 3 + 0x1000  # the free block, behind one short string of its own
    put("menviron", "upper_memory",
        menviron_seed(0, 640, ["A=1"], ["B=2"], ["A"],
                      mcb_op(free, "M", 640 * 64 - free - 1) + mcb_op(640 * 64, "Z", 0x100), 16))
    put("menviron", "short_of_top",
        menviron_seed(0, 640, ["A=1"], ["B=2"], ["A"], mcb_op(free, "Z", 640 * 64 - free - 5)))
    # Chains of zeroed memory.
    small = [("M", 0x10), ("M", 0x10)]
    put("menviron", "raw_small", menviron_seed(1, 4, ["A=1", "B=two"], [], ["a", "b"],
                                               chain_ops(4, small, 1)))
    put("menviron", "raw_not_own", menviron_seed(1, 4, ["A=1"], [], ["a"], chain_ops(4, small, 5)))
    put("menviron", "raw_no_env", menviron_seed(1, 4, [], [], ["a"], chain_ops(4, small, 1)))
    put("menviron", "raw_bad_type", menviron_seed(1, 4, ["A=1"], [], ["a"],
                                                  chain_ops(4, [("M", 0x10), ("Q", 0x10)], 0)))
    for n in (1022, 1023):  # blocks with the "Z" one: 1023 is the longest chain kept
        blocks = [("M", 0x10)] + [("M", 0)] * (n - 1)
        put("menviron", "raw_chain_%d" % (n + 1),
            menviron_seed(1, 40, ["A=1"], [], ["A"], chain_ops(40, blocks, 1)))
    put("menviron", "raw_nothing", menviron_seed(1, 0, [], [], ["A"]))
    # Handed over by a host without DOS memory.
    put("menviron", "handed", menviron_seed(16, 256, shell, [], names))
    put("menviron", "handed_empty_string", menviron_seed(16, 256, ["A=1", "", "B=2"], [], ["a", "B"]))
    put("menviron", "handed_nothing", menviron_seed(16, 256, [], [], ["A"]))
    put("menviron", "handed_full", menviron_seed(16, 256, ["V=" + "v" * 1000] * 40, [], ["V"]))


# --- long_options --------------------------------------------------------------
def long_options():
    lines = [
        [], ["--help"], ["--version"], ["--timeout=30", "--", "Backup done at $t"],
        ["--keys=YN", "--default=N", "--print", "--timeout", "10", "--", "Delete (Y/N)?"],
        ["--colour=14", "--border=5", "--window=31", "--shadow=8", "hi"],
        ["--border=0", "--border=-0", "--border=007"], ["--until=14:30:*", "--at=3,70"],
        ["--file=/etc/hosts", "--tune", "tune.txt", "--exec=echo (hi)", "x"],
        ["--default=F3", "--keys=[F3]"], ["--default=Q"], ["--print=1"], ["--timeout"],
        ["--nosuch"], ["--timeout=1x"], ["/T5", "--", "/C14 is text"], ["--", "--"],
        ["--x\x1b]52;c;SGVsbG8\x07"], ["--colour=\x9b31m"], ["--static", "--message", "--quiet"],
    ]
    for n, words in enumerate(lines):
        data = b"\0" + b"\0".join(w.encode("latin-1") for w in words)
        put("long_options", "args%03d" % n, data)
    put("long_options", "kliv_keys", b"\x01/KYN\0--default=Y")
    put("long_options", "many", b"\0" + b"\0".join([b"--print"] * 130))


# --- keymap ----------------------------------------------------------------------
def keymap():
    def press(vk, scan, ch, state):
        return bytes([vk & 255, vk >> 8, scan & 255, scan >> 8, ch & 255, ch >> 8,
                      state & 255, (state >> 8) & 255, (state >> 16) & 255, state >> 24])
    shift, lctrl, lalt, enhanced, numlock = 0x10, 0x08, 0x02, 0x100, 0x20
    put("keymap", "letters", press(0x41, 0x1E, ord("a"), 0) + press(0x41, 0x1E, ord("A"), shift))
    put("keymap", "fkeys", b"".join(press(0x70 + i, 0x3B + i, 0, st)
                                     for i in range(12) for st in (0, shift, lctrl, lalt)))
    put("keymap", "nav", b"".join(press(vk, 0x48, 0, st) for vk in range(0x21, 0x29)
                                  for st in (0, enhanced, lctrl, lctrl | enhanced, lalt)))
    put("keymap", "keypad_digits", b"".join(press(vk, 0x47, ord("7"), numlock)
                                            for vk in (0x24, 0x26, 0x21)))
    put("keymap", "specials", press(0x0D, 0x1C, 13, 0) + press(0x0D, 0x1C, 13, enhanced) +
        press(0x1B, 0x01, 27, 0) + press(0x08, 0x0E, 8, lctrl) + press(0x09, 0x0F, 9, shift) +
        press(0x6F, 0x35, ord("/"), enhanced) + press(0x10, 0x2A, 0, shift))
    put("keymap", "altgr_euro", press(0x45, 0x12, 0x20AC, lctrl | 0x01) +
        press(0x51, 0x10, ord("@"), lctrl | lalt))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    options()
    display_file()
    help_library(sys.argv[1])
    tune()
    renderer()
    key_decoder()
    menviron()
    long_options()
    keymap()


main()
