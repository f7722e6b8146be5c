#!/usr/bin/env python3
"""Type-checks baksmali output (-r ARGS) of hand-written smali the way the ART verifier would
for the instructions we use, and checks every framework member it refers to against the API
levels of API-CALLS.md. Usage: dexcheck.py BAKSMALI_OUT_DIR API_CALLS_MD"""
import os, re, sys

# Framework classes we use: class -> (superclass, [interfaces])
FW = {
 'Ljava/lang/Object;': (None, []),
 'Ljava/lang/String;': ('Ljava/lang/Object;', ['Ljava/lang/CharSequence;']),
 'Ljava/lang/CharSequence;': (None, []),
 'Ljava/lang/Integer;': ('Ljava/lang/Number;', []),
 'Ljava/lang/Number;': ('Ljava/lang/Object;', []),
 'Ljava/lang/StringBuilder;': ('Ljava/lang/Object;', ['Ljava/lang/CharSequence;']),
 'Ljava/lang/Math;': ('Ljava/lang/Object;', []),
 'Ljava/lang/Runnable;': (None, []),
 'Ljava/lang/Throwable;': ('Ljava/lang/Object;', []),
 'Ljava/lang/Exception;': ('Ljava/lang/Throwable;', []),
 'Ljava/lang/Error;': ('Ljava/lang/Throwable;', []),
 'Ljava/lang/VirtualMachineError;': ('Ljava/lang/Error;', []),
 'Ljava/lang/OutOfMemoryError;': ('Ljava/lang/VirtualMachineError;', []),
 'Ljava/io/IOException;': ('Ljava/lang/Exception;', []),
 'Ljava/lang/RuntimeException;': ('Ljava/lang/Exception;', []),
 'Ljava/util/concurrent/RejectedExecutionException;': ('Ljava/lang/RuntimeException;', []),
 'Landroid/os/Build$VERSION;': ('Ljava/lang/Object;', []),
 'Landroid/graphics/Insets;': ('Ljava/lang/Object;', []),
 'Landroid/view/View$OnApplyWindowInsetsListener;': (None, []),
 'Landroid/view/WindowInsets;': ('Ljava/lang/Object;', []),
 'Landroid/view/WindowInsets$Type;': ('Ljava/lang/Object;', []),
 'Landroid/view/WindowInsetsController;': (None, []),
 'Landroid/view/WindowManager$LayoutParams;': ('Landroid/view/ViewGroup$LayoutParams;', []),
 'Landroid/window/OnBackInvokedCallback;': (None, []),
 'Landroid/window/OnBackInvokedDispatcher;': (None, []),
 'Ljava/io/InputStream;': ('Ljava/lang/Object;', []),
 'Ljava/util/ArrayList;': ('Ljava/lang/Object;', ['Ljava/util/List;']),
 'Ljava/util/List;': (None, []),
 'Ljava/util/concurrent/Executor;': (None, []),
 'Ljava/util/concurrent/ExecutorService;': (None, ['Ljava/util/concurrent/Executor;']),
 'Ljava/util/concurrent/Executors;': ('Ljava/lang/Object;', []),
 'Lorg/xmlpull/v1/XmlPullParser;': (None, []),
 'Landroid/util/Xml;': ('Ljava/lang/Object;', []),
 'Landroid/util/DisplayMetrics;': ('Ljava/lang/Object;', []),
 'Landroid/content/Context;': ('Ljava/lang/Object;', []),
 'Landroid/content/ContextWrapper;': ('Landroid/content/Context;', []),
 'Landroid/view/ContextThemeWrapper;': ('Landroid/content/ContextWrapper;', []),
 'Landroid/app/Activity;': ('Landroid/view/ContextThemeWrapper;', []),
 'Landroid/app/ActivityManager$TaskDescription;': ('Ljava/lang/Object;', []),
 'Landroid/content/SharedPreferences;': (None, []),
 'Landroid/content/SharedPreferences$Editor;': (None, []),
 'Landroid/content/res/AssetManager;': ('Ljava/lang/Object;', []),
 'Landroid/content/res/Resources;': ('Ljava/lang/Object;', []),
 'Landroid/content/res/Configuration;': ('Ljava/lang/Object;', []),
 'Landroid/os/BaseBundle;': ('Ljava/lang/Object;', []),
 'Landroid/os/Bundle;': ('Landroid/os/BaseBundle;', []),
 'Landroid/graphics/Bitmap;': ('Ljava/lang/Object;', []),
 'Landroid/graphics/BitmapFactory;': ('Ljava/lang/Object;', []),
 'Landroid/graphics/BitmapFactory$Options;': ('Ljava/lang/Object;', []),
 'Landroid/graphics/Rect;': ('Ljava/lang/Object;', []),
 'Landroid/graphics/drawable/Drawable;': ('Ljava/lang/Object;', []),
 'Landroid/graphics/drawable/ColorDrawable;': ('Landroid/graphics/drawable/Drawable;', []),
 'Landroid/graphics/drawable/GradientDrawable;': ('Landroid/graphics/drawable/Drawable;', []),
 'Landroid/animation/TimeInterpolator;': (None, []),
 'Landroid/view/animation/Interpolator;': (None, ['Landroid/animation/TimeInterpolator;']),
 'Landroid/view/animation/DecelerateInterpolator;': ('Ljava/lang/Object;', ['Landroid/view/animation/Interpolator;']),
 'Landroid/view/View;': ('Ljava/lang/Object;', []),
 'Landroid/view/View$OnClickListener;': (None, []),
 'Landroid/view/View$OnTouchListener;': (None, []),
 'Landroid/view/ViewGroup;': ('Landroid/view/View;', []),
 'Landroid/view/ViewGroup$OnHierarchyChangeListener;': (None, []),
 'Landroid/view/ViewGroup$LayoutParams;': ('Ljava/lang/Object;', []),
 'Landroid/view/ViewGroup$MarginLayoutParams;': ('Landroid/view/ViewGroup$LayoutParams;', []),
 'Landroid/view/ViewPropertyAnimator;': ('Ljava/lang/Object;', []),
 'Landroid/view/ViewConfiguration;': ('Ljava/lang/Object;', []),
 'Landroid/view/GestureDetector;': ('Ljava/lang/Object;', []),
 'Landroid/view/GestureDetector$OnGestureListener;': (None, []),
 'Landroid/view/GestureDetector$OnDoubleTapListener;': (None, []),
 'Landroid/view/GestureDetector$SimpleOnGestureListener;': ('Ljava/lang/Object;', ['Landroid/view/GestureDetector$OnGestureListener;', 'Landroid/view/GestureDetector$OnDoubleTapListener;']),
 'Landroid/view/ScaleGestureDetector;': ('Ljava/lang/Object;', []),
 'Landroid/view/ScaleGestureDetector$OnScaleGestureListener;': (None, []),
 'Landroid/graphics/BitmapRegionDecoder;': ('Ljava/lang/Object;', []),
 'Landroid/view/Window;': ('Ljava/lang/Object;', []),
 'Landroid/view/WindowManager;': (None, []),
 'Landroid/view/Display;': ('Ljava/lang/Object;', []),
 'Landroid/view/InputEvent;': ('Ljava/lang/Object;', []),
 'Landroid/view/MotionEvent;': ('Landroid/view/InputEvent;', []),
 'Landroid/view/KeyEvent;': ('Landroid/view/InputEvent;', []),
 'Landroid/widget/FrameLayout;': ('Landroid/view/ViewGroup;', []),
 'Landroid/widget/FrameLayout$LayoutParams;': ('Landroid/view/ViewGroup$MarginLayoutParams;', []),
 'Landroid/widget/LinearLayout;': ('Landroid/view/ViewGroup;', []),
 'Landroid/widget/LinearLayout$LayoutParams;': ('Landroid/view/ViewGroup$MarginLayoutParams;', []),
 'Landroid/widget/HorizontalScrollView;': ('Landroid/widget/FrameLayout;', []),
 'Landroid/widget/ImageView;': ('Landroid/view/View;', []),
 'Landroid/widget/ImageView$ScaleType;': ('Ljava/lang/Enum;', []),
 'Ljava/lang/Enum;': ('Ljava/lang/Object;', []),
 'Landroid/widget/TextView;': ('Landroid/view/View;', []),
}
INTERFACES = {c for c, (s, _) in FW.items() if s is None and c != 'Ljava/lang/Object;'}
INTLIKE = {'Null', 'One', 'Boolean', 'Byte', 'PosByte', 'Short', 'PosShort', 'Char', 'Integer'}
BOOL = {'Null', 'One', 'Boolean'}
errors = []

