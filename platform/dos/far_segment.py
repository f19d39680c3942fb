#!/usr/bin/env python3
"""Moves one object's code into the second code segment (dos.ld's .text2).

g++ -m16 knows only near calls, so every call between the two segments goes
through a pair of thunks written here: the caller's side jumps far into the
other segment (its CS is the first segment's plus __text1_paras), where a
dispatch makes the near call and returns far. The arguments must all
travel in registers (-mregparm=3: three at most, no structure by value), as
the thunks put their own words on the stack. Usage:

    far_segment.py IN.o OUT.far2.o THUNKS.S

OUT.far2.o is IN.o with its calls out renamed to the thunks, its functions
that the first segment calls renamed behind theirs, and its inline copies
made its own (no COMDAT group, local symbols), so that the linker never
lets the first segment call a copy in the second or the other way round.
"""
import re
import subprocess
import sys


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def main():
    src, out, thunks = sys.argv[1:4]
    undefined, defined_global, weak = set(), set(), set()
    for line in run("nm", src).splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] == "U":
            undefined.add(parts[1])
        elif len(parts) == 3 and parts[1] == "T":
            defined_global.add(parts[2])
        elif len(parts) == 3 and parts[1] in ("W", "V"):
            weak.add(parts[2])
    # Calls and jumps are PC-relative; any other use of a function's
    # address would cross the segments unseen.
    called, addressed = set(), set()
    for line in run("readelf", "-rW", src).splitlines():
        m = re.match(r"^\s*[0-9a-f]+\s+[0-9a-f]+\s+(R_386_\w+)\s+[0-9a-f]+\s+(\S+)", line)
        if not m:
            continue
        kind, sym = m.groups()
        if sym in undefined:
            # A call, or a jump that ends the caller (a sibling call).
            (called if kind in ("R_386_PC32", "R_386_PC16") else addressed).add(sym)
    bad = addressed & called
    if bad:
        sys.exit("far_segment: a function's address taken across the segments: " + ", ".join(sorted(bad)))
    # Every argument in a register: three at most, none a structure by value
    # (a structure returned takes a register too; the callers keep to two
    # arguments then, which the names cannot show).
    crossing = sorted(called | defined_global)
    names = run("c++filt", *crossing).splitlines() if crossing else []
    for sym, name in zip(crossing, names):
        if "(" not in name:
            continue
        params = name[name.index("(") + 1:name.rindex(")")]
        parts = [x.strip() for x in params.split(",")] if params.strip() not in ("", "void") else []
        by_value = [x for x in parts if x[:1].isupper() and not x.endswith(("&", "*"))]
        if len(parts) > 3 or by_value:
            sys.exit(f"far_segment: {name} cannot cross the segments: arguments on the stack")
    args = ["objcopy", "--remove-section", ".group"]
    for sym in sorted(weak):
        args += ["--localize-symbol", sym]
    for sym in sorted(called):
        args += ["--redefine-sym", f"{sym}=__x2_{sym}"]
    for sym in sorted(defined_global):
        args += ["--redefine-sym", f"{sym}=__in2_{sym}"]
    subprocess.run(args + [src, out], check=True)

    s = ["// Made by far_segment.py: the calls between the two code segments.",
         "        .code16", ""]
    # A thunk pushes its target's offset and goes to its side's far jump;
    # the other side's dispatch makes the near call with the target as
    # return address of its own, and returns far.
    for side, other, op in (("1", "2", "addw"), ("2", "1", "subw")):
        text, there = (".text.thunks", ".text2.thunks") if side == "1" else (".text2.thunks", ".text.thunks")
        s += [f"        .section {text}, \"ax\"",
              f"far_to{other}:                          // the target's offset, the near return",
              "        pushw   %cs",
              f"        pushw   $back{other}",
              "        pushw   %cs",
              f"        {op}    $__text1_paras, %ss:(%esp)",
              f"        pushw   $dispatch{other}",
              "        lretw",
              f"back{other}:",
              "        addw    $2, %sp",
              "        retl",
              f"        .section {there}, \"ax\"",
              f"dispatch{other}:                        // far return, the target's offset",
              "        pushl   $1f",
              "        jmpw    *%ss:8(%esp)",
              "1:      lretw", ""]
    for sym in sorted(called):
        s += ["        .section .text2.thunks, \"ax\"", f"        .globl  __x2_{sym}",
              f"__x2_{sym}:", f"        pushw   ${sym}", "        jmp     far_to1", ""]
    for sym in sorted(defined_global):
        s += ["        .section .text.thunks, \"ax\"", f"        .globl  {sym}",
              f"{sym}:", f"        pushw   $__in2_{sym}", "        jmp     far_to2", ""]
    with open(thunks, "w") as f:
        f.write("\n".join(s) + "\n")


if __name__ == "__main__":
    main()
