// glyphline in JavaScript: the library's routines compiled to WebAssembly.
//
// Every function copies its input into the module's memory, runs the
// library's own code there (for the batch functions, the whole loop) and
// copies the result out; the module's memory never shows. Coordinates are
// numbers in the caller's unit; angles are degrees, bearings clockwise from
// north; longitudes east positive.
//
// Layouts of the typed arrays:
//   points     Float64Array  x0, y0, x1, y1, ...          (n points: 2n numbers)
//   vectors    Float64Array  dx0, dy0, dx1, dy1, ...
//   segments   Float64Array  x1, y1, x2, y2 per segment   (n segments: 4n numbers)
// Lines may also be given as arrays of [x, y] pairs, or as GeoJSON
// LineString geometries or Features holding one.
//
// Errors are thrown as GlyphlineError, whose `code` names the case
// (TooManyPoints, OutOfMemory, TooFewPoints, BadOptions), or as TypeError
// and RangeError for arguments of the wrong kind or shape. NaN and infinite
// coordinates are passed to the library, which gives what its arithmetic
// gives (the C header documents those results).

import createCore from './glyphline_core.mjs';

async function loadCore() {
    const wasmUrl = new URL('./glyphline_core.wasm', import.meta.url);
    if (typeof process === 'object' && process.versions && process.versions.node) {
        // Node: read the module from the package's folder (its fetch takes
        // no file URLs).
        const { readFile } = await import('node:fs/promises');
        return createCore({ wasmBinary: await readFile(wasmUrl) });
    }
    return createCore({ locateFile: () => wasmUrl.href });
}

const core = await loadCore();
// The module's memory; its buffer is replaced whenever the heap grows.
const heap = () => core.HEAPU8.buffer;

/** The mean radius of the Earth in metres, the default sphere of destination(). */
export const EARTH_RADIUS = 6371008.8;

/** The most points a point list returns unless told otherwise. */
export const DEFAULT_MAX_POINTS = 10_000_000;

export class GlyphlineError extends Error {
    constructor(code, message) {
        super(`${code}: ${message}`);
        this.name = 'GlyphlineError';
        this.code = code;
    }
}

// Codes of the module's entry points.
const TOO_MANY_POINTS = -1;
const OUT_OF_MEMORY = -2;

function failWith(code, what) {
    if (code === TOO_MANY_POINTS) throw new GlyphlineError('TooManyPoints', `${what}: more points than maxPoints`);
    if (code === OUT_OF_MEMORY) throw new GlyphlineError('OutOfMemory', `${what}: the module's memory ran out`);
}

// ---- the module's memory ------------------------------------------------------------

// Views of the whole memory, made anew only when the heap has grown (a
// view per call would give the garbage collector most of the work).
let viewed = null;
let F64;
let U32;
let I32;
function views() {
    const buffer = heap();
    if (buffer !== viewed) {
        viewed = buffer;
        F64 = new Float64Array(buffer);
        U32 = new Uint32Array(buffer);
        I32 = new Int32Array(buffer);
    }
}
// Copies in and out; pointers are those of the module's allocator, aligned
// to 8 bytes.
const put = (ptr, arr) => {
    views();
    F64.set(arr, ptr / 8);
};
const f64 = (ptr, n) => {
    views();
    return F64.slice(ptr / 8, ptr / 8 + n);
};
const u32 = (ptr, n) => {
    views();
    return U32.slice(ptr / 4, ptr / 4 + n);
};
const i32 = (ptr, n) => {
    views();
    return I32.slice(ptr / 4, ptr / 4 + n);
};

// The module's heap stops at 2 GiB; larger blocks are refused here, before
// any size arithmetic can wrap.
const MAX_BLOCK = 2 ** 31 - 1;

// Calls fn with one heap block per size in bytes, freeing them all on every
// path out.
function withBlocks(sizes, what, fn) {
    const ptrs = [];
    try {
        for (const bytes of sizes) {
            const p = bytes > MAX_BLOCK ? 0 : core._malloc(Math.max(bytes, 8));
            if (p === 0) throw new GlyphlineError('OutOfMemory', `${what}: no room for ${bytes} bytes`);
            ptrs.push(p);
        }
        return fn(...ptrs);
    } finally {
        for (const p of ptrs) core._free(p);
    }
}

