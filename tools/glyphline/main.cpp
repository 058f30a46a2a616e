// glyphline: the library's operations on the lines and points of any vector
// format GDAL/OGR reads and writes.
//
//   glyphline smooth -s 40 examples/contours.gpkg -o smooth.gpkg --svg smooth.svg
//   glyphline space -d 50 contours.shp -o labels.fgb
//   glyphline course 2.35 48.86 -74.01 40.71
//
// Every operation calls the library's own C++ functions, the code paths the
// exports use. Each command is a file of commands/ listed in
// commands/list.h; what they share (options, the run over the features) is
// commands/pipeline.h; input and output go through io/.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "commands/pipeline.h"
#include "io/gdal_errors.h"
#include "io/messages.h"

int main(int argc, char **argv)
{
    using namespace gltool;
    initGdal();

    CLI::App app{"glyphline: the glyphline library's geometry operations on lines and points.\n"
                 "Input is any vector format OGR reads (GeoPackage, Shapefile, GeoJSON, FlatGeobuf, CSV, ...), WKT "
                 "lines or WKT text; output any format OGR writes, chosen by -f or the output file's extension, or WKT "
                 "lines. Attributes and the CRS pass through. Options take ogr2ogr's names, with one dash or two "
                 "(-t_srs, -where, -sql, -spat, -nln, -append, -skipfailures, ...).\n"
                 "Exit status: 0 done; 1 done, but -skipfailures left features out; 2 nothing written (an error).\n"
                 "Run 'glyphline COMMAND --help' for a command's inputs, units and outputs."};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "list every command's options");

    std::vector<Command> commands;
    for (AddCommands add : commandTable()) add(app, commands);

    // ogr2ogr spells its long options with one dash; they are taken so too.
    std::vector<std::string> args(argv + 1, argv + argc);
    acceptOneDash(app, args);
    std::reverse(args.begin(), args.end());  // CLI11 takes them last first

    try {
        app.parse(args);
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
        report("glyphline: " + std::string(e.what()));
        return 2;
    }
    return failedFeatures() > 0 ? 1 : 0;
}
