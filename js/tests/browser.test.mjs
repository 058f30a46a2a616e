// The demo page (web/) in headless Chromium, served over 127.0.0.1 with the
// packed package where the page's import map looks for it: the numbers it
// shows must be those the package gives under Node for the same contours.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import * as gl from 'glyphline';

const source = process.env.GLYPHLINE_SOURCE_DIR;
const chromium = process.env.GLYPHLINE_CHROMIUM || 'chromium';
const python = process.env.GLYPHLINE_PYTHON3 || 'python3';

// A site laid out as the repository is: web/, examples/ and the package at
// build/wasm/js/package.
function makeSite(root) {
    symlinkSync(join(source, 'web'), join(root, 'web'));
    symlinkSync(join(source, 'examples'), join(root, 'examples'));
    mkdirSync(join(root, 'build/wasm/js'), { recursive: true });
    symlinkSync(dirname(fileURLToPath(import.meta.resolve('glyphline'))), join(root, 'build/wasm/js/package'));
}

// python3 -m http.server on a free port of 127.0.0.1; resolves to the server
// and its port.
function serve(root) {
    return new Promise((resolve, reject) => {
        const server = spawn(python, ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', root],
            { stdio: ['ignore', 'pipe', 'ignore'] });
        let out = '';
        server.stdout.on('data', (d) => {
            out += d;
            const m = /port (\d+)/.exec(out);
            if (m) resolve({ server, port: Number(m[1]) });
        });
        server.on('exit', (code) => reject(new Error(`http.server exited (${code}): ${out}`)));
        server.on('error', reject);
    });
}

const unescape = (s) => s.replace(/&quot;/g, '"').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');

test('the demo page shows what the package computes', async () => {
    const root = mkdtempSync(join(tmpdir(), 'glyphline-site-'));
    let server;
    try {
        makeSite(root);
        const s = await serve(root);
        server = s.server;
        const url = `http://127.0.0.1:${s.port}/web/index.html?steps=7&spacing=23&bends=1`;
        // Without the time budget the page is dumped before its module has run.
        const { stdout } = await promisify(execFile)(chromium, [
            '--headless=new', '--no-sandbox', '--disable-gpu', `--user-data-dir=${join(root, 'profile')}`,
            '--virtual-time-budget=10000', '--dump-dom', url], { timeout: 60_000, maxBuffer: 64 << 20 });

        const shown = (id) => {
            const m = new RegExp(`<dd id="${id}">([^<]*)</dd>`).exec(stdout);
            assert.ok(m, `the page shows ${id}`);
            return m[1];
        };
        const summary = /<pre id="summary">([^<]*)<\/pre>/.exec(stdout);
        assert.ok(summary && summary[1], 'the page computed its summary');
        const page = JSON.parse(unescape(summary[1]));

        // The same work under Node.
        const data = JSON.parse(readFileSync(join(source, 'examples/contours.geojson'), 'utf8'));
        const lines = data.features.filter((f) => f.geometry.type === 'LineString');
        const smoothed = lines.map((f) => gl.smooth(f.geometry, { steps: 7 }).points);
        const marks = smoothed.map((p) => gl.bendPoints(p, 23));
        const count = (arrays) => arrays.reduce((n, a) => n + a.length / 2, 0);
        const sum = (arrays) => arrays.reduce((t, a) => a.reduce((u, v) => u + v, t), 0);

        assert.deepEqual(page, {
            version: gl.version, steps: 7, spacing: 23, bends: true,
            lines: lines.length, smoothed: count(smoothed), marks: count(marks),
            smoothedSum: sum(smoothed), marksSum: sum(marks),
            firstMarks: Array.from(marks[0].subarray(0, 6)),
        });
        assert.equal(shown('version'), gl.version);
        assert.equal(Number(shown('lines')), lines.length);
        assert.equal(Number(shown('smoothed')), count(smoothed));
        assert.equal(Number(shown('marks')), count(marks));
        // One circle per mark on the map.
        assert.equal((stdout.match(/<circle /g) || []).length, count(marks));
    } finally {
        if (server) server.kill();
        rmSync(root, { recursive: true, force: true });
    }
});