// Copies the result slots out and releases them, on every path.
function taking(fn) {
    try {
        return fn();
    } finally {
        core._glRelease();
    }
}
// The two doubles of the scalar functions' outputs.
const OUT = core._glOut() / 8;
const out2 = () => {
    views();
    return [F64[OUT], F64[OUT + 1]];
};

const slotPoints = () => f64(core._glPointsData(), 2 * core._glPointsSize());
const slotF64 = (slot) => f64(core._glF64(slot), core._glF64Size(slot));
const slotU32 = (slot) => u32(core._glU32(slot), core._glU32Size(slot));

// ---- arguments ----------------------------------------------------------------------

function number(v, name) {
    if (typeof v !== 'number') throw new TypeError(`${name}: expected a number, got ${typeof v}`);
    return v;
}

function integer(v, name) {
    if (!Number.isInteger(v) || v < -(2 ** 31) || v >= 2 ** 31) {
        throw new TypeError(`${name}: expected a 32-bit integer, got ${v}`);
    }
    return v;
}

function flat(arr, width, name) {
    if (arr instanceof Float64Array) {
        if (arr.length % width !== 0) {
            throw new RangeError(`${name}: a Float64Array of ${width} numbers per element, got ${arr.length} numbers`);
        }
        return arr;
    }
    if (!Array.isArray(arr)) {
        throw new TypeError(`${name}: expected a Float64Array or an array, got ${arr === null ? 'null' : typeof arr}`);
    }
    const out = new Float64Array(arr.length * width);
    for (let i = 0; i < arr.length; i++) {
        const e = arr[i];
        const items = Array.isArray(e) && width === 4 && e.length === 2 ? [...pair(e[0], name, i), ...pair(e[1], name, i)] : e;
        if (!(Array.isArray(items) || items instanceof Float64Array) || items.length < width) {
            throw new TypeError(`${name}[${i}]: expected ${width} numbers`);
        }
        for (let k = 0; k < width; k++) out[i * width + k] = number(items[k], `${name}[${i}][${k}]`);
    }
    return out;
}

function pair(p, name, i) {
    if (!Array.isArray(p) || p.length < 2) throw new TypeError(`${name}[${i}]: expected [x, y] pairs`);
    return [p[0], p[1]];
}

// A line: Float64Array of x, y pairs, an array of [x, y], a GeoJSON
// LineString or a Feature holding one.
function linePoints(line, name) {
    if (line && typeof line === 'object' && !Array.isArray(line) && !(line instanceof Float64Array)) {
        const g = line.type === 'Feature' ? line.geometry : line;
        if (!g || g.type !== 'LineString') {
            throw new TypeError(`${name}: expected a LineString, got ${g ? g.type : g}`);
        }
        return flat(g.coordinates, 2, `${name}.coordinates`);
    }
    return flat(line, 2, name);
}

// Segments: Float64Array of quadruples, an array of [x1, y1, x2, y2] or
// [[x1, y1], [x2, y2]], or GeoJSON (LineString, MultiLineString, a Feature or
// FeatureCollection of them), whose lines give one segment per pair of
// consecutive vertices.
function segmentArray(segs, name) {
    if (segs instanceof Float64Array || Array.isArray(segs)) return flat(segs, 4, name);
    const lines = [];
    const collect = (g) => {
        if (!g || typeof g !== 'object') throw new TypeError(`${name}: expected segments or GeoJSON lines`);
        if (g.type === 'FeatureCollection') g.features.forEach(collect);
        else if (g.type === 'Feature') collect(g.geometry);
        else if (g.type === 'LineString') lines.push(flat(g.coordinates, 2, name));
        else if (g.type === 'MultiLineString') g.coordinates.forEach((c) => lines.push(flat(c, 2, name)));
        else throw new TypeError(`${name}: expected line geometries, got ${g.type}`);
    };
    collect(segs);
    let n = 0;
    for (const l of lines) n += Math.max(l.length / 2 - 1, 0);
    const out = new Float64Array(n * 4);
    let k = 0;
    for (const l of lines) {
        for (let i = 0; i + 3 < l.length; i += 2) {
            out.set(l.subarray(i, i + 4), k);
            k += 4;
        }
    }
    return out;
}

// A number for every element (stride 0) or a Float64Array of n (stride 1).
function perElement(v, n, name) {
    if (typeof v === 'number') return [Float64Array.of(v), 0];
    if (v instanceof Float64Array) {
        if (v.length !== n) throw new RangeError(`${name}: expected ${n} values, got ${v.length}`);
        return [v, 1];
    }
    throw new TypeError(`${name}: expected a number or a Float64Array`);
}

