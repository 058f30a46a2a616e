/*
 * A program outside the project that uses the installed package: it
 * includes <glyphline.h> from the install prefix, links the installed
 * library, and calls two exports. Exit status 0 only when both give the
 * values worked out by hand.
 */
#include <glyphline.h>
#include <math.h>
#include <stdio.h>

int main(void)
{
    /* The 3-4-5 triangle: atan(3/4) in degrees is 36.8698976458; the
     * library's ten-digit degree factor makes it 36.8698976460. */
    const double bearing = getang(3, 4);
    if (fabs(bearing - 36.8698976460) > 5e-11) {
        fprintf(stderr, "getang(3, 4) = %.17g\n", bearing);
        return 1;
    }

    /* (0,0)-(6,8) is 10 long: points every 2.5 are (0,0) (1.5,2) (3,4)
     * (4.5,6) and the last vertex (6,8). Arrays sized by the public cap. */
    static double xs[GLYPHLINE_MAX_LIST_POINTS], ys[GLYPHLINE_MAX_LIST_POINTS];
    const PtXY line[2] = {{0, 0}, {6, 8}};
    const double wantX[5] = {0, 1.5, 3, 4.5, 6}, wantY[5] = {0, 2, 4, 6, 8};
    int32_t n = 0;
    BuildEqPtListc(line, 2, xs, ys, 2.5, &n);
    if (n != 5) {
        fprintf(stderr, "BuildEqPtListc stored %d points, not 5\n", (int)n);
        return 1;
    }
    for (int i = 0; i < 5; ++i) {
        if (fabs(xs[i] - wantX[i]) > 1e-12 || fabs(ys[i] - wantY[i]) > 1e-12) {
            fprintf(stderr, "point %d is (%.17g, %.17g)\n", i, xs[i], ys[i]);
            return 1;
        }
    }
    printf("glyphline %s: getang(3, 4) = %.10f, %d points\n", GLYPHLINE_VERSION_STRING, bearing, (int)n);
    return 0;
}