def err(where, msg): errors.append(f'{where}: {msg}')

def supers(c):
    seen = []
    todo = [c]
    while todo:
        x = todo.pop()
        if x in seen: continue
        seen.append(x)
        if x not in FW: raise KeyError(x)
        s, ifs = FW[x]
        if s: todo.append(s)
        todo.extend(ifs)
    return seen

def assignable(target, actual):
    if target == actual or target == 'Ljava/lang/Object;': return True
    if target.startswith('['):
        if not actual.startswith('['): return False
        te, ae = target[1:], actual[1:]
        if te == ae: return True
        if te.startswith('L') and ae.startswith('L'): return assignable(te, ae)
        return False
    if actual.startswith('['): return False
    return target in supers(actual)

def split_params(sig):
    out, i = [], 0
    while i < len(sig):
        j = i
        while sig[j] == '[': j += 1
        if sig[j] == 'L': j = sig.index(';', j)
        out.append(sig[i:j + 1]); i = j + 1
    return out

def parse_types(comment):
    regs = {}
    for m in re.finditer(r'([vp]\d+)=\(([A-Za-z]+)(?:,([^)]*))?\)', comment):
        regs[m.group(1)] = (m.group(2), m.group(3))
    return regs

def parse_operands(text):
    m = re.match(r'\{([^}]*)\}', text)
    if m:
        inner = m.group(1).strip()
        if '..' in inner:
            a, b = [x.strip() for x in inner.split('..')]
            pre = a[0]; return [f'{pre}{k}' for k in range(int(a[1:]), int(b[1:]) + 1)]
        return [x.strip() for x in inner.split(',') if x.strip()]
    return [x.strip() for x in text.split(',')]

