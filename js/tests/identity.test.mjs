// The package against the native library on seeded inputs.
//
// Functions that use only arithmetic (and sqrt, which WebAssembly rounds
// correctly as the native build does) must give the native bits exactly:
// segment lengths, intersections, chains, and the equally spaced points.
// The others call sin, cos, atan2, asin or pow, which here are emscripten's
// and differ from the native C library's in the last bits; for each the
// share of identical results and the largest difference are printed, the
// difference in ulp of the result's scale: the largest magnitude in the
// record, and at least the range of the quantity (360 for bearings and
// courses, 180 for longitudes, the length asked for by rotate), so that a
// bearing of 0.002 or a coordinate near 0 beside one of 100 counts on the
// scale the caller works in. Each is checked against a bound twice the
// largest measured, rounded up to a power of two.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as gl from 'glyphline';

import { reference, sameBits, seeded, ulps } from './support.mjs';

// ---- inputs ------------------------------------------------------------------------

const rnd = seeded(0x67_6c_79_70);
const scales = [1e-3, 1, 1e3, 1e6];
const coord = (s) => rnd.uniform(-s, s);

function walk(n, step, closed) {
    const pts = [];
    let x = coord(1000);
    let y = coord(1000);
    let dir = rnd.uniform(0, 2 * Math.PI);
    for (let i = 0; i < n; i++) {
        pts.push([x, y]);
        dir += rnd.uniform(-1.2, 1.2);
        const len = step * rnd.uniform(0.2, 1.5);
        x += len * Math.cos(dir);
        y += len * Math.sin(dir);
    }
    if (closed && n > 2) pts.push([...pts[0]]);
    return pts;
}

const lines = Array.from({ length: 300 }, (_, i) => walk(rnd.int(2, 200), rnd.pick([0.5, 5, 50]), i % 7 === 0));
const lineLength = (l) => l.slice(1).reduce((s, p, i) => s + Math.hypot(p[0] - l[i][0], p[1] - l[i][1]), 0);

// ---- comparison --------------------------------------------------------------------

// Records of one function, native against the package's.
class Tally {
    constructor(name, minScale = 0) {
        this.name = name;
        this.minScale = minScale;
        this.records = 0;
        this.identical = 0;
        this.diverged = 0;
        this.worst = 0;
    }

    add(native, ours) {
        this.records++;
        let scale = typeof this.minScale === 'function' ? this.minScale(this.records - 1) : this.minScale;
        for (const v of native) if (Number.isFinite(v)) scale = Math.max(scale, Math.abs(v));
        let worst = native.length === ours.length ? 0 : Infinity;
        for (let i = 0; i < native.length && worst !== Infinity; i++) {
            if (!sameBits(native[i], ours[i])) worst = Math.max(worst, ulpsAt(native[i], ours[i], scale));
        }
        if (worst === 0 && native.length === ours.length && native.every((v, i) => sameBits(v, ours[i]))) {
            this.identical++;
        } else if (worst > DIVERGED) {
            this.diverged++;
        } else {
            this.worst = Math.max(this.worst, worst);
        }
    }

    line() {
        const pct = (k) => `${((100 * k) / this.records).toFixed(2).padStart(6)}%`;
        return `${this.name.padEnd(16)} ${String(this.records).padStart(6)} records  ${pct(this.identical)} identical  `
            + `largest ${String(this.worst).padEnd(6)} ulp${this.diverged ? `  ${pct(this.diverged)} took another walk` : ''}`;
    }
}

// A record this far from the native one (or of another length) did not
// differ in the last bits: it took another branch.
const DIVERGED = 2 ** 20;

// |a - b| in ulp of `scale` (at least the larger of a and b).
function ulpsAt(a, b, scale) {
    if (Number.isNaN(a) || Number.isNaN(b) || !Number.isFinite(a) || !Number.isFinite(b)) return ulps(a, b);
    const s = Math.max(scale, Math.abs(a), Math.abs(b));
    if (s === 0) return 0;
    const ulp = 2 ** (Math.floor(Math.log2(s)) - 52);
    return Math.abs(a - b) / ulp;
}

const read = (out) => {
    let at = 0;
    return {
        next: () => out[at++],
        take: (n) => out.subarray(at, (at += n)),
        done: () => at === out.length,
    };
};

// Each function: its records compared, returning the tally.
function elementwise(name, op, width, outWidth, inputs, ours, minScale = 0) {
    const native = reference(op, inputs.flat());
    const got = ours(inputs);
    assert.equal(native.length, inputs.length * outWidth, `${name}: native output size`);
    const t = new Tally(name, typeof minScale === 'function' ? (i) => minScale(inputs[i]) : minScale);
    for (let i = 0; i < inputs.length; i++) {
        t.add(native.subarray(i * outWidth, (i + 1) * outWidth), got.subarray(i * outWidth, (i + 1) * outWidth));
    }
    return t;
}

