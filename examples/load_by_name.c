/*
 * Loads the glyphline library by file name, as a host application does,
 * resolves a few exports and prints what they compute.
 *
 *   load_by_name [path/to/libglyphline.so]
 */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "glyphline.h"

typedef double (GLYPHLINE_CALL *angle_fn)(double, double);
typedef int32_t (GLYPHLINE_CALL *rotate_fn)(double *, double *, double, double);
typedef double (GLYPHLINE_CALL *bearing_fn)(double, double, double, double);
typedef int32_t (GLYPHLINE_CALL *destination_fn)(double, double, double, double, double *, double *);

int main(int argc, char **argv)
{
    const char *path = argc > 1 ? argv[1] : "libglyphline.so";
    void *lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "load_by_name: cannot load %s: %s\n", path, dlerror());
        return 2;
    }

    /* dlsym gives an object pointer; ISO C has no conversion from it to a
     * function pointer, so its bits are copied (as POSIX intends). */
    angle_fn bearing, folded;
    rotate_fn rotate;
    bearing_fn course;
    destination_fn destination;
#define LOAD(fn, name)                           \
    do {                                         \
        void *address = dlsym(lib, name);        \
        memcpy(&fn, &address, sizeof fn);        \
    } while (0)
    LOAD(bearing, "getang");
    LOAD(folded, "getang1");
    LOAD(rotate, "RotateNode");
    LOAD(course, "sphGetbrg");
    LOAD(destination, "sphGetpt");
#undef LOAD
    if (!bearing || !folded || !rotate || !course || !destination) {
        fprintf(stderr, "load_by_name: %s lacks an export: %s\n", path, dlerror());
        return 2;
    }

    printf("loaded %s\n", path);
    printf("bearing of (3, 4)            : %.12f degrees\n", bearing(3, 4));
    printf("folded direction of (-1, -1) : %.12f degrees\n", folded(-1, -1));

    double x = 1, y = 0;
    rotate(&x, &y, 2, 30);
    printf("(1, 0) turned 30 deg, length 2: (%.12f, %.12f)\n", x, y);

    printf("course Paris -> New York     : %.6f degrees\n", course(2.35, 48.86, -74.01, 40.71));

    double lon = 0, lat = 0;
    destination(0, 0, 0.1, 1.5707963267948966, &lon, &lat);
    printf("0.1 rad due east of (0, 0)   : lon %.12f (west positive), lat %.3g rad\n", lon, lat);

    dlclose(lib);
    return 0;
}
