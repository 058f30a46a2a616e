// The npm package's batch functions beside turf.js on the jobs they share,
// on the same seeded inputs, in one run: nanoseconds per element for each,
// their ratio, and how far the two results lie apart.
//
//   node bench/js/turf_bench.mjs [--write bench/RESULTS.md]
//
// The package is imported from build/wasm/js/package (GLYPHLINE_JS_PACKAGE
// names another glyphline.mjs); turf from bench/js/node_modules (npm ci).
// With --write the section replaces the part of RESULTS.md between the
// markers <!-- turf-js:begin --> and <!-- turf-js:end -->, or is appended
// with them (bench/run.sh keeps it).
import { readFileSync, writeFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { fileURLToPath, pathToFileURL } from 'node:url';

import * as turf from '@turf/turf';

const here = fileURLToPath(new URL('.', import.meta.url));
const pkg = process.env.GLYPHLINE_JS_PACKAGE || `${here}../../build/wasm/js/package/glyphline.mjs`;
const gl = await import(pathToFileURL(pkg).href);

// ---- inputs -------------------------------------------------------------------------

let seed = 0x7475_7266;
function rnd() {
    seed = (seed + 0x6d2b79f5) >>> 0;
    let t = seed;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const uniform = (lo, hi) => lo + (hi - lo) * rnd();

const N = 100_000;
const lonlat = () => [uniform(-180, 180), uniform(-80, 80)];
const pairs = Array.from({ length: N }, () => [lonlat(), lonlat()]);
const quads = Float64Array.from(pairs.flatMap(([a, b]) => [...a, ...b]));
const starts = Float64Array.from(pairs.flatMap(([a]) => a));
const courses = Float64Array.from({ length: N }, () => uniform(0, 360));
const distances = Float64Array.from({ length: N }, () => uniform(0, 5_000_000));

// Lines of lon/lat vertices a few hundred metres apart, and their lengths.
function lineOf(n) {
    const pts = [lonlat()];
    let dir = uniform(0, 2 * Math.PI);
    for (let i = 1; i < n; i++) {
        dir += uniform(-0.6, 0.6);
        const [x, y] = pts[i - 1];
        pts.push([x + 0.005 * Math.cos(dir), y + 0.005 * Math.sin(dir)]);
    }
    return pts;
}
const POINTS_PER_LINE = 50;

const segs = (n) => Array.from({ length: n }, () => {
    const [x, y] = [uniform(0, 100), uniform(0, 100)];
    return [x, y, x + uniform(-10, 10), y + uniform(-10, 10)];
});
const segA = segs(N);
const segB = segA.map(([x1, y1, x2, y2]) => {
    // Half of the pairs cross: b through a's midpoint.
    const [mx, my] = rnd() < 0.5 ? [(x1 + x2) / 2, (y1 + y2) / 2] : [uniform(0, 100), uniform(0, 100)];
    const [dx, dy] = [uniform(-10, 10), uniform(-10, 10)];
    return [mx - dx, my - dy, mx + dx, my + dy];
});

// ---- timing -------------------------------------------------------------------------

// Nanoseconds per element of turf's and of the package's version of a job:
// rounds of about 100 ms each, turf's and ours taking turns so that both
// meet the same load, and the best of fifteen rounds of each.
function round(elements, fn) {
    let reps = 0;
    const t0 = process.hrtime.bigint();
    let t1 = t0;
    do {
        fn();
        reps++;
        t1 = process.hrtime.bigint();
    } while (t1 - t0 < 100_000_000n);
    return Number(t1 - t0) / reps / elements;
}

function compare(turfElements, turfFn, ourElements, ourFn) {
    let t = Infinity;
    let o = Infinity;
    for (let r = 0; r < 15; r++) {
        t = Math.min(t, round(turfElements, turfFn));
        o = Math.min(o, round(ourElements, ourFn));
    }
    return [t, o];
}

const rows = [];
function row(job, peer, ours, goal, turfNs, oursNs, diff) {
    rows.push({ job, peer, ours, goal, turfNs, oursNs, ratio: oursNs / turfNs, diff });
    console.error(`${job}: turf ${turfNs.toFixed(1)} ns, glyphline ${oursNs.toFixed(1)} ns, ratio ${(oursNs / turfNs).toFixed(4)}`);
}
const angleDiff = (a, b) => Math.abs(((a - b + 540) % 360) - 180);

const loadBefore = loadavg();

// bearing: turf's great-circle initial bearing against the package's course.
{
    let sink = 0;
    const [turfNs, oursNs] = compare(N, () => {
        for (const [a, b] of pairs) sink += turf.bearing(a, b);
    }, N, () => {
        sink += gl.courses(quads)[0];
    });
    const ours = gl.courses(quads);
    let diff = 0;
    pairs.forEach(([a, b], i) => (diff = Math.max(diff, angleDiff(turf.bearing(a, b), ours[i]))));
    row('bearing', 'turf.bearing(from, to)', 'courses(Float64Array)', 0.5, turfNs, oursNs, `${diff.toExponential(1)}°`);
}

// destination: metres on a sphere of the same radius.
{
    let sink = 0;
    const [turfNs, oursNs] = compare(N, () => {
        for (let i = 0; i < N; i++) {
            sink += turf.destination(pairs[i][0], distances[i], courses[i], { units: 'meters' }).geometry.coordinates[0];
        }
    }, N, () => {
        sink += gl.destinations(starts, courses, distances)[0];
    });
    const ours = gl.destinations(starts, courses, distances);
    let diff = 0;
    for (let i = 0; i < N; i++) {
        const [lon, lat] = turf.destination(pairs[i][0], distances[i], courses[i], { units: 'meters' }).geometry.coordinates;
        diff = Math.max(diff, angleDiff(lon, ours[2 * i]), Math.abs(lat - ours[2 * i + 1]));
    }
    row('destination', 'turf.destination(origin, m, bearing)', 'destinations(Float64Array, courses, distances)', 0.5,
        turfNs, oursNs, `${diff.toExponential(1)}°`);
}

// along: POINTS_PER_LINE points at equal distances on each line. turf's
// along gives one point per call, measuring along the sphere; the package's
// equalPoints gives the line's whole list at once, measuring in the plane of
// the coordinates (so the points differ and no difference is given).
for (const vertices of [10, 100]) {
    const count = Math.max(200, Math.floor(20_000 / vertices));
    const lines = Array.from({ length: count }, () => lineOf(vertices));
    const features = lines.map((l) => turf.lineString(l));
    const turfLen = features.map((f) => turf.length(f, { units: 'meters' }));
    const flat = lines.map((l) => Float64Array.from(l.flat()));
    const planeLen = flat.map((f) => {
        let s = 0;
        for (let i = 2; i < f.length; i += 2) s += Math.hypot(f[i] - f[i - 2], f[i + 1] - f[i - 1]);
        return s;
    });
    let sink = 0;
    let points = 0;
    flat.forEach((f, i) => (points += gl.equalPoints(f, planeLen[i] / POINTS_PER_LINE).length / 2 - 1));
    const [turfNs, oursNs] = compare(count * POINTS_PER_LINE, () => {
        features.forEach((f, i) => {
            const step = turfLen[i] / POINTS_PER_LINE;
            for (let k = 1; k <= POINTS_PER_LINE; k++) sink += turf.along(f, k * step, { units: 'meters' }).geometry.coordinates[0];
        });
    }, points, () => {
        flat.forEach((f, i) => (sink += gl.equalPoints(f, planeLen[i] / POINTS_PER_LINE)[0]));
    });
    row(`along, ${vertices} vertices`, 'turf.along(line, d) per point', 'equalPoints(line, spacing) per point',
        vertices === 100 ? 0.01 : 0.5, turfNs, oursNs, '(sphere vs plane)');
}

// lineIntersect on pairs of two-point lines.
{
    const fa = segA.map(([x1, y1, x2, y2]) => turf.lineString([[x1, y1], [x2, y2]]));
    const fb = segB.map(([x1, y1, x2, y2]) => turf.lineString([[x1, y1], [x2, y2]]));
    const a = Float64Array.from(segA.flat());
    const b = Float64Array.from(segB.flat());
    let sink = 0;
    const [turfNs, oursNs] = compare(N, () => {
        for (let i = 0; i < N; i++) sink += turf.lineIntersect(fa[i], fb[i]).features.length;
    }, N, () => {
        sink += gl.intersectMany(a, b, 1).codes[0];
    });
    const ours = gl.intersectMany(a, b, 1);
    let diff = 0;
    let agree = 0;
    for (let i = 0; i < N; i++) {
        const t = turf.lineIntersect(fa[i], fb[i]).features;
        if ((t.length === 1) === (ours.codes[i] === 1)) agree++;
        if (t.length === 1 && ours.codes[i] === 1) {
            const [x, y] = t[0].geometry.coordinates;
            diff = Math.max(diff, Math.abs(x - ours.points[2 * i]), Math.abs(y - ours.points[2 * i + 1]));
        }
    }
    row('lineIntersect', 'turf.lineIntersect(a, b)', 'intersectMany(a, b)', 0.5, turfNs, oursNs,
        `${diff.toExponential(1)}; ${(100 * agree / N).toFixed(2)}% same verdict`);
}

const loadAfter = loadavg();

// ---- the table ---------------------------------------------------------------------------

const fmt = (v) => (v >= 100 ? v.toFixed(0) : v >= 10 ? v.toFixed(1) : v.toFixed(2));
const lines = [
    `Node ${process.version}, ${cpus()[0].model}, ${cpus().length} cores; @turf/turf ${JSON.parse(readFileSync(`${here}node_modules/@turf/turf/package.json`)).version}, glyphline ${gl.version}.`,
    `Load average before ${loadBefore.map((v) => v.toFixed(2)).join(' ')}, after ${loadAfter.map((v) => v.toFixed(2)).join(' ')} (1, 5, 15 min). All rows from one run of \`bench/js/run.sh\`;`,
    'ns per element: the best of fifteen rounds of about 100 ms each, turf\'s and glyphline\'s rounds taking turns.',
    '',
    '| job | turf.js | glyphline | turf ns | glyphline ns | ratio | goal | met | largest difference |',
    '| --- | --- | --- | ---: | ---: | ---: | ---: | :---: | --- |',
    ...rows.map((r) => `| ${r.job} | \`${r.peer}\` | \`${r.ours}\` | ${fmt(r.turfNs)} | ${fmt(r.oursNs)} | ${r.ratio.toFixed(4)} | ≤ ${r.goal} | ${r.ratio <= r.goal ? 'yes' : 'no'} | ${r.diff} |`),
];
lines.push(
    '',
    'bearing and destination are bounded by their mathematics: per element the library\'s formulas take six to eight',
    'sines, cosines and arc functions besides atan2 (and asin), turf\'s about as many, and the module\'s (emscripten\'s',
    'musl) are only somewhat faster than V8\'s `Math` ones; what the package saves is turf\'s handling of coordinates',
    'and GeoJSON around them. along and lineIntersect are walks and arithmetic, where WebAssembly\'s loop and the',
    'package\'s one pass over each line (turf\'s along walks from the line\'s start for every point) count.',
);
const table = lines.join('\n');
console.log(table);

const w = process.argv.indexOf('--write');
if (w > 0) {
    const file = process.argv[w + 1];
    const begin = '<!-- turf-js:begin -->';
    const end = '<!-- turf-js:end -->';
    const section = `${begin}\n## The npm package beside turf.js\n\n${table}\n${end}`;
    const text = readFileSync(file, 'utf8');
    const i = text.indexOf(begin);
    const j = text.indexOf(end);
    writeFileSync(file, i >= 0 && j > i
        ? `${text.slice(0, i)}${section}${text.slice(j + end.length)}`
        : `${text.trimEnd()}\n\n${section}\n`);
}