class Method:
    def __init__(self, cls, header):
        self.cls = cls; self.header = header
        m = re.search(r'(\S+)\(([^)]*)\)(\S+)$', header)
        self.name, self.params, self.ret = m.group(1), split_params(m.group(2)), m.group(3)
        self.static = ' static ' in f' {header} '
        self.insns = []   # (line, text, types)
        self.labels = {}  # label -> index of the instruction after it

OWN_METHODS = {}   # 'Lcls;->name(sig)ret' -> flags
OWN_FIELDS = {}    # 'Lcls;->name:T' -> flags

def load(path):
    cls = None; methods = []; cur = None; pending = None
    for line in open(path):
        s = line.strip()
        if s.startswith('.field'):
            parts = s.split(' = ')[0].split()
            OWN_FIELDS[f'{cls}->{parts[-1]}'] = parts[1:-1]
        if s.startswith('.method'):
            parts = s.split()
            OWN_METHODS[f'{cls}->{parts[-1]}'] = parts[1:-1]
        if s.startswith('.class'): cls = s.split()[-1]
        elif s.startswith('.super'):
            sup = s.split()[1]; FW.setdefault(cls, [sup, []]); FW[cls] = (sup, FW[cls][1])
        elif s.startswith('.implements'):
            FW[cls] = (FW[cls][0], FW[cls][1] + [s.split()[1]])
        elif s.startswith('.method'): cur = Method(cls, s); methods.append(cur); pending = None
        elif s.startswith('.end method'): cur = None
        elif cur is None: continue
        elif s.startswith(':'): cur.labels[s[1:]] = len(cur.insns)
        elif s.startswith('#v') or s.startswith('#p'): pending = parse_types(s)
        elif not s or s.startswith('#') or s.startswith('.'): continue
        else:
            cur.insns.append((s, pending or {})); pending = None
    return methods