function maxPointsOption(v) {
    if (v === undefined) return DEFAULT_MAX_POINTS;
    if (!Number.isInteger(v) || v < 0 || v > Number.MAX_SAFE_INTEGER) {
        throw new TypeError(`maxPoints: expected a non-negative integer, got ${v}`);
    }
    return v;
}

// ---- directions, rotation, lengths -------------------------------------------------------

/** Bearing of the vector (dx, dy) in degrees clockwise from north, 0 .. 360. */
export function bearing(dx, dy) {
    return core._glBearing(number(dx, 'dx'), number(dy, 'dy'));
}

/** The direction of (dx, dy) folded into 0 .. 180 degrees (a line and its reverse agree). */
export function foldedDirection(dx, dy) {
    return core._glFolded(number(dx, 'dx'), number(dy, 'dy'));
}

/** bearing (or foldedDirection, with { folded: true }) of every vector of a Float64Array of dx, dy pairs. */
export function bearings(vectors, { folded = false } = {}) {
    const v = flat(vectors, 2, 'vectors');
    const n = v.length / 2;
    return withBlocks([v.byteLength, n * 8], 'bearings', (pv, po) => {
        put(pv, v);
        core._glBearings(pv, po, n, folded ? 1 : 0);
        return f64(po, n);
    });
}

/** The vector (x, y) turned counter-clockwise by `angle` degrees and given `length`: [x, y]. */
export function rotate(x, y, length, angle) {
    core._glRotate(number(x, 'x'), number(y, 'y'), number(length, 'length'), number(angle, 'angle'));
    return out2();
}

/** rotate over a Float64Array of x, y pairs; length and angle: one number, or one per vector. */
export function rotateMany(vectors, length, angle) {
    const v = flat(vectors, 2, 'vectors');
    const n = v.length / 2;
    const [len, ls] = perElement(length, n, 'length');
    const [ang, as] = perElement(angle, n, 'angle');
    return withBlocks([v.byteLength, len.byteLength, ang.byteLength], 'rotateMany', (pv, pl, pa) => {
        put(pv, v);
        put(pl, len);
        put(pa, ang);
        core._glRotates(pv, n, pl, ls, pa, as);
        return f64(pv, v.length);
    });
}

/** 100000 times the length of the segment (x1, y1)-(x2, y2): the library's length unit. */
export function segmentLength(x1, y1, x2, y2) {
    return core._glSegLen(number(x1, 'x1'), number(y1, 'y1'), number(x2, 'x2'), number(y2, 'y2'));
}

/** segmentLength of every segment. */
export function segmentLengths(segments) {
    const s = segmentArray(segments, 'segments');
    const n = s.length / 4;
    return withBlocks([s.byteLength, n * 8], 'segmentLengths', (ps, po) => {
        put(ps, s);
        core._glSegLens(ps, po, n);
        return f64(po, n);
    });
}

// ---- intersection --------------------------------------------------------------------

/** The result codes of intersect, by number. */
export const INTERSECT_CODES = Object.freeze({
    1: 'cross',             // the crossing (or collinear segments touching at one end)
    1000: 'none',           // crossing off the segments (point given), or a segment shorter than 0.0001
    1001: 'disjoint',       // parallel apart, or on one line without a common part
    1002: 'secondInFirst',  // collinear, b lies within a
    1003: 'firstInSecond',  // collinear, a lies within b
    1004: 'overlap',        // collinear, partial overlap
});

function modeArg(mode) {
    return integer(mode, 'mode');
}

/**
 * Intersects segment a with segment b (each [x1, y1, x2, y2]); mode 0 takes
 * the infinite lines, 1 the segments, 2 the segments with the wider
 * parallel tolerance. Returns { code, name, x, y }, x and y NaN where the
 * library gives no point.
 */
export function intersect(a, b, mode = 1) {
    const p = flat([a], 4, 'a');
    const q = flat([b], 4, 'b');
    const code = core._glIntersect(p[0], p[1], p[2], p[3], q[0], q[1], q[2], q[3], modeArg(mode));
    const [x, y] = out2();
    return { code, name: INTERSECT_CODES[code], x, y };
}

