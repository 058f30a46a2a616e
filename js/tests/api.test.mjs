// The package's functions on inputs whose results are known, in each form
// of input they take.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import * as gl from 'glyphline';

const close = (a, b, tol, what) => assert.ok(Math.abs(a - b) <= tol, `${what}: ${a} is not within ${tol} of ${b}`);
const pairsOf = (f) => Array.from({ length: f.length / 2 }, (_, i) => [f[2 * i], f[2 * i + 1]]);

test('the version is the project\'s', () => {
    assert.equal(gl.version, process.env.GLYPHLINE_VERSION);
    const manifest = JSON.parse(readFileSync(new URL(import.meta.resolve('glyphline/package.json'))));
    assert.equal(manifest.version, process.env.GLYPHLINE_VERSION);
});

test('bearings: quadrants, the zero vector, the snap to +0 and NaN', () => {
    const cases = [
        [0, 1, 0], [1, 0, 90], [0, -1, 180], [-1, 0, 270], [0, 0, 90],
        [1, 1, 45.00000000015], [-1e-12, 1, 360.0000000002], [NaN, 0, 270], [0, NaN, 90],
    ];
    for (const [dx, dy, want] of cases) close(gl.bearing(dx, dy), want, 1e-10, `bearing(${dx}, ${dy})`);
    assert.ok(Object.is(gl.bearing(0.00001, 1), 0), 'a bearing just east of north snaps to +0');
    assert.ok(Number.isNaN(gl.bearing(NaN, 1)));
    const folded = [[-1, -1, 44.99999999956], [1, 1, 45.00000000015], [0, -1, 180], [0, 1, 0], [NaN, 0, 90]];
    for (const [dx, dy, want] of folded) close(gl.foldedDirection(dx, dy), want, 1e-11, `foldedDirection(${dx}, ${dy})`);

    // The batch gives the single calls' values, vector by vector.
    const v = Float64Array.from(cases.flatMap(([dx, dy]) => [dx, dy]));
    assert.deepEqual(gl.bearings(v), Float64Array.from(cases, ([dx, dy]) => gl.bearing(dx, dy)));
    assert.deepEqual(gl.bearings(v, { folded: true }), Float64Array.from(cases, ([dx, dy]) => gl.foldedDirection(dx, dy)));
    assert.deepEqual(gl.bearings([[3, 4]]), Float64Array.of(gl.bearing(3, 4)));
});

test('rotate: turns counter-clockwise and sets the length; rotateMany per vector or for all', () => {
    const [x, y] = gl.rotate(1, 0, 2, 90);
    close(x, 1.02068239345e-11, 1e-21, 'x of (1, 0) turned by 90');
    assert.equal(y, 2);
    const [x2, y2] = gl.rotate(0, 5, -1, 0);
    close(x2, 0, 1e-11, 'negative length reverses');
    assert.equal(y2, -1);

    const vectors = Float64Array.of(1, 0, 0, 3, -2, -2);
    const lengths = Float64Array.of(1, 2, 3);
    const angles = Float64Array.of(10, -45, 400);
    const each = gl.rotateMany(vectors, lengths, angles);
    const one = gl.rotateMany(vectors, 2, 30);
    for (let i = 0; i < 3; i++) {
        assert.deepEqual([each[2 * i], each[2 * i + 1]], gl.rotate(vectors[2 * i], vectors[2 * i + 1], lengths[i], angles[i]));
        assert.deepEqual([one[2 * i], one[2 * i + 1]], gl.rotate(vectors[2 * i], vectors[2 * i + 1], 2, 30));
    }
    assert.deepEqual(Array.from(vectors), [1, 0, 0, 3, -2, -2], 'the input is not changed');
});

