// The example contours smoothed in pieces and marked at equal distances,
// recomputed by the package whenever a control moves. The page's starting
// values can be set in its address: index.html?steps=10&spacing=30&bends=1.
import * as gl from 'glyphline';

const $ = (id) => document.getElementById(id);
const svgNS = 'http://www.w3.org/2000/svg';

const params = new URLSearchParams(location.search);
for (const name of ['steps', 'spacing']) if (params.has(name)) $(name).value = params.get(name);
$('bends').checked = params.get('bends') === '1';

const data = await (await fetch('../examples/contours.geojson')).json();
const lines = data.features.filter((f) => f.geometry && f.geometry.type === 'LineString');

// The map's frame: the data's box, y up.
let [minX, minY, maxX, maxY] = [Infinity, Infinity, -Infinity, -Infinity];
for (const f of lines) {
    for (const [x, y] of f.geometry.coordinates) {
        minX = Math.min(minX, x); maxX = Math.max(maxX, x);
        minY = Math.min(minY, y); maxY = Math.max(maxY, y);
    }
}
const pad = 10;
const k = (700 - 2 * pad) / Math.max(maxX - minX, maxY - minY);
const height = Math.ceil(2 * pad + (maxY - minY) * k);
$('map').setAttribute('viewBox', `0 0 700 ${height}`);
$('map').setAttribute('height', height);
const sx = (x) => (pad + (x - minX) * k).toFixed(2);
const sy = (y) => (height - pad - (y - minY) * k).toFixed(2);

function path(points, cls) {
    const p = document.createElementNS(svgNS, 'path');
    let d = '';
    for (let i = 0; i < points.length; i += 2) d += `${i ? 'L' : 'M'}${sx(points[i])} ${sy(points[i + 1])}`;
    p.setAttribute('d', d);
    p.setAttribute('class', cls);
    return p;
}

function draw() {
    const steps = Number($('steps').value);
    const spacing = Number($('spacing').value);
    const bends = $('bends').checked;
    $('steps-value').textContent = steps;
    $('spacing-value').textContent = spacing;

    const t0 = performance.now();
    const smoothed = lines.map((f) => gl.smooth(f.geometry, { steps }).points);
    const marks = smoothed.map((s) => (bends ? gl.bendPoints(s, spacing) : gl.equalPoints(s, spacing)));
    const ms = performance.now() - t0;

    const svg = $('map');
    svg.replaceChildren();
    for (const f of lines) svg.append(path(Float64Array.from(f.geometry.coordinates.flat()), 'raw'));
    for (const s of smoothed) svg.append(path(s, 'smooth'));
    for (const m of marks) {
        for (let i = 0; i < m.length; i += 2) {
            const c = document.createElementNS(svgNS, 'circle');
            c.setAttribute('cx', sx(m[i]));
            c.setAttribute('cy', sy(m[i + 1]));
            c.setAttribute('r', '2.5');
            c.setAttribute('class', 'mark');
            svg.append(c);
        }
    }

    const count = (arrays) => arrays.reduce((n, a) => n + a.length / 2, 0);
    const sum = (arrays) => arrays.reduce((s, a) => a.reduce((t, v) => t + v, s), 0);
    $('version').textContent = gl.version;
    $('lines').textContent = lines.length;
    $('vertices').textContent = lines.reduce((n, f) => n + f.geometry.coordinates.length, 0);
    $('smoothed').textContent = count(smoothed);
    $('marks').textContent = count(marks);
    $('time').textContent = `${ms.toFixed(1)} ms`;
    // What the page computed, for checking it from outside.
    $('summary').textContent = JSON.stringify({
        version: gl.version, steps, spacing, bends,
        lines: lines.length, smoothed: count(smoothed), marks: count(marks),
        smoothedSum: sum(smoothed), marksSum: sum(marks),
        firstMarks: Array.from(marks[0].subarray(0, 6)),
    });
}

for (const id of ['steps', 'spacing', 'bends']) $(id).addEventListener('input', draw);
draw();
