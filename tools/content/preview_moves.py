#!/usr/bin/env python3
# Writes the animation clips of the preview characters (content/templates/Preview/*.json):
# every state moves the whole body and swings its arms and legs about their shoulders and hips.
# The states and transitions stay as they are; run it again after changing a move below.
#   python3 tools/content/preview_moves.py
import json, math, os

HERE = os.path.dirname(os.path.abspath(__file__))
PREVIEW = os.path.join(HERE, '..', '..', 'content', 'templates', 'Preview')

# The limbs as the characters are built: where each hangs from, and its pivot (the joint's
# anchor) in its own frame.
LIMBS = {
    'armLeft': ('body/pelvis/torso/armLeft', (-0.27, -0.03, 0), (0, 0.22, 0)),
    'armRight': ('body/pelvis/torso/armRight', (0.27, -0.03, 0), (0, 0.22, 0)),
    'legLeft': ('body/pelvis/legLeft', (-0.09, -0.49, 0), (0, 0.41, 0)),
    'legRight': ('body/pelvis/legRight', (0.09, -0.49, 0), (0, 0.41, 0)),
}


def rotate(v, euler):
    # R = Ry * Rx * Rz, degrees, as the engine reads Euler angles.
    x, y, z = v
    ax, ay, az = (math.radians(a) for a in euler)
    x, y = x * math.cos(az) - y * math.sin(az), x * math.sin(az) + y * math.cos(az)
    y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
    x, z = x * math.cos(ay) + z * math.sin(ay), -x * math.sin(ay) + z * math.cos(ay)
    return (x, y, z)


def r(v):
    return [round(c, 4) + 0.0 for c in v]


def body(times, positions=None, rotations=None):
    tracks = []
    if positions:
        tracks.append({'path': 'body', 'property': 'position', 'times': times, 'values': [r(p) for p in positions]})
    if rotations:
        tracks.append({'path': 'body', 'property': 'rotation', 'times': times, 'values': [r(e) for e in rotations]})
    return tracks


def limb(name, times, rotations):
    # The limb turns about its pivot: its place moves so the pivot stays where it hangs from.
    path, base, pivot = LIMBS[name]
    places = []
    for e in rotations:
        turned = rotate(pivot, e)
        places.append(tuple(base[i] + pivot[i] - turned[i] for i in range(3)))
    return [{'path': path, 'property': 'rotation', 'times': times, 'values': [r(e) for e in rotations]},
            {'path': path, 'property': 'position', 'times': times, 'values': [r(p) for p in places]}]


def clip(name, length, tracks):
    return {'name': name, 'length': length, 'loop': False, 'tracks': tracks}


Z = (0, 0, 0)


def x(a):
    return (a, 0, 0)


def zr(a):
    return (0, 0, a)


def swing(times, amplitude, phase, arms=0.0):
    # Legs (and arms against them) swinging forward and back: a positive angle about x carries
    # a hanging limb forward, towards the way the character faces (-z).
    legs = [amplitude * math.sin(2 * math.pi * t / times[-1] * 2 + phase) if 0 < t < times[-1] else 0 for t in times]
    return legs


def walk(name, length, step, offset, amplitude, arm):
    n = 9
    times = [round(length * i / (n - 1), 4) for i in range(n)]
    out = [tuple(c * math.sin(math.pi * t / length) for c in offset) for t in times]
    legs = swing(times, amplitude, 0)
    tracks = body(times, positions=out)
    tracks += limb('legLeft', times, [x(a) for a in legs])
    tracks += limb('legRight', times, [x(-a) for a in legs])
    tracks += limb('armLeft', times, [x(-a * arm) for a in legs])
    tracks += limb('armRight', times, [x(a * arm) for a in legs])
    return clip(name, length, tracks)


