#!/usr/bin/env python3
"""Renders the demo's shots into BUILD/demo/ and writes BUILD/demo/index.html.

demo.py [BUILD] [SHOTS]

The shots are the table in scripts/demo-shots.txt (SHOTS): one figure per
block, one picture per command, each made by a program of BUILD/bin
(lxview). Every picture's output line and standard error are kept beside it
(NAME-K.txt, NAME-K.log). The index shows each figure with its caption and
each picture with its label and lxview's line. Exit status 1 when a picture
failed; a figure whose program is not built is shown as skipped.
"""
import html
import os
import shlex
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Figure:
    def __init__(self, name, caption):
        self.name = name
        self.caption = caption
        self.runs = []  # (label, words)
        self.pictures = []  # (label, png or None, line, error)
        self.skipped = None


def read_shots(path):
    figures = []
    with open(path, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith('#'):
                continue
            if line.startswith('=='):
                name, _, caption = line[2:].partition('|')
                figures.append(Figure(name.strip(), caption.strip()))
                continue
            label, bar, command = line.partition('|')
            if not bar or not figures:
                raise SystemExit('%s:%d: expected "LABEL | PROGRAM ARGS..." inside a figure' % (path, number))
            figures[-1].runs.append((label.strip(), shlex.split(command)))
    return figures


def fill(word, values):
    for key, value in values.items():
        word = word.replace('{%s}' % key, value)
    return word


def run_figure(figure, places, out):
    for k, (label, words) in enumerate(figure.runs, 1):
        stem = '%s-%d' % (figure.name, k)
        program = os.path.join(places['bin'], words[0])
        if not os.access(program, os.X_OK):
            figure.skipped = '%s is not built' % words[0]
            return 0
        png = os.path.join(out, stem + '.png')
        folder = os.path.join(out, stem)
        values = dict(places, out=png, scratch=os.path.join(out, stem + '.scratch.png'), dir=folder)
        if any('{dir}' in w for w in words):
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
        args = [program] + [fill(w, values) for w in words[1:]]
        done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = done.stdout.split('\n')[0]
        error = done.stderr.strip()
        with open(os.path.join(out, stem + '.txt'), 'w') as f:
            f.write(done.stdout)
        with open(os.path.join(out, stem + '.log'), 'w') as f:
            f.write(done.stderr)
        if os.path.exists(values['scratch']):
            os.remove(values['scratch'])
        pngs = [png] if os.path.exists(png) else []
        if os.path.isdir(folder):
            pngs = [os.path.join(folder, n) for n in sorted(os.listdir(folder)) if n.endswith('.png')]
        if done.returncode != 0 or not pngs:
            print('  %-12s FAILED (exit %d): %s' % (stem, done.returncode, error or line), file=sys.stderr)
            figure.pictures.append((label, None, line, error or 'exit %d' % done.returncode))
            continue
        print('  %-12s %s' % (stem, line))
        for i, p in enumerate(pngs):
            name = label if len(pngs) == 1 else os.path.splitext(os.path.basename(p))[0]
            figure.pictures.append((name, os.path.relpath(p, out), line if i == 0 else '', ''))
    return sum(1 for p in figure.pictures if p[1] is None)


def write_index(figures, out):
    e = html.escape
    parts = ['<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8">',
             '<title>lxviewer demo</title><style>',
             'body{font-family:sans-serif;background:#202020;color:#e0e0e0;margin:2em}',
             'figure{margin:0 0 2.5em 0}figcaption{font-size:1.2em;margin-bottom:.6em}',
             '.row{display:flex;flex-wrap:wrap;gap:1em}.shot{font-size:.8em;max-width:250px}',
             '.shot img{display:block;border:1px solid #555;image-rendering:pixelated}',
             '.shot code{color:#a0a0a0;word-break:break-all}.fail{color:#ff8080}',
             '</style></head><body>',
             '<h1>lxviewer: the component through lxview</h1>',
             '<p>Each picture is the simulated handheld screen (or the thumbnail) after the command '
             'under it; its first output line is shown below it. Made by <code>make demo</code>.</p>']
    for f in figures:
        parts.append('<figure id="%s"><figcaption>%s</figcaption><div class="row">' % (e(f.name), e(f.caption)))
        if f.skipped:
            parts.append('<p class="fail">skipped: %s</p>' % e(f.skipped))
        for label, png, line, error in f.pictures:
            parts.append('<div class="shot">')
            if png:
                parts.append('<img src="%s" alt="%s">' % (e(png), e(label)))
            else:
                parts.append('<p class="fail">failed: %s</p>' % e(error))
            parts.append('<div>%s</div><code>%s</code></div>' % (e(label), e(line)))
        parts.append('</div></figure>')
    parts.append('</body></html>\n')
    path = os.path.join(out, 'index.html')
    with open(path, 'w', encoding='utf-8') as f:
        f.write('\n'.join(parts))
    return path


def main(argv):
    build = os.path.abspath(argv[0] if argv else os.path.join(ROOT, 'build'))
    shots = argv[1] if len(argv) > 1 else os.path.join(ROOT, 'scripts', 'demo-shots.txt')
    out = os.path.join(build, 'demo')
    shutil.rmtree(out, ignore_errors=True)  # no pictures of an earlier table stay
    os.makedirs(out)
    places = {'samples': os.path.join(ROOT, 'samples'), 'built': os.path.join(build, 'samples'),
              'bin': os.path.join(build, 'bin')}
    figures = read_shots(shots)
    print('demo: rendering %d figures through %s' % (len(figures), places['bin']))
    failures = 0
    for figure in figures:
        failures += run_figure(figure, places, out)
        if figure.skipped:
            print('  %-12s skipped: %s' % (figure.name, figure.skipped))
    index = write_index(figures, out)
    if failures:
        print('demo: %d pictures failed (see the .log files in %s)' % (failures, out), file=sys.stderr)
    print('demo: open %s' % index)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
