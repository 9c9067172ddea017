#!/usr/bin/env python3
"""The corpus's pictures stored turned, through lxview, with and without --orient.

orientation_check.py LXVIEW CORPUS_DIR

Every file whose manifest notes say how it is shown when its orientation
tag is honoured ("shown WxH when the tag is honoured") and that has an
upright reference (ref/<file>.oriented.png): with --orient, `lxview info`
reports the upright size and `lxview thumb` at that size matches the
upright reference; without it, the stored size and the stored reference,
as always. Both within the JPEG tolerance of the corpus check. Exits 77
(skipped) when the corpus is not there, 1 when anything falls short.
"""
import csv
import os
import re
import subprocess
import sys
import tempfile

SKIPPED = 77
# The JPEG limits of tools/corpus_check.py.
JPEG_LIMITS = ['--video', '--mean', '8', '--bad', '48:0.05']


def run(cmd):
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
    return p.returncode, p.stdout.strip()


def main(argv):
    lx, corpus = argv[0], argv[1]
    manifest = os.path.join(corpus, 'MANIFEST.tsv')
    imgcmp = os.path.join(corpus, '..', 'tools', 'imgcmp.py')
    if not os.path.exists(manifest) or not os.path.exists(imgcmp):
        print(f'SKIPPED: no corpus at {corpus}')
        return SKIPPED
    tmp = tempfile.mkdtemp()
    checked, short = 0, []
    for row in csv.DictReader(open(manifest), delimiter='\t'):
        shown = re.search(r'shown (\d+)x(\d+) when the tag is honoured', row['notes'])
        upright_ref = os.path.join(corpus, 'ref', row['file'] + '.oriented.png')
        if row['kind'] != 'valid' or not shown or not os.path.exists(upright_ref):
            continue
        path = os.path.join(corpus, row['file'])
        stored = (int(row['width']), int(row['height']))
        upright = (int(shown.group(1)), int(shown.group(2)))
        for flags, size, ref in (([], stored, os.path.join(corpus, 'ref', row['file'] + '.png')),
                                 (['--orient'], upright, upright_ref)):
            what = f"{row['file']} {' '.join(flags) or 'as stored'}"
            rc, out = run([lx, 'info', path] + flags)
            want = f'width={size[0]} height={size[1]}'
            if rc != 0 or want not in out:
                short.append(f'{what}: info says "{out}", want {want}')
            shot = os.path.join(tmp, 'thumb.png')
            rc, out = run([lx, 'thumb', path, '--size', f'{size[0]}x{size[1]}', '--out', shot] + flags)
            if rc != 0:
                short.append(f'{what}: thumb failed ({rc}) {out}')
                continue
            rc, out = run([sys.executable, imgcmp, shot, ref] + JPEG_LIMITS)
            if rc != 0:
                short.append(f'{what}: {out}')
        checked += 1
    for s in short:
        print('  ' + s)
    print(f'orientation: {checked} files stored turned, {len(short)} short')
    return 0 if checked > 0 and not short else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
