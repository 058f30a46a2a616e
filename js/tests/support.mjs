// Helpers of the package's tests: seeded numbers, the native reference
// program, and distances between doubles in units in the last place.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// A small seeded generator (mulberry32): the same inputs on every run.
export function seeded(seed) {
    let a = seed >>> 0;
    const next = () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
    return {
        next,
        uniform: (lo, hi) => lo + (hi - lo) * next(),
        int: (lo, hi) => lo + Math.floor((hi - lo + 1) * next()),
        pick: (arr) => arr[Math.floor(arr.length * next())],
    };
}

// Runs the native library on `input` (an array of numbers) for `op` and
// returns its output as a Float64Array (js/tests/reference.cpp gives the
// layouts).
export function reference(op, input) {
    const exe = process.env.GLYPHLINE_JS_REFERENCE;
    if (!exe) throw new Error('GLYPHLINE_JS_REFERENCE is not set (the tests run under ctest)');
    const dir = mkdtempSync(join(tmpdir(), 'glyphline-ref-'));
    try {
        const inFile = join(dir, 'in.f64');
        const outFile = join(dir, 'out.f64');
        writeFileSync(inFile, new Uint8Array(Float64Array.from(input).buffer));
        execFileSync(exe, [op, inFile, outFile], { stdio: ['ignore', 'inherit', 'inherit'] });
        const bytes = readFileSync(outFile);
        return new Float64Array(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

// Position of a double on the line of all doubles, ordered as the numbers
// are (so that neighbours differ by one; -0 and +0 share a place).
function ordinal(x) {
    const b = new BigInt64Array(Float64Array.of(x).buffer)[0];
    return b < 0n ? -(b & 0x7fffffffffffffffn) : b;
}

// Distance of a and b in units in the last place: 0 for identical values,
// for two NaNs and for -0 against +0; Infinity when only one is NaN.
export function ulps(a, b) {
    if (Number.isNaN(a) || Number.isNaN(b)) return Number.isNaN(a) && Number.isNaN(b) ? 0 : Infinity;
    const d = ordinal(a) - ordinal(b);
    return Number(d < 0n ? -d : d);
}

// True when a and b hold the same bits, NaN payloads aside.
export function sameBits(a, b) {
    if (Number.isNaN(a)) return Number.isNaN(b);
    return Object.is(a, b);
}
