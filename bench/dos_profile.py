#!/usr/bin/env python3
# Reads DOSPROF.EXE's PROF.BIN (a 16-bit count per 2-byte code address,
# CYCLES page cycles) with its link map: instructions a cycle by function.
import re, struct, subprocess, sys, collections

counts_file, map_file = sys.argv[1], sys.argv[2]
cycles = int(sys.argv[3]) if len(sys.argv) > 3 else 20
data = open(counts_file, 'rb').read()
counts = struct.unpack('<32768H', data)
symbols = []
in_text = False
pending = None
for line in open(map_file):
    if line.startswith('.text'):
        in_text = True
    elif re.match(r'^\.\w', line):
        in_text = False
    # Input sections (one function each) and the symbols inside them.
    m = re.match(r'^ \.text\.?(\S*)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)', line)
    if m and in_text:
        symbols.append((int(m.group(2), 16), m.group(1) or m.group(4).split('/')[-1]))
        continue
    m = re.match(r'^ \.text\.?(\S*)\s*$', line)
    if m and in_text:
        pending = m.group(1)
        continue
    m = re.match(r'^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)', line)
    if m and in_text and pending is not None:
        symbols.append((int(m.group(1), 16), pending or m.group(3).split('/')[-1]))
        pending = None
        continue
    m = re.match(r'^\s+0x([0-9a-f]+)\s+([A-Za-z_.$][\w.$]*)\s*$', line)
    if m and in_text:
        symbols.append((int(m.group(1), 16), m.group(2)))
symbols.sort()
names = [s[1] for s in symbols]
demangled = subprocess.run(['c++filt'], input='\n'.join(names), capture_output=True, text=True).stdout.split('\n')
by = collections.Counter()
import bisect
addrs = [s[0] for s in symbols]
for i, c in enumerate(counts):
    if not c: continue
    ip = i * 2
    j = bisect.bisect_right(addrs, ip) - 1
    by[demangled[j] if j >= 0 else '?'] += c
total = sum(by.values())
print(f'total {total / cycles:.0f} traced instructions a cycle')
for name, c in by.most_common(int(sys.argv[4]) if len(sys.argv) > 4 else 40):
    print(f'{c / cycles:8.1f}  {name[:110]}')

# With a fifth argument (part of a function name): its instructions with
# their counts a cycle, from the flat binary next to the map.
if len(sys.argv) > 5:
    want = sys.argv[5]
    binary = map_file[:-4] + '.bin'
    for j, name in enumerate(demangled[:len(symbols)]):
        if want not in name: continue
        start = addrs[j]
        end = addrs[j + 1] if j + 1 < len(addrs) else start + 256
        dis = subprocess.run(['objdump', '-D', '-b', 'binary', '-mi386', '-Maddr16,data16',
                              f'--start-address={start}', f'--stop-address={end}', binary],
                             capture_output=True, text=True).stdout
        print(f'--- {name}')
        for line in dis.splitlines():
            m = re.match(r'^\s+([0-9a-f]+):\s+(?:[0-9a-f]{2} )+\s*(.*)$', line)
            if m:
                ip = int(m.group(1), 16)
                print(f'{counts[ip // 2] / cycles:7.1f}  {ip:5x}  {m.group(2)}')