test('segment lengths in the library\'s unit, from every segment form', () => {
    assert.equal(gl.segmentLength(0, 0, 3, 4), 500000);
    assert.equal(gl.segmentLength(1, 1, 1, 1), 0);
    const want = Float64Array.of(500000, 100000, 200000);
    const forms = [
        Float64Array.of(0, 0, 3, 4, 3, 4, 3, 5, 3, 5, 5, 5),
        [[0, 0, 3, 4], [3, 4, 3, 5], [3, 5, 5, 5]],
        [[[0, 0], [3, 4]], [[3, 4], [3, 5]], [[3, 5], [5, 5]]],
        { type: 'LineString', coordinates: [[0, 0], [3, 4], [3, 5], [5, 5]] },
        { type: 'Feature', properties: {}, geometry: { type: 'MultiLineString', coordinates: [[[0, 0], [3, 4]], [[3, 4], [3, 5], [5, 5]]] } },
    ];
    for (const f of forms) assert.deepEqual(gl.segmentLengths(f), want);
    assert.deepEqual(gl.segmentLengths(new Float64Array(0)), new Float64Array(0));
});

test('intersect: every result code, named, with the point where the library gives one', () => {
    const cases = [
        // a, b, mode, code, point
        [[0, 0, 2, 2], [0, 2, 2, 0], 1, 1, [1, 1]],
        [[0, 0, 1, 1], [0, 4, 4, 0], 1, 1000, [2, 2]],          // the lines cross off the first segment
        [[0, 0, 0.00005, 0], [0, 1, 1, 0], 1, 1000, null],      // a segment shorter than 0.0001
        [[0, 0, 2, 0], [0, 1, 2, 1], 1, 1001, null],            // parallel apart
        [[0, 0, 4, 0], [1, 0, 2, 0], 1, 1002, null],
        [[1, 0, 2, 0], [0, 0, 4, 0], 1, 1003, null],
        [[0, 0, 2, 0], [1, 0, 3, 0], 1, 1004, null],
        [[0, 0, 1, 1], [0, 4, 4, 0], 0, 1, [2, 2]],             // lines: crossing anywhere
        [[0, 0, 2, 0], [0, 1, 2, 1], 0, 1, null],               // lines, parallel: 1, no point
    ];
    for (const [a, b, mode, code, point] of cases) {
        const r = gl.intersect(a, b, mode);
        assert.equal(r.code, code, `${a} with ${b}, mode ${mode}`);
        assert.equal(r.name, gl.INTERSECT_CODES[code]);
        if (point) assert.deepEqual([r.x, r.y], point);
        else assert.ok(Number.isNaN(r.x) && Number.isNaN(r.y), 'no point written');
    }
    assert.equal(gl.INTERSECT_CODES[1004], 'overlap');
    assert.deepEqual(gl.intersect(Float64Array.of(0, 0, 2, 2), Float64Array.of(0, 2, 2, 0)), gl.intersect([0, 0, 2, 2], [0, 2, 2, 0]));

    // Pairwise, and one segment against many, as the single calls give.
    const a = cases.map((c) => c[0]);
    const b = cases.map((c) => c[1]);
    for (const [x, y, pick] of [[a, b, (i) => [a[i], b[i]]], [[a[0]], b, (i) => [a[0], b[i]]], [a, [b[0]], (i) => [a[i], b[0]]]]) {
        const many = gl.intersectMany(x, y, 1);
        assert.equal(many.codes.length, cases.length);
        for (let i = 0; i < cases.length; i++) {
            const one = gl.intersect(...pick(i), 1);
            assert.equal(many.codes[i], one.code);
            assert.deepEqual([many.points[2 * i], many.points[2 * i + 1]], [one.x, one.y]);
        }
    }
});