function pointLists(name, op, records, params, ours) {
    const input = [];
    for (const r of records) input.push(...params(r), r.line.length, ...r.line.flat());
    const native = read(reference(op, input));
    const t = new Tally(name);
    for (const r of records) {
        const status = native.next();
        const n = native.next();
        const pts = native.take(2 * n);
        assert.equal(status, 0, `${name}: native status`);
        t.add(pts, ours(r));
    }
    assert.ok(native.done());
    return t;
}

// bound: the largest difference allowed, in ulp; diverging: the share of
// records allowed to take another branch (none unless given).
function report(t, bound, diverging = 0) {
    const bounds = bound === 0 ? 'must be identical' : `bound ${bound} ulp${diverging ? `, ${100 * diverging}% another walk` : ''}`;
    console.log(`${t.line()}  (${bounds})`);
    if (bound === 0) {
        assert.equal(t.identical, t.records, `${t.name}: ${t.records - t.identical} records differ from the native library`);
        return;
    }
    assert.ok(t.worst <= bound, `${t.name}: ${t.worst} ulp is beyond the bound of ${bound}`);
    assert.ok(t.diverged <= diverging * t.records, `${t.name}: ${t.diverged} of ${t.records} records took another branch`);
}

// ---- arithmetic only: identical --------------------------------------------------------

test('segment lengths are the native bits', () => {
    const segs = Array.from({ length: 20000 }, () => {
        const s = rnd.pick(scales);
        return [coord(s), coord(s), coord(s), coord(s)];
    });
    report(elementwise('segmentLength', 'seglen', 4, 1, segs, (ins) => gl.segmentLengths(Float64Array.from(ins.flat()))), 0);
});

test('intersections are the native bits: codes and points', () => {
    const pairs = Array.from({ length: 20000 }, (_, i) => {
        const s = rnd.pick(scales);
        const a = [coord(s), coord(s), coord(s), coord(s)];
        let b;
        if (i % 4 === 1) {
            // On a's line (nearly): collinear cases and the parallel tolerance.
            const t = [rnd.uniform(-1, 2), rnd.uniform(-1, 2)];
            const off = rnd.pick([0, 1e-9, 1e-6, 1e-4]) * s;
            b = t.flatMap((u) => [a[0] + u * (a[2] - a[0]) + off, a[1] + u * (a[3] - a[1])]);
        } else if (i % 4 === 2) {
            b = [a[2], a[3], coord(s), coord(s)];   // sharing an end
        } else {
            b = [coord(s), coord(s), coord(s), coord(s)];
        }
        return [...a, ...b, rnd.pick([0, 1, 2])];
    });
    report(elementwise('intersect', 'intersect', 9, 3, pairs, (ins) => {
        const out = new Float64Array(ins.length * 3);
        ins.forEach((r, i) => {
            const { code, x, y } = gl.intersect(r.slice(0, 4), r.slice(4, 8), r[8]);
            out.set([code, x, y], 3 * i);
        });
        return out;
    }), 0);
});

test('chains are the native bits: order, points, links and dropped segments', () => {
    const t = new Tally('chains');
    const sets = Array.from({ length: 40 }, (_, k) => {
        const segs = [];
        for (const l of Array.from({ length: rnd.int(1, 12) }, () => lines[rnd.int(0, lines.length - 1)])) {
            for (let i = 0; i + 1 < l.length; i++) {
                // Ends moved by less than the tolerance, some segments reversed.
                const j = () => rnd.uniform(-4e-4, 4e-4);
                const s = [l[i][0] + j(), l[i][1] + j(), l[i + 1][0] + j(), l[i + 1][1] + j()];
                segs.push(rnd.next() < 0.5 ? s : [s[2], s[3], s[0], s[1]]);
                if (rnd.next() < 0.02) segs.push([l[i][0], l[i][1], l[i][0], l[i][1]]);  // zero length
            }
        }
        for (let i = segs.length - 1; i > 0; i--) {
            const j = rnd.int(0, i);
            [segs[i], segs[j]] = [segs[j], segs[i]];
        }
        return { segs, scale: rnd.pick([1, 1, 1000]), stop: k % 2, drop: (k >> 1) % 2 };
    });
    const input = [];
    for (const s of sets) input.push(s.scale, s.stop, s.drop, s.segs.length, ...s.segs.flat());
    const native = read(reference('chains', input));
    for (const s of sets) {
        const flat = [];
        assert.equal(native.next(), 0);
        const n = native.next();
        flat.push(n);
        for (let c = 0; c < n; c++) {
            flat.push(native.next());
            const np = native.next();
            flat.push(np, ...native.take(2 * np), ...native.take(np - 1));
        }
        const nd = native.next();
        flat.push(nd, ...native.take(nd));

        const r = gl.chains(Float64Array.from(s.segs.flat()),
            { scale: s.scale, junctions: s.stop ? 'stop' : 'through', dropZeroLength: s.drop === 1 });
        const ours = [r.chains.length];
        for (const c of r.chains) {
            ours.push(c.closed ? 1 : 0, c.points.length / 2, ...c.points, ...Array.from(c.segments, (g, i) => g * 2 + c.reversed[i]));
        }
        ours.push(r.dropped.length, ...r.dropped);
        t.add(Float64Array.from(flat), Float64Array.from(ours));
    }
    assert.ok(native.done());
    report(t, 0);
});

