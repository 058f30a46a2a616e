// glyphline: the library's operations on the lines and points of any vector
// format GDAL/OGR reads and writes.
//
//   glyphline smooth -s 40 examples/contours.gpkg -o smooth.gpkg --svg smooth.svg
//   glyphline space -d 50 contours.shp -o labels.fgb
//   glyphline course 2.35 48.86 -74.01 40.71
//
// Every operation calls the library's own C++ functions, the code paths the
// exports use. Input and output go through io/, the commands are in
// commands/, one file each.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "commands/pipeline.h"
#include "io/gdal_errors.h"

int main(int argc, char **argv)
{
    using namespace gltool;
    initGdal();

    // ogr2ogr spells its long options with one dash; take them so too.
    std::vector<std::string> args(argv, argv + argc);
    for (auto &a : args)
        for (const char *name : {"-if", "-oo", "-nln", "-lco", "-dsco", "-a_srs", "-s_srs"})
            if (a == name) a = "-" + a;
    std::vector<char *> argp;
    for (auto &a : args) argp.push_back(a.data());

    CLI::App app{"glyphline: the glyphline library's geometry operations on lines and points.\n"
                 "Input is any vector format OGR reads (GeoPackage, Shapefile, GeoJSON, FlatGeobuf, CSV, ...), WKT "
                 "lines or WKT text; output any format OGR writes, chosen by -f or the output file's extension, or WKT "
                 "lines. Attributes and the CRS pass through.\n"
                 "Run 'glyphline COMMAND --help' for a command's inputs, units and outputs."};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "list every command's options");

    std::vector<Command> commands;
    addSmooth(app, commands);
    addSpace(app, commands);
    addChain(app, commands);
    addIntersect(app, commands);
    addLength(app, commands);
    addValues(app, commands);
    addSphere(app, commands);
    addConvert(app, commands);

    try {
        app.parse(static_cast<int>(argp.size()), argp.data());
        for (const Command &c : commands)
            if (*c.app) c.run();
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        std::string msg = e.what();
        if (msg.empty()) msg = "invalid command line";
        std::fprintf(stderr, "glyphline: %s (see glyphline --help)\n", msg.c_str());
        return 2;
    } catch (const std::exception &e) {
        std::cout.flush();
        std::fprintf(stderr, "glyphline: %s\n", e.what());
        return 2;
    }
    return 0;
}