def last_def(m, idx, reg):
    """The instruction that last wrote reg before idx, in text order (good enough for straight code)."""
    for k in range(idx - 1, -1, -1):
        s = m.insns[k][0]
        op, _, rest = s.partition(' ')
        if op.startswith(('invoke', 'if-', 'goto', 'return', 'throw', 'iput', 'sput', 'aput', 'check-cast')): continue
        ops = parse_operands(rest)
        if ops and ops[0] == reg:
            if op.startswith('move-result'):
                prev = m.insns[k - 1][0]
                return op, prev[prev.rindex(')') + 1:]
            if op.startswith(('iget', 'sget')):
                return op, rest.split(':')[-1]
            return op, None
    return None, None

def float_source(m, idx, reg):
    op, t = last_def(m, idx, reg)
    if op is None: return False
    return op.startswith('const') or t == 'F'

def check_value(where, m, idx, reg, types, want):
    t = types.get(reg)
    if t is None: err(where, f'no type for {reg}'); return
    kind, cls = t
    if want in ('I', 'S', 'C', 'B'):
        if kind not in INTLIKE or (kind == 'Integer' and last_def(m, idx, reg)[1] == 'F'):
            err(where, f'{reg} is {kind}, needs int')
    elif want == 'Z':
        if kind not in BOOL: err(where, f'{reg} is {kind}, needs boolean')
    elif want == 'F':
        if kind == 'Float': return
        if kind in INTLIKE and float_source(m, idx, reg): return
        err(where, f'{reg} is {kind}, needs float')
    elif want in ('J', 'D'):
        if kind not in ('LongLo', 'DoubleLo'): err(where, f'{reg} is {kind}, needs wide')
    else:
        if kind == 'Null': return
        if kind != 'Reference': err(where, f'{reg} is {kind}, needs {want}'); return
        if cls.startswith('U'): err(where, f'{reg} has a merged unknown type {cls}'); return
        try:
            if want not in INTERFACES and not assignable(want, cls):
                err(where, f'{reg} is {cls}, not assignable to {want}')
            if want in INTERFACES and cls in FW and not cls.startswith('[') and not assignable(want, cls):
                err(where, f'{reg} is {cls}, does not implement {want}')
        except KeyError as e:
            err(where, f'unknown class {e}')

def sources(op, rest):
    ops = [o for o in parse_operands(rest) if re.fullmatch(r'[vp]\d+', o)]
    if op.startswith('invoke') or op.startswith('if-') or op in ('return', 'return-object', 'return-wide', 'throw', 'check-cast'):
        return ops
    if op.startswith(('move-result', 'const', 'new-instance', 'move-exception', 'sget', 'goto', 'return-void')):
        return []
    if op.startswith(('iput', 'aput', 'sput')) or '/2addr' in op:
        return ops
    return ops[1:]

def resolve_method(cls, sig):
    while cls in FW:
        key = f'{cls}->{sig}'
        if key in OWN_METHODS: return cls, OWN_METHODS[key]
        cls = FW[cls][0]
    return None, None