/**
 * a[i] with b[i] for segment arrays of one length (or one segment against
 * many): { codes: Int32Array, points: Float64Array of x, y pairs, NaN where
 * none }.
 */
export function intersectMany(a, b, mode = 1) {
    const p = segmentArray(a, 'a');
    const q = segmentArray(b, 'b');
    const na = p.length / 4;
    const nb = q.length / 4;
    if (na !== nb && na !== 1 && nb !== 1) {
        throw new RangeError(`intersectMany: ${na} and ${nb} segments (one of them may be a single segment)`);
    }
    const n = na === 0 || nb === 0 ? 0 : Math.max(na, nb);
    const m = modeArg(mode);
    return withBlocks([p.byteLength, q.byteLength, n * 4, n * 16], 'intersectMany', (pa, pb, pc, po) => {
        put(pa, p);
        put(pb, q);
        core._glIntersects(pa, na, pb, nb, m, pc, po);
        return { codes: i32(pc, n), points: f64(po, 2 * n) };
    });
}

// ---- on the sphere ---------------------------------------------------------------------

/** Initial great-circle course from (lon1, lat1) to (lon2, lat2): degrees clockwise from north. */
export function course(lon1, lat1, lon2, lat2) {
    return core._glCourse(number(lon1, 'lon1'), number(lat1, 'lat1'), number(lon2, 'lon2'), number(lat2, 'lat2'));
}

/** course for a Float64Array of lon1, lat1, lon2, lat2 quadruples. */
export function courses(quads) {
    const q = flat(quads, 4, 'quads');
    const n = q.length / 4;
    return withBlocks([q.byteLength, n * 8], 'courses', (pq, po) => {
        put(pq, q);
        core._glCourses(pq, po, n);
        return f64(po, n);
    });
}

function radiusArg(radius) {
    return number(radius, 'radius');
}

/**
 * The point reached from (lon, lat) after `distance` along the initial
 * `course` (degrees clockwise from north) on a sphere of `radius` (distance
 * and radius in one unit, metres by default): [lon, lat] in degrees.
 */
export function destination(lon, lat, course, distance, radius = EARTH_RADIUS) {
    core._glDestination(number(lon, 'lon'), number(lat, 'lat'), number(course, 'course'),
        number(distance, 'distance'), radiusArg(radius));
    return out2();
}

/** destination for a Float64Array of lon, lat pairs; course and distance: one number, or one per point. */
export function destinations(points, course, distance, radius = EARTH_RADIUS) {
    const p = flat(points, 2, 'points');
    const n = p.length / 2;
    const [c, cs] = perElement(course, n, 'course');
    const [d, ds] = perElement(distance, n, 'distance');
    const r = radiusArg(radius);
    return withBlocks([p.byteLength, c.byteLength, d.byteLength], 'destinations', (pp, pc, pd) => {
        put(pp, p);
        put(pc, c);
        put(pd, d);
        core._glDestinations(pp, n, pc, cs, pd, ds, r);
        return f64(pp, p.length);
    });
}

// ---- lines -------------------------------------------------------------------------------

/**
 * Every line and ring the segments form, each segment in exactly one chain.
 * Ends meet when both coordinates differ by less than 1 / (1000 * scale).
 * junctions: 'through' (lines run on through junctions) or 'stop' (a line
 * ends at every junction); dropZeroLength leaves out segments whose ends
 * meet, listing them in `dropped`.
 * Returns { chains: [{ points, segments, reversed, closed }], dropped }.
 */
export function chains(segments, { scale = 1, junctions = 'through', dropZeroLength = false } = {}) {
    const s = segmentArray(segments, 'segments');
    number(scale, 'scale');
    if (junctions !== 'through' && junctions !== 'stop') {
        throw new TypeError(`junctions: 'through' or 'stop', got ${junctions}`);
    }
    const n = s.length / 4;
    return withBlocks([s.byteLength], 'chains', (ps) => {
        put(ps, s);
        return taking(() => {
            failWith(core._glChains(ps, n, scale, junctions === 'stop' ? 1 : 0, dropZeroLength ? 1 : 0), 'chains');
            const pts = slotPoints();
            const starts = slotU32(0);
            const links = slotU32(1);
            const out = [];
            let l = 0;
            for (let k = 0; k + 1 < starts.length; k++) {
                const from = starts[k] & 0x7fffffff;
                const to = starts[k + 1] & 0x7fffffff;
                const nLinks = to - from - 1;
                const segs = new Uint32Array(nLinks);
                const rev = new Uint8Array(nLinks);
                for (let i = 0; i < nLinks; i++, l++) {
                    segs[i] = links[l] >>> 1;
                    rev[i] = links[l] & 1;
                }
                out.push({ points: pts.slice(2 * from, 2 * to), segments: segs, reversed: rev, closed: starts[k] >= 0x80000000 });
            }
            return { chains: out, dropped: slotU32(2) };
        });
    });
}

