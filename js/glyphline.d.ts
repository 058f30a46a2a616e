// Types of the glyphline package (glyphline.mjs). Coordinates are numbers in
// the caller's unit; angles are degrees, bearings clockwise from north;
// longitudes east positive.

/** x0, y0, x1, y1, ... */
export type Points = Float64Array;

export interface LineStringGeometry {
    type: 'LineString';
    coordinates: number[][];
}
export interface MultiLineStringGeometry {
    type: 'MultiLineString';
    coordinates: number[][][];
}
export interface Feature<G> {
    type: 'Feature';
    geometry: G;
    properties?: Record<string, unknown> | null;
}
export interface FeatureCollection<G> {
    type: 'FeatureCollection';
    features: Feature<G>[];
}

/** A line: x, y pairs in a Float64Array, [x, y] arrays, or GeoJSON. */
export type Line = Float64Array | number[][] | LineStringGeometry | Feature<LineStringGeometry>;

/**
 * Segments: x1, y1, x2, y2 per segment in a Float64Array, arrays of four
 * numbers or of two [x, y] points, or GeoJSON lines (one segment per pair of
 * consecutive vertices).
 */
export type Segments =
    | Float64Array
    | number[][]
    | number[][][]
    | LineStringGeometry
    | MultiLineStringGeometry
    | Feature<LineStringGeometry | MultiLineStringGeometry>
    | FeatureCollection<LineStringGeometry | MultiLineStringGeometry>;

/** [x1, y1, x2, y2] */
export type Segment = number[] | Float64Array;

export type ErrorCode = 'TooManyPoints' | 'OutOfMemory' | 'TooFewPoints' | 'BadOptions';

/** What the library could not do; code names the case. Wrong argument types are TypeError and RangeError. */
export class GlyphlineError extends Error {
    readonly code: ErrorCode;
}

/** The library's version, from the same source as the package's. */
export const version: string;
/** Mean radius of the Earth in metres, the default sphere of destination(). */
export const EARTH_RADIUS: number;
/** The most points equalPoints and bendPoints return unless maxPoints says otherwise. */
export const DEFAULT_MAX_POINTS: number;

/** Bearing of (dx, dy), degrees clockwise from north, 0 .. 360 (the zero vector gives 90). */
export function bearing(dx: number, dy: number): number;
/** Direction of (dx, dy) folded into 0 .. 180 degrees, so that a line and its reverse agree. */
export function foldedDirection(dx: number, dy: number): number;
/** bearing, or foldedDirection with folded, of each dx, dy pair. */
export function bearings(vectors: Points | number[][], options?: { folded?: boolean }): Float64Array;

/** (x, y) turned counter-clockwise by angle degrees and given length: [x, y]. */
export function rotate(x: number, y: number, length: number, angle: number): [number, number];
/** rotate of each x, y pair; length and angle one number, or one per vector. */
export function rotateMany(vectors: Points | number[][], length: number | Float64Array, angle: number | Float64Array): Float64Array;

/** 100000 times the length of the segment: the library's length unit. */
export function segmentLength(x1: number, y1: number, x2: number, y2: number): number;
export function segmentLengths(segments: Segments): Float64Array;

export type IntersectName = 'cross' | 'none' | 'disjoint' | 'secondInFirst' | 'firstInSecond' | 'overlap';
/** 1 cross, 1000 none, 1001 disjoint, 1002 secondInFirst, 1003 firstInSecond, 1004 overlap. */
export const INTERSECT_CODES: Readonly<Record<1 | 1000 | 1001 | 1002 | 1003 | 1004, IntersectName>>;
export interface Intersection {
    code: 1 | 1000 | 1001 | 1002 | 1003 | 1004;
    name: IntersectName;
    /** NaN where the library gives no point. */
    x: number;
    y: number;
}
/** mode 0: infinite lines; 1 (default): segments; 2: segments, wider parallel tolerance. */
export function intersect(a: Segment, b: Segment, mode?: number): Intersection;
/** a[i] with b[i], or one segment with every segment of the other. */
export function intersectMany(a: Segments, b: Segments, mode?: number): { codes: Int32Array; points: Float64Array };

/** Initial great-circle course from (lon1, lat1) to (lon2, lat2), degrees clockwise from north. */
export function course(lon1: number, lat1: number, lon2: number, lat2: number): number;
/** course of each lon1, lat1, lon2, lat2 quadruple. */
export function courses(quads: Float64Array | number[][]): Float64Array;
/** [lon, lat] reached after distance along course on a sphere of radius (metres by default). */
export function destination(lon: number, lat: number, course: number, distance: number, radius?: number): [number, number];
/** destination of each lon, lat pair; course and distance one number, or one per point. */
export function destinations(points: Points | number[][], course: number | Float64Array, distance: number | Float64Array, radius?: number): Float64Array;

export interface Chain {
    /** The chain's points: one more than its segments; a closed chain ends exactly at its start. */
    points: Float64Array;
    /** Input index of each segment, in chain order. */
    segments: Uint32Array;
    /** 1 where the segment was turned end for end. */
    reversed: Uint8Array;
    closed: boolean;
}
export interface ChainOptions {
    /** Ends meet when both coordinates differ by less than 1 / (1000 * scale). Default 1. */
    scale?: number;
    /** 'through' (default): lines run on through junctions; 'stop': a line ends at each. */
    junctions?: 'through' | 'stop';
    /** Leave out segments whose ends meet, listing them in dropped. */
    dropZeroLength?: boolean;
}
/** Every line and ring the segments form, each segment in exactly one chain. */
export function chains(segments: Segments, options?: ChainOptions): { chains: Chain[]; dropped: Uint32Array };

export interface SmoothOptions {
    /** Vertices per piece, 2 .. 171. Default 6. */
    pieceVertices?: number;
    /** Vertices each piece shares with the next, 0 .. pieceVertices - 1. Default 1. */
    carry?: number;
    /** Steps asked per piece, 1 or more (steps + carry <= 1000000). Default 19. */
    steps?: number;
}
export interface SmoothStats {
    maxTurn: number;
    minDir: number;
    maxDir: number;
    runBend: number;
    pieces: number;
}
/** The line smoothed by Bezier curves over its pieces. Throws BadOptions and TooFewPoints. */
export function smooth(line: Line, options?: SmoothOptions): { points: Float64Array; stats: SmoothStats };

/** The first vertex, a point every spacing along the line, the last vertex. Throws TooManyPoints beyond maxPoints. */
export function equalPoints(line: Line, spacing: number, options?: { maxPoints?: number }): Float64Array;
/** As equalPoints, the gaps widened and narrowed by up to 30% with the bends. */
export function bendPoints(line: Line, spacing: number, options?: { factor?: number; side?: 0 | 1; maxPoints?: number }): Float64Array;

export function toLineString(points: Points): LineStringGeometry;
export function toMultiPoint(points: Points): { type: 'MultiPoint'; coordinates: number[][] };

/** The module's memory: the heap's size and the bytes allocated in it. */
export function memoryStats(): { heapBytes: number; inUse: number };