def own_check(where, op, dcls, ref):
    if not dcls.startswith('Lcom/zenvo/'): return
    sig = ref.split('->', 1)[1]
    owner, flags = resolve_method(dcls, sig)
    if owner is None:
        if dcls.startswith('Lcom/zenvo/') and not any(k.startswith(dcls) for k in OWN_METHODS): return
        # inherited from the framework: fine only for virtual calls
        if 'direct' in op or 'static' in op: err(where, 'no such own method')
        return
    if 'static' in flags and 'static' not in op: err(where, 'static method not invoked with invoke-static')
    if 'static' in flags: return
    if 'static' in op: err(where, 'invoke-static of an instance method')
    if ('private' in flags or 'constructor' in flags) and 'direct' not in op: err(where, 'private/constructor method needs invoke-direct')
    if 'direct' in op and not ('private' in flags or 'constructor' in flags): err(where, 'invoke-direct of a virtual method')
    if owner != dcls and 'direct' in op: err(where, 'invoke-direct of an inherited method')

def next_reg(r): return r[0] + str(int(r[1:]) + 1)

def check_method(m):
    last_invoke_ret = None
    for idx, (s, types) in enumerate(m.insns):
        where = f'{m.cls}->{m.name} [{s}]'
        op, _, rest = s.partition(' ')
        for r in sources(op, rest):
            kind = types.get(r, ('?', None))[0]
            if kind in ('Uninit', 'Conflicted', 'Unknown', '?'):
                err(where, f'{r} read while {kind}')
        prev_ret, last_invoke_ret = last_invoke_ret, None
        if op.startswith('invoke-'):
            regs_text, _, ref = rest.rpartition('}, ')
            regs = parse_operands(regs_text + '}')
            mm = re.match(r'(\S+?);->(\S+)\(([^)]*)\)(\S+)', ref)
            dcls, name, params, ret = mm.group(1) + ';', mm.group(2), split_params(mm.group(3)), mm.group(4)
            want = ([] if 'static' in op else [dcls]) + params
            own_check(where, op, dcls, ref)
            i = 0
            for n, w in enumerate(want):
                if i >= len(regs): err(where, 'too few registers'); break
                r = regs[i]
                if n == 0 and 'static' not in op:
                    kind, cls = types.get(r, ('?', None))
                    if name == '<init>':
                        if kind not in ('UninitRef', 'UninitThis'): err(where, f'receiver {r} is {kind}')
                    elif kind != 'Reference': err(where, f'receiver {r} is {kind}')
                    else:
                        try:
                            if dcls not in INTERFACES and not assignable(dcls, cls): err(where, f'receiver {cls} is no {dcls}')
                        except KeyError as e: err(where, f'unknown class {e}')
                    if 'interface' in op and dcls not in INTERFACES: err(where, 'invoke-interface on a class')
                    if 'virtual' in op and dcls in INTERFACES: err(where, 'invoke-virtual on an interface')
                    i += 1; continue
                check_value(where, m, idx, r, types, w)
                if w in ('J', 'D'):
                    if i + 1 >= len(regs) or regs[i + 1] != next_reg(r): err(where, 'wide pair broken')
                    i += 2
                else: i += 1
            if i != len(regs): err(where, f'register count {len(regs)} vs {i}')
            last_invoke_ret = ret
        elif op.startswith('move-result'):
            if prev_ret is None or prev_ret == 'V': err(where, 'move-result without a value-returning invoke before it')
            elif op == 'move-result-object' and prev_ret[0] not in 'L[': err(where, 'move-result-object of primitive')
            elif op == 'move-result-wide' and prev_ret not in 'JD': err(where, 'move-result-wide of narrow')
            elif op == 'move-result' and prev_ret not in 'IZFBSC': err(where, 'move-result of ' + prev_ret)
        elif op.startswith(('iget', 'iput', 'sget', 'sput')):
            ops = parse_operands(rest)
            fref = ops[-1]; fcls = fref.split('->')[0]; ftype = fref.split(':')[-1]
            if fcls.startswith('Lcom/zenvo/'):
                c = fcls
                while c in FW and f'{c}->{fref.split("->")[1]}' not in OWN_FIELDS: c = FW[c][0]
                flags = OWN_FIELDS.get(f'{c}->{fref.split("->")[1]}')
                if flags is None: err(where, 'no such own field')
                elif ('static' in flags) != (op[0] == 's'): err(where, 'static/instance field mismatch')
                elif 'private' in flags and c != m.cls: err(where, 'private field of another class')
            suffix = op.split('-', 1)[1] if '-' in op else ''
            ok = {'': 'IF', 'wide': 'JD', 'object': 'L[', 'boolean': 'Z', 'byte': 'B', 'char': 'C', 'short': 'S'}[suffix]
            if ftype[0] not in ok: err(where, f'{op} on a field of type {ftype}')
            if op[0] == 'i':
                check_value(where, m, idx, ops[1], types, fcls)
            if 'put' in op:
                check_value(where, m, idx, ops[0], types, ftype)
        elif op.startswith('return'):
            if op == 'return-void':
                if m.ret != 'V': err(where, 'return-void in a method returning ' + m.ret)
            else:
                r = rest.strip()
                if m.ret == 'V': err(where, 'value returned from void method')
                elif op == 'return-object' and m.ret[0] not in 'L[': err(where, 'return-object for ' + m.ret)
                elif op == 'return' and m.ret not in 'IZFBSC': err(where, 'return for ' + m.ret)
                else: check_value(where, m, idx, r, types, m.ret)
        elif op.startswith('if-'):
            ops = parse_operands(rest)[:-1]
            kinds = [types.get(r, ('?', None))[0] for r in ops]
            refs = all(k in ('Reference', 'Null') for k in kinds)
            ints = all(k in INTLIKE for k in kinds)
            if op in ('if-eqz', 'if-nez', 'if-eq', 'if-ne'):
                if not (refs or ints): err(where, f'compares {kinds}')
            elif not ints: err(where, f'orders {kinds}')
        elif re.match(r'(add|sub|mul|div|rem|and|or|xor|shl|shr|ushr|rsub|neg|not)-int', op):
            for r in sources(op, rest): check_value(where, m, idx, r, types, 'I')
        elif re.match(r'(add|sub|mul|div|rem|neg)-float|cmp[lg]-float|float-to-', op):
            for r in sources(op, rest): check_value(where, m, idx, r, types, 'F')
        elif op.startswith('int-to-'):
            check_value(where, m, idx, parse_operands(rest)[1], types, 'I')
        elif op.startswith(('aget', 'aput')):
            ops = parse_operands(rest)
            val, arr, ix = ops
            check_value(where, m, idx, ix, types, 'I')
            kind, acls = types.get(arr, ('?', None))
            if kind != 'Reference' or not acls.startswith('['): err(where, f'{arr} is no array ({kind})'); continue
            el = acls[1:]
            suffix = op.split('-', 1)[1] if '-' in op else ''
            ok = {'': 'IF', 'wide': 'JD', 'object': 'L[', 'boolean': 'Z', 'byte': 'B', 'char': 'C', 'short': 'S'}[suffix]
            if el[0] not in ok: err(where, f'{op} on {acls}')
            if op.startswith('aput'): check_value(where, m, idx, val, types, el)
        elif op in ('array-length',):
            kind, acls = types.get(parse_operands(rest)[1], ('?', None))
            if kind != 'Reference' or not acls.startswith('['): err(where, 'array-length of a non-array')
        elif op in ('new-array',):
            check_value(where, m, idx, parse_operands(rest)[1], types, 'I')
        elif op in ('check-cast', 'instance-of', 'throw', 'move-object'):
            ops = parse_operands(rest)
            src = ops[0] if op in ('check-cast', 'throw') else ops[1]
            kind = types.get(src, ('?', None))[0]
            if kind not in ('Reference', 'Null'): err(where, f'{src} is {kind}')
        elif op.startswith('move') and op not in ('move-exception',):
            kind = types.get(parse_operands(rest)[1], ('?', None))[0]
            if op in ('move', 'move/from16') and kind not in INTLIKE | {'Float'}: err(where, f'move of {kind}')
        elif op.startswith(('const', 'goto', 'new-instance', 'move-exception', 'nop')):
            pass
        else:
            err(where, 'opcode not covered by this check: ' + op)