def fall(name, length, axis, sign, lift):
    # Topples over the feet to lie flat (lifted by the body's half thickness as it goes, so no
    # part passes into the floor), lies still, and gets up again.
    keys = [(0, 0), (0.18, 25), (0.32, 55), (0.44, 80), (0.5, 90), (0.56, 86), (0.62, 90), (1.6, 90), (1.75, 60), (1.88, 30), (2.0, 0)]
    times = [t for t, _ in keys]
    angle = [sign * a for _, a in keys]
    rot = [(a, 0, 0) if axis == 'x' else (0, 0, a) for a in angle]
    pos = [(0, lift * math.sin(math.radians(abs(a))) + (0.01 if abs(a) > 0 else 0), 0) for a in angle]
    arms = [min(1.0, abs(a) / 90) for a in angle]
    tracks = body(times, positions=pos, rotations=rot)
    # Arms thrown out as it falls.
    if axis == 'x':
        tracks += limb('armLeft', times, [zr(-40 * k) for k in arms])
        tracks += limb('armRight', times, [zr(40 * k) for k in arms])
    else:
        tracks += limb('armLeft', times, [x(30 * k) for k in arms])
        tracks += limb('armRight', times, [x(30 * k) for k in arms])
    return clip(name, length, tracks)


def moves():
    c = []
    # Punches: a turn of the shoulders and the arm thrown forward.
    for name, side, turn in (('Attack1', 'armRight', -30), ('Attack2', 'armLeft', 30)):
        t = [0, 0.12, 0.25, 0.38, 0.5]
        tr = body(t, rotations=[Z, (0, turn * 0.5, 0), (0, turn, 0), (0, turn * 0.5, 0), Z])
        tr += limb(side, t, [Z, x(40), x(88), x(40), Z])
        c.append(clip(name, 0.5, tr))
    t = [0, 0.12, 0.25, 0.38, 0.5]
    tr = body(t, positions=[Z, (0, 0, -0.18), (0, 0, -0.35), (0, 0, -0.18), Z])
    tr += limb('armLeft', t, [Z, x(45), x(80), x(45), Z]) + limb('armRight', t, [Z, x(45), x(80), x(45), Z])
    c.append(clip('Attack3', 0.5, tr))
    # A smash from overhead: both arms up, then down as the body leans in (lifted a little so
    # the heels stay above the floor).
    t = [0, 0.2, 0.3, 0.45, 0.6]
    tr = body(t, positions=[Z, (0, 0.02, 0), (0, 0.05, 0), (0, 0.03, 0), Z], rotations=[Z, x(8), x(-20), x(-10), Z])
    tr += limb('armLeft', t, [Z, x(160), x(100), x(50), Z]) + limb('armRight', t, [Z, x(160), x(100), x(50), Z])
    c.append(clip('Attack4', 0.6, tr))
    t = [0, 0.15, 0.3, 0.45, 0.6]
    tr = body(t, positions=[Z, (0, 0.3, 0), (0, 0.5, 0), (0, 0.3, 0), Z])
    tr += limb('armLeft', t, [Z, zr(-100), zr(-150), zr(-100), Z]) + limb('armRight', t, [Z, zr(100), zr(150), zr(100), Z])
    tr += limb('legLeft', t, [Z, x(15), x(10), x(5), Z]) + limb('legRight', t, [Z, x(-10), x(-5), x(0), Z])
    c.append(clip('Jump', 0.6, tr))
    t = [0, 0.25, 0.4, 0.6, 0.9]
    tr = body(t, positions=[Z, (0, 0.5, 0), (0, 0.38, 0), (0, 0.62, 0), Z], rotations=[Z, Z, Z, x(-15), Z])
    tr += limb('armLeft', t, [Z, zr(-140), zr(-60), zr(-150), Z]) + limb('armRight', t, [Z, zr(140), zr(60), zr(150), Z])
    tr += limb('legLeft', t, [Z, x(20), x(0), x(30), Z]) + limb('legRight', t, [Z, x(-10), x(0), x(25), Z])
    c.append(clip('Jump2', 0.9, tr))
    c.append(walk('Walk_forward', 1.2, 2, (0, 0, -0.6), 24, 0.8))
    c.append(walk('Walk_back', 1.2, 2, (0, 0, 0.6), 20, 0.8))
    c.append(walk('Walk_left', 1.2, 2, (0.6, 0, 0), 14, 0.6))
    c.append(walk('Walk_right', 1.2, 2, (-0.6, 0, 0), 14, 0.6))
    t = [0, 0.3, 0.5, 0.65, 0.8]
    tr = body(t, positions=[Z, (0, 0.5, -0.2), (0, 0.12, -0.45), (0, 0.04, -0.2), Z], rotations=[Z, x(-10), x(10), Z, Z])
    tr += limb('legRight', t, [Z, x(30), x(75), x(20), Z]) + limb('legLeft', t, [Z, x(-15), x(-10), x(0), Z])
    tr += limb('armLeft', t, [Z, x(-30), x(-40), x(-10), Z]) + limb('armRight', t, [Z, x(-30), x(-40), x(-10), Z])
    c.append(clip('Jump_attack', 0.8, tr))
    # A kick: the right leg swung high forward, the body leaning back over the left foot.
    t = [0, 0.15, 0.25, 0.38, 0.5]
    tr = body(t, positions=[Z, (0, 0.01, 0.02), (0, 0.02, 0.04), (0, 0.01, 0.02), Z], rotations=[Z, x(6), x(12), x(6), Z])
    tr += limb('legRight', t, [Z, x(45), x(95), x(45), Z])
    tr += limb('armLeft', t, [Z, zr(-30), zr(-50), zr(-30), Z]) + limb('armRight', t, [Z, zr(30), zr(50), zr(30), Z])
    c.append(clip('Melee_attack_kick', 0.5, tr))
    # Hits: a sharp lean away from the blow, lifted a hair so the feet stay on the floor.
    for name, rot in (('Hit_from_back', x(-15)), ('Hit_from_front', x(15)), ('Hit_from_left', zr(-15)), ('Hit_from_right', zr(15))):
        t = [0, 0.08, 0.2, 0.4]
        tr = body(t, positions=[Z, (0, 0.02, 0), (0, 0.04, 0), Z], rotations=[Z, tuple(a * 0.6 for a in rot), rot, Z])
        tr += limb('armLeft', t, [Z, zr(-25), zr(-35), Z]) + limb('armRight', t, [Z, zr(25), zr(35), Z])
        c.append(clip(name, 0.4, tr))
    c.append(fall('Death_backward', 2.0, 'x', 1, 0.21))
    c.append(fall('Death_forward', 2.0, 'x', -1, 0.21))
    c.append(fall('Death_left', 2.0, 'z', -1, 0.36))
    c.append(fall('Death_right', 2.0, 'z', 1, 0.36))
    c.append(walk('Run_forward', 0.8, 2, (0, 0, -1.2), 40, 1.0))
    return c


def compact(text):
    # Lists of numbers on one line each: a key frame reads as [x, y, z].
    import re
    return re.sub(r'\[\s*(-?[0-9.e+-]+(?:,\s*-?[0-9.e+-]+)*)\s*\]',
                  lambda m: '[' + ', '.join(v.strip() for v in m.group(1).split(',')) + ']', text)


def main():
    clips = moves()
    for name in ('hero', 'policeman', 'robot'):
        path = os.path.join(PREVIEW, name + '.json')
        with open(path) as f:
            t = json.load(f)
        animator = next(c for c in t['components'] if c['type'] == 'Animator')
        idle = [c for c in animator['clips'] if c['name'] == 'idle']
        animator['clips'] = idle + clips
        with open(path, 'w') as f:
            f.write(compact(json.dumps(t, indent=1)))


if __name__ == '__main__':
    main()