test('course and destination: degrees east positive, distances in the radius\'s unit', () => {
    close(gl.course(0, 0, 1, 0), 90, 1e-12, 'east along the equator');
    assert.equal(gl.course(10, 10, 10, 20), 0);
    close(gl.course(0, 0, -1, 0), 270, 1e-12, 'west');
    close(gl.course(0, 50, 0, 40), 180, 1e-12, 'south');

    const quarter = (gl.EARTH_RADIUS * Math.PI) / 2;
    const [lon, lat] = gl.destination(0, 0, 90, quarter);
    close(lon, 90, 1e-9, 'a quarter circumference east');
    close(lat, 0, 1e-9, 'stays on the equator');
    const [lonR, latR] = gl.destination(0, 0, 90, Math.PI / 2, 1);
    close(lonR, 90, 1e-9, 'the radius scales the distance');
    close(latR, 0, 1e-9, 'the radius scales the distance');
    const [lon2, lat2] = gl.destination(10, 0, 0, 1_000_000);
    close(lat2, (1_000_000 / gl.EARTH_RADIUS) * (180 / Math.PI), 1e-9, 'north by 1000 km');
    close(lon2, 10, 1e-9, 'north keeps the longitude');
    const [lon3] = gl.destination(179.5, 0, 90, (gl.EARTH_RADIUS * Math.PI) / 180);
    close(lon3, -179.5, 1e-9, 'across the antimeridian');

    // The destination lies on the course it was sent on.
    const starts = Float64Array.of(-70, 40, 13.4, 52.5, 151.2, -33.9);
    const courses = Float64Array.of(30, 200, 95);
    const ends = gl.destinations(starts, courses, 2_000_000);
    for (let i = 0; i < 3; i++) {
        close(gl.course(starts[2 * i], starts[2 * i + 1], ends[2 * i], ends[2 * i + 1]), courses[i], 1e-8, `course ${i}`);
        assert.deepEqual([ends[2 * i], ends[2 * i + 1]], gl.destination(starts[2 * i], starts[2 * i + 1], courses[i], 2_000_000));
    }
    const quads = Float64Array.of(0, 0, 1, 0, 10, 10, 10, 20);
    assert.deepEqual(gl.courses(quads), Float64Array.of(gl.course(0, 0, 1, 0), gl.course(10, 10, 10, 20)));
});

test('chains: lines, rings and junctions, each segment once', () => {
    // A line given backwards and shuffled, a separate triangle, a lone segment.
    const segs = [[2, 0, 1, 0], [0, 0, 1, 0], [3, 0, 2, 0], [10, 0, 11, 0], [11, 0, 10, 1], [10, 1, 10, 0], [5, 5, 6, 6]];
    const { chains, dropped } = gl.chains(segs);
    assert.equal(chains.length, 3);
    assert.deepEqual(dropped, new Uint32Array(0));
    // Chains from free ends first, in input order, then the rings.
    const [line, lone, ring] = chains;
    // From the free end of the lowest-numbered segment that has one.
    assert.deepEqual(pairsOf(line.points), [[0, 0], [1, 0], [2, 0], [3, 0]]);
    assert.deepEqual(Array.from(line.segments), [1, 0, 2]);
    assert.deepEqual(Array.from(line.reversed), [0, 1, 1]);
    assert.equal(line.closed, false);
    assert.equal(ring.closed, true);
    assert.deepEqual(ring.points.slice(0, 2), ring.points.slice(-2), 'a ring comes back exactly closed');
    assert.deepEqual(Array.from(lone.segments), [6]);
    const used = chains.flatMap((c) => Array.from(c.segments)).sort();
    assert.deepEqual(used, [0, 1, 2, 3, 4, 5, 6]);

    // Ends meet within 1 / (1000 * scale).
    assert.equal(gl.chains([[0, 0, 1, 0], [1.0005, 0, 2, 0]]).chains.length, 1);
    assert.equal(gl.chains([[0, 0, 1, 0], [1.0005, 0, 2, 0]], { scale: 10 }).chains.length, 2);

    // A T: through junctions two lines, stopping at them three.
    const t = { type: 'MultiLineString', coordinates: [[[-1, 0], [0, 0]], [[0, 0], [1, 0]], [[0, 0], [0, 1]]] };
    assert.equal(gl.chains(t).chains.length, 2);
    assert.equal(gl.chains(t, { junctions: 'stop' }).chains.length, 3);

    const withDot = [[0, 0, 1, 0], [1, 0, 1, 0], [1, 0, 2, 0]];
    const d = gl.chains(withDot, { dropZeroLength: true });
    assert.deepEqual(Array.from(d.dropped), [1]);
    assert.equal(d.chains.length, 1);
    assert.equal(gl.chains(withDot).dropped.length, 0);
    assert.deepEqual(gl.chains([]).chains, []);
});