MIN_SDK = 21
FRAMEWORK_PREFIXES = ('Landroid/', 'Ljava/', 'Lorg/')

def descriptor(dotted): return 'L' + dotted.replace('.', '/') + ';'

def read_levels(path):
    """API-CALLS.md: the members table (| `class` | `member` | level | notes |) and the table of
    our classes that need a level (| `class` | level | why |)."""
    members, classes = {}, {}
    for line in open(path, encoding='utf-8'):
        m = re.match(r'\| `([\w.$]+)` \| `([^`]+)` \| (\d+) \|', line)
        if m: members[f'{descriptor(m.group(1))}->{m.group(2)}'] = int(m.group(3)); continue
        m = re.match(r'\| `([\w.$]+)` \| (\d+) \|', line)
        if m: classes[descriptor(m.group(1))] = int(m.group(2))
    return members, classes

def guard_levels(m):
    """The API level each instruction is known to run at: after `sget vA SDK_INT`, `const vB N`,
    `if-lt vA, vB, :skip`, the instructions up to :skip run at N or later."""
    sdk, consts, regions, levels = set(), {}, [], []
    for idx, (s, _) in enumerate(m.insns):
        levels.append(max([lvl for start, end, lvl in regions if start <= idx < end], default=MIN_SDK))
        op, _, rest = s.partition(' ')
        ops = parse_operands(rest)
        if op == 'sget' and rest.endswith('Landroid/os/Build$VERSION;->SDK_INT:I'): sdk.add(ops[0]); continue
        if op.startswith('const') and len(ops) == 2:
            try: consts[ops[0]] = int(ops[1], 0)
            except ValueError: pass
            sdk.discard(ops[0]); continue
        if op == 'if-lt' and ops[0] in sdk and ops[1] in consts and ops[2][1:] in m.labels:
            regions.append((idx + 1, m.labels[ops[2][1:]], consts[ops[1]]))
        elif ops and not op.startswith(('if-', 'invoke', 'iput', 'aput', 'sput', 'return', 'goto')):
            sdk.discard(ops[0]); consts.pop(ops[0], None)
    return levels

