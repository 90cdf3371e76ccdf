#!/usr/bin/env python3
"""Writes the duplicate benchmark tree.

gen_dups_tree.py ROOT FILES SAME [SAME_SIZE]

FILES files in folders of about 100; SAME of them share one size (SAME_SIZE bytes,
default 100,000, more than one 64 KB block): half in identical pairs, half in pairs that
differ only in their last byte. The others have random sizes up to 16 KB and random
content. Deterministic for given arguments.
"""
import os
import random
import sys


def main():
    root, files, same = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    same_size = int(sys.argv[4]) if len(sys.argv) > 4 else 100_000
    rng = random.Random(files * 7919 + same)
    folders = []
    for top in range(max(1, files // 1000)):
        for sub in range(10):
            folders.append(os.path.join(root, f"top{top:02d}", f"sub{sub:02d}"))
    for f in folders:
        os.makedirs(f, exist_ok=True)

    def place(name, data):
        with open(os.path.join(rng.choice(folders), name), "wb") as out:
            out.write(data)

    for p in range(same // 2):
        body = bytearray(rng.randbytes(same_size))
        if p % 2 == 0:
            place(f"pair{p:05d}a.bin", body)
            place(f"pair{p:05d}b.bin", body)
        else:
            place(f"near{p:05d}a.bin", body)
            body[-1] ^= 0x5A
            place(f"near{p:05d}b.bin", body)
    for i in range(files - same // 2 * 2):
        size = rng.randint(1, 16384)
        if size == same_size:
            size += 1
        place(f"file{i:06d}.dat", rng.randbytes(size))


if __name__ == "__main__":
    main()