test('smooth: ends kept, a closed line stays closed, statistics per piece', () => {
    const zigzag = Array.from({ length: 21 }, (_, i) => [i * 10, i % 2 ? 8 : 0]);
    const { points, stats } = gl.smooth(zigzag);
    const pts = pairsOf(points);
    assert.deepEqual(pts[0], [0, 0]);
    assert.deepEqual(pts.at(-1), [200, 0]);
    assert.equal(stats.pieces, 4, '20 segments in pieces of 6 vertices sharing one');
    assert.ok(stats.maxTurn > 0 && stats.maxTurn < 180);
    assert.ok(stats.minDir <= stats.maxDir);
    assert.ok(pts.length > zigzag.length, 'the curves are sampled more densely than the line');
    for (const [x, y] of pts) assert.ok(y >= 0 && y <= 8 && x >= 0 && x <= 200, `(${x}, ${y}) stays in the line's box`);

    const ring = { type: 'LineString', coordinates: [[0, 0], [10, 0], [10, 10], [0, 10], [0, 0]] };
    const r = gl.smooth(ring, { pieceVertices: 3, steps: 10 });
    assert.deepEqual(r.points.slice(0, 2), r.points.slice(-2));
    assert.ok(gl.smooth(zigzag, { steps: 40 }).points.length > points.length, 'more steps, more points');
});

test('equal and bend-adjusted points along lines of any length', () => {
    const p = gl.equalPoints([[0, 0], [0.9, 0]], 0.3);
    assert.equal(p.length, 10);
    assert.deepEqual(Array.from(p.slice(6)), [0.8999999999999999, 0, 0.9, 0]);

    const feature = { type: 'Feature', properties: {}, geometry: { type: 'LineString', coordinates: [[0, 0], [6, 8]] } };
    assert.deepEqual(Array.from(gl.equalPoints(feature, 2.5)), [0, 0, 1.5, 2, 3, 4, 4.5, 6, 6, 8]);

    // Beyond the exports' cap of 20000 points.
    const long = gl.equalPoints(Float64Array.of(0, 0, 50000, 0), 1);
    assert.equal(long.length / 2, 50001);
    assert.equal(long[2 * 31415], 31415);

    // A straight line gets the plain spacing; a bent one gaps of 0.7 to 1.3
    // spacings, each measured here along straight stretches.
    const straight = Float64Array.of(0, 0, 100, 0);
    const plain = gl.equalPoints(straight, 3);
    const bent = gl.bendPoints(straight, 3);
    assert.equal(bent.length, plain.length);
    for (let i = 0; i < plain.length; i++) close(bent[i], plain[i], 1e-12, `point ${i}`);
    const zigzag = Array.from({ length: 11 }, (_, i) => [i * 20, i % 2 ? 20 : 0]);
    const adjusted = gl.bendPoints(zigzag, 2, { side: 1 });
    assert.notDeepEqual(adjusted, gl.equalPoints(zigzag, 2));
    for (let i = 2; i + 2 < adjusted.length; i += 2) {
        const gap = Math.hypot(adjusted[i + 2] - adjusted[i], adjusted[i + 3] - adjusted[i + 1]);
        assert.ok(gap <= 1.3 * 2 + 1e-9, `gap ${gap} after point ${i / 2}`);
    }
});

test('GeoJSON out', () => {
    const pts = Float64Array.of(0, 1, 2, 3);
    assert.deepEqual(gl.toLineString(pts), { type: 'LineString', coordinates: [[0, 1], [2, 3]] });
    assert.deepEqual(gl.toMultiPoint(pts), { type: 'MultiPoint', coordinates: [[0, 1], [2, 3]] });
});