def check_levels(methods, members, classes):
    for c in classes:
        if c not in FW: err(c, 'listed in API-CALLS.md as our class, but not in the code')
    for m in methods:
        own_level = classes.get(m.cls, MIN_SDK)
        for (s, _), level in zip(m.insns, guard_levels(m)):
            where = f'{m.cls}->{m.name} [{s}]'
            for ref in re.findall(r'(L[\w/$]+;(?:->[^\s]+)?)', s):
                cls = ref.split('->')[0]
                allowed = max(own_level, level)
                if cls.startswith(FRAMEWORK_PREFIXES) and '->' in ref:
                    need = members.get(ref)
                    if need is None: err(where, f'{ref} is not listed in API-CALLS.md')
                    elif need > allowed: err(where, f'{ref} needs API {need}, runs from {allowed}')
                elif cls in classes and cls != m.cls and classes[cls] > allowed:
                    err(where, f'{cls} needs API {classes[cls]}, runs from {allowed}')

methods = []
for root, _, files in os.walk(sys.argv[1]):
    for f in sorted(files):
        if f.endswith('.smali'): methods += load(os.path.join(root, f))
for m in methods: check_method(m)
check_levels(methods, *read_levels(sys.argv[2]))
for e in errors: print(e)
print(f'{len(methods)} methods, {sum(len(m.insns) for m in methods)} instructions, {len(errors)} problems')
sys.exit(1 if errors else 0)
