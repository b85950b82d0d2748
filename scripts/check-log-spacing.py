#!/usr/bin/env python3
# Lists the log statements (qDebug, qInfo, qWarning, qCritical, their qC*
# forms and QDebug(&text)) that write a double blank between a text and a
# value: in a stream without nospace(), a text that starts with a blank
# (not first) or ends with one (not last) doubles QDebug's own separator; in
# any mode, a text ending in a blank followed by one starting with a blank.
# Texts that hold a double blank themselves are listed as "inner", to be read
# against the line they are meant to write; they do not fail the check.
# Usage: scripts/check-log-spacing.py <folder or file>...   (exit 1: found)
import os, re, sys

HEAD = re.compile(r'\b(qC?(?:Debug|Info|Warning|Critical)\s*\(|QDebug\s*\()')
LIT = re.compile(r'(?:u8|L|u|U)?"((?:[^"\\]|\\.)*)"|\'((?:[^\'\\]|\\.)*)\'')
WRAP = re.compile(r'^(?:QStringLiteral|QLatin1String|QLatin1Char|QChar|QByteArrayLiteral|tr|QObject::tr|QCoreApplication::translate)\s*\(')

def statement(text, start):
    depth, i, n = 0, start, len(text)
    while i < n:
        c = text[i]
        if c in '"\'':
            q = c; i += 1
            while i < n and text[i] != q:
                i += 2 if text[i] == '\\' else 1
        elif c in '([{': depth += 1
        elif c in ')]}':
            depth -= 1
            if depth < 0: return text[start:i]
        elif c == ';' and depth == 0: return text[start:i]
        i += 1
    return text[start:]

def split_shift(s):
    parts, depth, i, cur, n = [], 0, 0, '', len(s)
    while i < n:
        c = s[i]
        if c in '"\'':
            j = i + 1
            while j < n and s[j] != c:
                j += 2 if s[j] == '\\' else 1
            cur += s[i:j + 1]; i = j + 1; continue
        if c in '([{': depth += 1
        elif c in ')]}': depth -= 1
        if depth == 0 and s.startswith('<<', i):
            parts.append(cur.strip()); cur = ''; i += 2; continue
        cur += c; i += 1
    parts.append(cur.strip())
    return parts

def literal(op):
    """The text of an operand that is a literal (adjacent literals joined), else None."""
    body = op
    m = WRAP.match(body)
    if m:
        body = body[m.end():].rstrip()
        if not body.endswith(')'): return None
        body = body[:-1]
        body = body.split(',')[0] if body.count('"') >= 2 and not body.strip().startswith('"') else body
    body = body.strip()
    pieces, pos = [], 0
    for m in LIT.finditer(body):
        if body[pos:m.start()].strip(): return None
        pieces.append(m.group(1) if m.group(1) is not None else m.group(2)); pos = m.end()
    if not pieces or body[pos:].strip(): return None
    return ''.join(pieces)

def edge(op, side):
    """The literal text an operand writes first (side 0) or last (side -1), else None."""
    whole = literal(op)
    if whole is not None: return whole
    pieces = [p.strip() for p in re.split(r'\+(?![^()]*\))', op)]
    if len(pieces) < 2: return None
    return literal(pieces[side])

def check(path):
    text = open(path, encoding='utf-8', errors='replace').read()
    text = re.sub(r'//[^\n]*', lambda m: ' ' * len(m.group(0)) if '"' not in m.group(0) else m.group(0), text)
    found = []
    for m in HEAD.finditer(text):
        s = statement(text, m.start())
        if '<<' not in s: continue
        ops = split_shift(s)
        head, ops = ops[0], ops[1:]
        nospace = '.nospace()' in head
        lits = [literal(o) for o in ops]
        # An operand built from pieces ("a " + b) writes its first and its last piece's blanks.
        firsts = [edge(o, 0) for o in ops]
        lasts = [edge(o, -1) for o in ops]
        line = text.count('\n', 0, m.start()) + 1
        why = []
        for k, (o, l) in enumerate(zip(ops, lits)):
            if '.nospace()' in o: nospace = True
            if '.space()' in o: nospace = False
            for piece in LIT.finditer(o):
                t = piece.group(1) if piece.group(1) is not None else piece.group(2)
                if '  ' in t: why.append('inner %r' % t)
            first, last = firsts[k], lasts[k]
            if not nospace:
                if first is not None and first[:1] == ' ' and k > 0: why.append('starts with a blank: %s' % o)
                if last is not None and last[-1:] == ' ' and k < len(ops) - 1: why.append('ends with a blank: %s' % o)
            elif k + 1 < len(ops) and last is not None and firsts[k + 1] is not None \
                    and last.endswith(' ') and firsts[k + 1].startswith(' '):
                why.append('blank meets blank: %s << %s' % (o, ops[k + 1]))
        for w in why:
            found.append('%s:%d: %s' % (path, line, w))
    return found

out = []
for arg in sys.argv[1:]:
    if os.path.isfile(arg):
        out += check(arg); continue
    for root, dirs, files in os.walk(arg):
        dirs[:] = sorted(d for d in dirs if not d.startswith('build'))
        for f in sorted(files):
            if f.endswith(('.cpp', '.h')):
                out += check(os.path.join(root, f))
print('\n'.join(out))
sys.exit(1 if any(': inner ' not in o for o in out) else 0)