/**
 * The line smoothed by Bezier curves over pieces of pieceVertices vertices
 * (2 .. 171), consecutive pieces sharing `carry` vertices, each sampled in
 * steps + carry steps. Returns { points, stats: { maxTurn, minDir, maxDir,
 * runBend, pieces } } (degrees). Throws BadOptions for options out of range
 * and TooFewPoints when fewer than two distinct points remain.
 */
export function smooth(line, { pieceVertices = 6, carry = 1, steps = 19 } = {}) {
    const p = linePoints(line, 'line');
    const n = p.length / 2;
    integer(pieceVertices, 'pieceVertices');
    integer(carry, 'carry');
    integer(steps, 'steps');
    return withBlocks([p.byteLength], 'smooth', (pp) => {
        put(pp, p);
        return taking(() => {
            const status = core._glSmooth(pp, n, pieceVertices, carry, steps);
            failWith(status, 'smooth');
            if (status === 2) {
                throw new GlyphlineError('BadOptions',
                    `pieceVertices ${pieceVertices} (2 .. 171), carry ${carry} (0 .. pieceVertices - 1), steps ${steps} (1 or more, steps + carry <= 1000000)`);
            }
            if (status === 1) throw new GlyphlineError('TooFewPoints', 'the smoothed line has fewer than two distinct points');
            const s = slotF64(0);
            return {
                points: slotPoints(),
                stats: { maxTurn: s[0], minDir: s[1], maxDir: s[2], runBend: s[3], pieces: s[4] },
            };
        });
    });
}

function pointList(line, spacing, bends, factor, side, maxPoints, what) {
    const p = linePoints(line, 'line');
    const n = p.length / 2;
    number(spacing, 'spacing');
    const cap = maxPointsOption(maxPoints);
    return withBlocks([p.byteLength], what, (pp) => {
        put(pp, p);
        return taking(() => {
            failWith(core._glPoints(pp, n, spacing, bends, factor, side, cap), what);
            return slotPoints();
        });
    });
}

/**
 * The first vertex, a point every `spacing` along the line, and the last
 * vertex: a Float64Array of x, y pairs, of any length up to maxPoints
 * (TooManyPoints beyond it; a spacing of 0 or less asks for endless points).
 */
export function equalPoints(line, spacing, { maxPoints } = {}) {
    return pointList(line, spacing, 0, 1, 0, maxPoints, 'equalPoints');
}

/**
 * As equalPoints, the gaps widened and narrowed by up to 30% with the
 * line's bends; factor divides the adjustment (0.1 .. 10, else 1), side
 * (0 or 1) picks the turning sense that widens.
 */
export function bendPoints(line, spacing, { factor = 1, side = 0, maxPoints } = {}) {
    number(factor, 'factor');
    integer(side, 'side');
    return pointList(line, spacing, 1, factor, side, maxPoints, 'bendPoints');
}

// ---- GeoJSON out -------------------------------------------------------------------------------

function pairs(points) {
    const p = flat(points, 2, 'points');
    const out = new Array(p.length / 2);
    for (let i = 0; i < out.length; i++) out[i] = [p[2 * i], p[2 * i + 1]];
    return out;
}

/** A GeoJSON LineString of a Float64Array of x, y pairs. */
export function toLineString(points) {
    return { type: 'LineString', coordinates: pairs(points) };
}

/** A GeoJSON MultiPoint of a Float64Array of x, y pairs. */
export function toMultiPoint(points) {
    return { type: 'MultiPoint', coordinates: pairs(points) };
}

// ---- the module ------------------------------------------------------------------------------------

/** The library's version. */
export const version = (() => {
    const bytes = new Uint8Array(heap(), core._glVersion());
    return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0)));
})();

/** The module's memory: its size and the bytes its heap has allocated. */
export function memoryStats() {
    return { heapBytes: heap().byteLength, inUse: core._glHeapInUse() };
}
