#!/usr/bin/env python3
"""Checks that every link and image of the project's documentation resolves.

Usage: check_links.py ROOT

Reads ROOT/README.md and every .md file under ROOT/docs. A relative link or
image must name a file or folder that exists (relative to the page); a
"#fragment" must name a heading of the page it points to (GitHub's anchors).
Web addresses are not fetched. Prints each broken link and exits 1 if any.
"""
import re
import sys
import unicodedata
from pathlib import Path

LINK = re.compile(r'!?\[(?:[^\]\[]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)')
IMAGE_TAG = re.compile(r'<img\s[^>]*src="([^"]+)"', re.IGNORECASE)
REFERENCE = re.compile(r'^\s*\[[^\]]+\]:\s*(\S+)', re.MULTILINE)
FENCE = re.compile(r'^(```|~~~).*?^\1', re.MULTILINE | re.DOTALL)
CODE_SPAN = re.compile(r'`[^`\n]*`')
HEADING = re.compile(r'^#{1,6}\s+(.*?)\s*#*\s*$', re.MULTILINE)


def prose(text):
    """The page without code blocks and code spans, where brackets are not links."""
    return CODE_SPAN.sub('', FENCE.sub('', text))


def anchor(heading):
    """GitHub's anchor of a heading: lower case, punctuation dropped, blanks to '-'."""
    text = re.sub(r'`|\*\*|__', '', heading)
    text = re.sub(r'\[([^\]]*)\]\([^)]*\)', r'\1', text).strip().lower()
    kept = ''.join(c for c in text
                   if c in ' -_' or unicodedata.category(c)[0] in 'LN')
    return kept.replace(' ', '-')


def anchors(page):
    found, seen = set(), {}
    for heading in HEADING.findall(FENCE.sub('', page.read_text(encoding='utf-8'))):
        base = anchor(heading)
        n = seen.get(base, 0)
        seen[base] = n + 1
        found.add(base if n == 0 else f'{base}-{n}')
    return found


def targets(page):
    text = prose(page.read_text(encoding='utf-8'))
    return LINK.findall(text) + IMAGE_TAG.findall(text) + REFERENCE.findall(text)


def broken_links(page, root):
    problems = []
    for target in targets(page):
        if re.match(r'^[a-z][a-z0-9+.-]*:', target, re.IGNORECASE):
            continue  # a web address or mailto:, not fetched
        path, _, fragment = target.partition('#')
        dest = (page.parent / path).resolve() if path else page.resolve()
        if not dest.exists():
            problems.append(f'{page.relative_to(root)}: {target}: no such file')
        elif root.resolve() not in dest.parents and dest != root.resolve():
            problems.append(f'{page.relative_to(root)}: {target}: outside the project')
        elif fragment and dest.suffix == '.md' and fragment not in anchors(dest):
            problems.append(f'{page.relative_to(root)}: {target}: no heading "#{fragment}"')
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    root = Path(sys.argv[1])
    pages = [root / 'README.md'] + sorted((root / 'docs').rglob('*.md'))
    missing = [p for p in pages if not p.is_file()]
    if missing:
        print('\n'.join(f'{p}: missing page' for p in missing), file=sys.stderr)
        return 1
    problems = [problem for page in pages for problem in broken_links(page, root)]
    for problem in problems:
        print(problem, file=sys.stderr)
    count = sum(len(targets(p)) for p in pages)
    print(f'{len(pages)} pages, {count} links and images, {len(problems)} broken')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
