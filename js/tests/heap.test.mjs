// The module's heap over 100,000 calls of every kind, failing ones
// included: nothing stays allocated and the heap does not grow. (Running
// out of the heap's memory is checked once, in bad_input.test.mjs: counting
// the points of such a request takes a quarter of a second.)
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as gl from 'glyphline';

import { seeded } from './support.mjs';

test('100,000 calls leave the heap as they found it', () => {
    const rnd = seeded(7);
    const line = Array.from({ length: 8 }, (_, i) => [i * 3, rnd.uniform(0, 10)]);
    const flatLine = Float64Array.from(line.flat());
    const segs = Float64Array.from(line.slice(1).flatMap((p, i) => [...line[i], ...p]));
    const calls = [
        () => gl.bearings(flatLine),
        () => gl.rotateMany(flatLine, 2, 30),
        () => gl.segmentLengths(segs),
        () => gl.intersectMany(segs, segs.subarray(0, 4), 1),
        () => gl.intersect([0, 0, 2, 2], [0, 2, 2, 0]),
        () => gl.courses(segs),
        () => gl.destinations(flatLine, 45, 1000),
        () => gl.chains(segs, { junctions: 'stop', dropZeroLength: true }),
        () => gl.smooth(line, { steps: 4 }),
        () => gl.equalPoints(line, 1.5),
        () => gl.bendPoints(line, 1.5),
        // Failing calls, each on a path of its own.
        () => gl.smooth(line, { pieceVertices: 1 }),
        () => gl.smooth([[1, 1]]),
        () => gl.equalPoints(line, 0.1, { maxPoints: 50 }),
        () => gl.bearings([[1, 'x']]),
    ];
    const run = (k) => {
        try {
            calls[k % calls.length]();
        } catch (e) {
            if (!(e instanceof gl.GlyphlineError || e instanceof TypeError)) throw e;
        }
    };
    // Once each first, so that whatever the module sets up once is in place.
    for (let k = 0; k < calls.length; k++) run(k);
    const before = gl.memoryStats();
    for (let k = 0; k < 100_000; k++) run(k);
    const after = gl.memoryStats();
    assert.equal(after.inUse, before.inUse, 'bytes allocated in the heap');
    assert.equal(after.heapBytes, before.heapBytes, 'size of the heap');
});