test('equally spaced points are the native bits', () => {
    const records = lines.map((line) => ({ line, spacing: lineLength(line) / rnd.uniform(3, 500) }));
    report(pointLists('equalPoints', 'equal', records, (r) => [r.spacing, 1e7],
        (r) => gl.equalPoints(r.line, r.spacing)), 0);
});

// ---- emscripten's mathematics: measured --------------------------------------------------

const vectors = Array.from({ length: 20000 }, (_, i) => {
    const s = rnd.pick(scales);
    // Every tenth vector lies near an axis, where the snapping and folding act.
    return i % 10 === 0 ? [coord(s) * 1e-7, coord(s)] : [coord(s), coord(s)];
});

// Bounds: twice the largest difference measured on these inputs, rounded up
// to a power of two (measured: bearing 1, foldedDirection 2, rotate 25,
// course 1.4, destination 14, smooth 2, bendPoints 9.25 ulp).
test('directions within their bounds', () => {
    report(elementwise('bearing', 'bearing', 2, 1, vectors, (ins) => gl.bearings(Float64Array.from(ins.flat())), 360), 2);
    report(elementwise('foldedDirection', 'folded', 2, 1, vectors,
        (ins) => gl.bearings(Float64Array.from(ins.flat()), { folded: true }), 180), 4);
});

test('rotation within its bound', () => {
    const ins = vectors.map((v) => [...v, rnd.uniform(-100, 100), rnd.uniform(-720, 720)]);
    report(elementwise('rotate', 'rotate', 4, 2, ins, (all) => {
        const out = new Float64Array(all.length * 2);
        all.forEach((r, i) => out.set(gl.rotate(...r), 2 * i));
        return out;
    }, (r) => Math.abs(r[2])), 64);
});

test('course and destination within their bounds', () => {
    const quads = Array.from({ length: 20000 }, () => [coord(180), coord(90), coord(180), coord(90)]);
    report(elementwise('course', 'course', 4, 1, quads, (ins) => gl.courses(Float64Array.from(ins.flat())), 360), 4);
    const trips = quads.map((q) => [q[0], q[1], rnd.uniform(0, 360), rnd.uniform(0, 2e7), gl.EARTH_RADIUS]);
    report(elementwise('destination', 'destination', 5, 2, trips, (ins) => {
        const out = new Float64Array(ins.length * 2);
        ins.forEach((r, i) => out.set(gl.destination(...r), 2 * i));
        return out;
    }, 180), 32);
});

test('smoothing and bend-adjusted points within their bounds', () => {
    const smoothed = lines.map((line) => ({ line, o: [rnd.int(3, 8), rnd.int(0, 2), rnd.int(5, 30)] }));
    const input = [];
    for (const r of smoothed) input.push(...r.o, r.line.length, ...r.line.flat());
    const native = read(reference('smooth', input));
    const t = new Tally('smooth', 360);
    for (const r of smoothed) {
        const head = native.take(6);
        const n = native.next();
        const pts = native.take(2 * n);
        const ours = gl.smooth(r.line, { pieceVertices: r.o[0], carry: r.o[1], steps: r.o[2] });
        const s = ours.stats;
        t.add(Float64Array.of(...head, ...pts), Float64Array.of(0, s.maxTurn, s.minDir, s.maxDir, s.runBend, s.pieces, ...ours.points));
    }
    assert.ok(native.done());
    report(t, 4);

    // The bend-adjusted walk compares its turns in whole degrees and by
    // sign, so a turn of exactly 0 here and a few ulp there (or a hair
    // either side of a whole degree) sends a line's points another way from
    // there on (measured: 6.3% of these lines, their points counted
    // differently or moved by parts of a spacing); the others differ in the
    // last bits.
    const records = lines.map((line) => ({ line, spacing: lineLength(line) / rnd.uniform(3, 300), factor: rnd.pick([1, 0.5, 3]), side: rnd.int(0, 1) }));
    report(pointLists('bendPoints', 'bend', records, (r) => [r.spacing, r.factor, r.side, 1e7],
        (r) => gl.bendPoints(r.line, r.spacing, { factor: r.factor, side: r.side })), 32, 0.13);
});
