// Arguments of the wrong kind or shape, NaN, and counts beyond what the
// module can hold: each gives a JS exception that says what was wrong, or
// the library's defined result, and the module works on afterwards.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as gl from 'glyphline';

const line = [[0, 0], [10, 0], [10, 10]];

test('wrong types and shapes are TypeError or RangeError, naming the argument', () => {
    const cases = [
        // call, error class, text the message must contain
        [() => gl.bearing('1', 2), TypeError, 'dx'],
        [() => gl.bearing(1), TypeError, 'dy'],
        [() => gl.rotate(1, 0, 2n, 90), TypeError, 'length'],
        [() => gl.bearings(Float64Array.of(1, 2, 3)), RangeError, 'vectors'],
        [() => gl.bearings([[1, 2], [3]]), TypeError, 'vectors[1]'],
        [() => gl.bearings([[1, '2']]), TypeError, 'vectors[0][1]'],
        [() => gl.bearings(new Float32Array(4)), TypeError, 'vectors'],
        [() => gl.rotateMany(Float64Array.of(1, 0, 0, 1), Float64Array.of(1), 0), RangeError, 'length'],
        [() => gl.rotateMany(Float64Array.of(1, 0), 1, '0'), TypeError, 'angle'],
        [() => gl.segmentLengths(Float64Array.of(0, 0, 1)), RangeError, 'segments'],
        [() => gl.segmentLengths({ type: 'Point', coordinates: [0, 0] }), TypeError, 'Point'],
        [() => gl.segmentLengths(null), TypeError, 'segments'],
        [() => gl.intersect([0, 0, 1], [0, 0, 1, 1]), TypeError, 'a[0]'],
        [() => gl.intersect([0, 0, 1, 1], [0, 1, 1, 0], 1.5), TypeError, 'mode'],
        [() => gl.intersect([0, 0, 1, 1], [0, 1, 1, 0], 2 ** 31), TypeError, 'mode'],
        [() => gl.intersectMany(Float64Array.of(0, 0, 1, 1, 0, 0, 2, 2), Float64Array.of(0, 0, 1, 1, 0, 0, 2, 2, 1, 1, 3, 3)), RangeError, '2 and 3'],
        [() => gl.destination(0, 0, 90, 1000, '6371'), TypeError, 'radius'],
        [() => gl.destinations(Float64Array.of(0, 0), Float64Array.of(1, 2), 5), RangeError, 'course'],
        [() => gl.chains(line, {}), TypeError, 'segments[0]'],
        [() => gl.chains([[0, 0, 1, 1]], { junctions: 'merge' }), TypeError, 'junctions'],
        [() => gl.chains([[0, 0, 1, 1]], { scale: '1' }), TypeError, 'scale'],
        [() => gl.smooth({ type: 'Polygon', coordinates: [] }), TypeError, 'Polygon'],
        [() => gl.smooth(line, { steps: 2.5 }), TypeError, 'steps'],
        [() => gl.equalPoints('0,0 1,1', 1), TypeError, 'line'],
        [() => gl.equalPoints(line, null), TypeError, 'spacing'],
        [() => gl.equalPoints(line, 1, { maxPoints: -1 }), TypeError, 'maxPoints'],
        [() => gl.bendPoints(line, 1, { side: 0.5 }), TypeError, 'side'],
        [() => gl.toLineString(Float64Array.of(1)), RangeError, 'points'],
    ];
    for (const [call, kind, text] of cases) {
        assert.throws(call, (e) => e instanceof kind && e.message.includes(text), `${call}`);
    }
});

test('options out of range and lines without a result are GlyphlineError with the code named', () => {
    const cases = [
        [() => gl.smooth(line, { pieceVertices: 1 }), 'BadOptions'],
        [() => gl.smooth(line, { pieceVertices: 172 }), 'BadOptions'],
        [() => gl.smooth(line, { carry: 6 }), 'BadOptions'],
        [() => gl.smooth(line, { steps: 0 }), 'BadOptions'],
        [() => gl.smooth([[1, 1]]), 'TooFewPoints'],
        [() => gl.equalPoints(line, 0), 'TooManyPoints'],
        [() => gl.equalPoints(line, -1), 'TooManyPoints'],
        [() => gl.equalPoints(line, 0.001, { maxPoints: 1000 }), 'TooManyPoints'],
        [() => gl.bendPoints(line, 0.001, { maxPoints: 1000 }), 'TooManyPoints'],
    ];
    for (const [call, code] of cases) {
        assert.throws(call, (e) => e instanceof gl.GlyphlineError && e.code === code && e.message.startsWith(code), `${call}`);
    }
    // Exactly as many points as allowed is no error.
    assert.equal(gl.equalPoints([[0, 0], [10, 0]], 1, { maxPoints: 11 }).length, 22);
    assert.throws(() => gl.equalPoints([[0, 0], [10, 0]], 1, { maxPoints: 10 }), /TooManyPoints/);
});

test('NaN and infinities go to the library, which gives its defined results', () => {
    assert.equal(gl.bearing(NaN, 0), 270);
    assert.equal(gl.bearing(0, NaN), 90);
    assert.ok(Number.isNaN(gl.course(NaN, 0, 1, 1)));
    assert.ok(Number.isNaN(gl.course(Infinity, 0, 1, 1)));
    for (const mode of [0, 1, 2]) {
        const r = gl.intersect([0, 0, NaN, 1], [0, 1, 1, 0], mode);
        assert.ok(Object.hasOwn(gl.INTERSECT_CODES, r.code), `mode ${mode}: code ${r.code}`);
    }
    // A NaN or infinite spacing places no point between the ends.
    assert.deepEqual(Array.from(gl.equalPoints(line, NaN)), [0, 0, 10, 10]);
    assert.deepEqual(Array.from(gl.equalPoints(line, Infinity)), [0, 0, 10, 10]);
    // A NaN vertex never equals itself: it does not stop a list.
    const p = gl.equalPoints([[0, 0], [NaN, 0]], 1);
    assert.ok(p.length >= 4 && Number.isNaN(p.at(-2)));
    // An infinite line asks for endless points.
    assert.throws(() => gl.equalPoints([[0, 0], [Infinity, 0]], 1), /TooManyPoints/);
    // Segments with NaN ends meet nothing.
    assert.equal(gl.chains([[0, 0, NaN, 0], [NaN, 0, 2, 0]]).chains.length, 2);
});

test('counts beyond the module\'s 2 GiB are OutOfMemory, and the module works on', () => {
    const before = gl.memoryStats();
    // 2e8 points of 16 bytes: more than the heap can ever hold, refused at once.
    assert.throws(() => gl.equalPoints([[0, 0], [1000, 0]], 5e-6, { maxPoints: 1e9 }),
        (e) => e instanceof gl.GlyphlineError && e.code === 'OutOfMemory');
    const after = gl.memoryStats();
    assert.equal(after.heapBytes, before.heapBytes, 'the failed requests did not grow the heap');
    assert.equal(after.inUse, before.inUse, 'and left nothing allocated');
    assert.deepEqual(Array.from(gl.equalPoints([[0, 0], [2, 0]], 1)), [0, 0, 1, 0, 2, 0]);
});
